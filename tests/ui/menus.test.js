'use strict';
// Menus, runs, deleting, the hotkey list, icons, path conversions and the calls native code makes.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel, START_TIME } = require('./harness');
const { store, callsSince, closeMenu, callCount, menuEntries, chooseMenu, entry, tab, DIALOG, dialogsGone, release } = require('./panel-helpers');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const FILE_ENTRIES = [2001, 2002, 2003, 2004, 'divider', 2006, 2011, 2007, 2008, 'divider', 2005, 2010];
const menuCases = [
    { name: 'a file', u: 'C:\\Tools\\app.exe', ids: FILE_ENTRIES },
    { name: 'a web address', u: 'URL:https://example.org', ids: [2006, 2011, 2007, 2008, 'divider', 2005, 2010] },
    { name: 'an empty target', u: '', ids: FILE_ENTRIES },
    { name: 'a shell folder', u: '$computer', ids: [2005, 2010] },
    { name: 'a system command', u: '$$shutdown', ids: [2005, 2010] },
];

test('item menus by target kind', async () => {
    const items = {};
    menuCases.forEach((c, i) => { items[1000 + i] = { u: c.u, n: c.name }; });
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items } }) });
    const { page } = panel;
    for (const [i, c] of menuCases.entries()) {
        await page.click(entry(1000, 1000 + i), { button: 'right' });
        const got = await menuEntries(page);
        assert.deepEqual(got.map((e) => (e === 'divider' ? e : e[0])), c.ids, c.name);
        assert.equal(await page.$eval(entry(1000, 1000 + i), (e) => e.classList.contains('hover')), true, 'the item carries hover: ' + c.name);
        if (i < menuCases.length - 1) await closeMenu(page);
    }
    const labels = (await menuEntries(page)).filter((e) => e !== 'divider').map((e) => e[1]);
    assert.deepEqual(labels, ['\u7f16\u8f91', '\u5220\u9664']);
    await page.close();
});

test('group, item-area, column and title-bar menus', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { name: 'A', fixed: true }, 1001: { name: 'B' } }), debug: true });
    const { page } = panel;
    const ids = async () => (await menuEntries(page)).map((e) => (e === 'divider' ? e : e[0]));

    await page.click(tab(1000), { button: 'right' });
    assert.deepEqual(await ids(), [1001, 1002, 'divider', 1005, 'divider', 1003]);
    await closeMenu(page);
    await page.click(tab(1001), { button: 'right' });
    assert.deepEqual(await ids(), [1001, 1002, 'divider', 1004, 'divider', 1003]);
    assert.deepEqual(await page.$$eval('#listTab .hover', (els) => els.map((e) => e.getAttribute('data-id'))), ['1001'],
        'only the tab of the open menu carries hover');

    await closeMenu(page);
    await release(page, '#right', 'right');
    assert.deepEqual(await ids(), [1002, 1003, 1006, 'divider', 1001, 'divider', 1004, 1005]);
    await closeMenu(page);

    const box = await page.locator('#left').boundingBox();
    await page.mouse.move(box.x + 10, box.y + box.height - 10);
    await page.mouse.down({ button: 'right' });
    await page.mouse.up({ button: 'right' });
    assert.deepEqual(await ids(), [1001]);
    await closeMenu(page);

    await page.click('#listButton [data-id="1001"]');
    assert.deepEqual(await ids(), [6001, 6002, 'divider', 'divider', 3000, 3007, 'divider', 3005, 3006, 'divider', 3001, 3003]);
    const [menu, button] = await page.evaluate(() => [$('.contextmenu-show')[0].getBoundingClientRect().toJSON(),
        $('#listButton [data-id="1001"]')[0].getBoundingClientRect().toJSON()]);
    assert.equal(Math.round(menu.top), Math.round(button.bottom));
    assert.ok(menu.left + menu.width <= button.right + 1, 'right edge under the button');

    const from = await callCount(panel);
    await chooseMenu(page, 6002);
    await page.click('#listButton [data-id="1001"]');
    await chooseMenu(page, 3001);
    await page.click('#listButton [data-id="1001"]');
    await chooseMenu(page, 3003);
    assert.deepEqual(await callsSince(panel, from), [['Debug', 'debug', '6002', 'undefined', 'undefined', 'undefined'],
        ['button-menu', 'setting', 'undefined', 'undefined', 'undefined', 'undefined'],
        ['button-menu', 'exit', 'undefined', 'undefined', 'undefined', 'undefined']]);
    await page.close();
});

test('menus stay inside the page', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items: { 1000: {} } } }), viewport: { width: 400, height: 300 } });
    const { page } = panel;
    const box = await page.locator('#right').boundingBox();
    for (const [x, y] of [[box.x + box.width - 3, box.y + box.height - 3], [box.x + 5, box.y + 5]]) {
        await page.mouse.move(x, y);
        await page.mouse.down({ button: 'right' });
        await page.mouse.up({ button: 'right' });
        const r = await page.evaluate(() => $('.contextmenu-show .dropdown-menu')[0].getBoundingClientRect().toJSON());
        assert.ok(r.left >= 0 && r.right <= 400 && r.top >= 0 && r.bottom <= 300, JSON.stringify(r));
    }
    await page.close();
});

// Base mode, noHide and priority: the exact bridge arguments of a run.
const runCases = [
    { fields: {}, via: [], mode: 'null' },
    { fields: { ar: true }, via: [], mode: 'admin' },
    { fields: { ar: true }, via: ['mini'], mode: 'mini' },
    { fields: {}, via: ['free', true], mode: 'free|noHide' },
    { fields: { pc: 2 }, via: [], mode: 'null|pc-2' },
    { fields: { pc: '2' }, via: [], mode: 'null|pc-2' },
    { fields: { pc: '0' }, via: [undefined, true], mode: 'null|noHide' },
    { fields: { ar: true, pc: 5 }, via: [undefined, true], mode: 'admin|noHide|pc-5' },
    { fields: { ar: 'true' }, via: [], mode: 'null' },
];

test('run modes give the exact bridge arguments; an empty target sends nothing', async () => {
    const items = {};
    runCases.forEach((c, i) => { items[1000 + i] = Object.assign({ u: 'C:\\a' + i + '.exe', p: '-p ' + i, d: 'D:\\w' + i }, c.fields); });
    items[1100] = { u: '' };
    items[1101] = { u: undefined };
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items } }) });
    const { page } = panel;
    for (const [i, c] of runCases.entries()) {
        const from = await callCount(panel);
        await page.evaluate(([id, via]) => Fn.menu.right.run('1000', id, via[0], via[1]), [String(1000 + i), c.via]);
        assert.deepEqual(await callsSince(panel, from), [['listIcon', 'RUN', c.mode, 'C:\\a' + i + '.exe', '-p ' + i, 'D:\\w' + i]],
            JSON.stringify(c));
    }
    const from = await callCount(panel);
    await page.evaluate(() => { Fn.menu.right.run('1000', '1100'); Fn.menu.right.run('1000', '1101'); Fn.menu.right.run('1000', '4242'); });
    assert.deepEqual(await callsSince(panel, from), []);
    await page.close();
});

test('where runs come from: clicks, middle clicks, double-click running, menus, tabs', async () => {
    const jdb = store({ 1000: { items: { 1000: { u: 'C:\\a.exe' }, 1001: { u: 'C:\\b.exe' } } }, 1001: { items: { 1002: { u: 'C:\\c.exe' } } } });
    const runs = async (panel, from) => (await callsSince(panel, from, 'listIcon')).map((c) => [c[2], c[3]]);

    let panel = await openPanel(browser.context, { jdb, config: { mouseMiddleRunAll: true, disableTabHover: true } });
    let { page } = panel;
    let from = await callCount(panel);
    await page.click(entry(1000, 1000));
    await page.click(entry(1000, 1001), { button: 'middle' });
    await page.click(entry(1000, 1000), { button: 'right' });
    await chooseMenu(page, 2002);
    await closeMenu(page);
    await page.click(tab(1001), { button: 'middle' });
    await page.click(entry(1000, 1000), { button: 'right' });
    await chooseMenu(page, 2004);
    assert.deepEqual(await runs(panel, from), [['null', 'C:\\a.exe'], ['null|noHide', 'C:\\b.exe'], ['mini', 'C:\\a.exe'],
        ['null|noHide', 'C:\\c.exe'], ['fileLocation', 'C:\\a.exe']]);
    // Native code runs an item hotkey with numbers; anything but decimal ids is ignored.
    from = await callCount(panel);
    await page.evaluate(() => {
        Fn.menu.right.run({ cid: 1000, id: 1001, noHide: true });
        Fn.menu.right.run({ cid: '1000', id: '1001 ', noHide: false });
        Fn.menu.right.run({ cid: '1000);alert(1', id: 1001 });
    });
    assert.deepEqual(await runs(panel, from), [['null|noHide', 'C:\\b.exe']]);
    await page.close();

    panel = await openPanel(browser.context, { jdb, config: { disableDoubleClickRun: true } });
    page = panel.page;
    from = await callCount(panel);
    await page.click(entry(1000, 1000));
    assert.deepEqual(await runs(panel, from), []);
    await page.dblclick(entry(1000, 1000));
    assert.deepEqual(await runs(panel, from), [['null', 'C:\\a.exe']]);
    await page.close();
});

test('copy path, desktop shortcut and icon rebuild alert on a reply other than true', async () => {
    const jdb = store({ 1000: { items: { 1000: { u: 'C:\\a.exe', n: 'A', p: '-x' }, 1001: { u: 'URL:https://x.org', n: 'W' } } } });
    for (const reply of [true, false]) {
        const panel = await openPanel(browser.context, { jdb, replies: { 'listIcon COPY': reply, 'listIcon CREATE': reply } });
        const { page, dialogs } = panel;
        await page.clock.setFixedTime(START_TIME + 1000);
        const from = await callCount(panel);
        for (const aID of [2007, 2008, 2006]) {
            await page.click(entry(1000, 1000), { button: 'right' });
            await chooseMenu(page, aID);
        }
        // A web item without an icon of its own counts as rebuilt whatever the reply.
        await page.click(entry(1000, 1001), { button: 'right' });
        await chooseMenu(page, 2006);
        assert.deepEqual(await callsSince(panel, from), [
            ['listIcon', 'COPY', 'CompletePath', 'C:\\a.exe', 'undefined', 'undefined'],
            ['listIcon', 'CREATE', 'desktopShortcuts', 'C:\\a.exe', 'A', '-x'],
            ['listIcon', 'CREATE', 'iconCache', '1000', 'C:\\a.exe|', 'undefined'],
            ['listIcon', 'CREATE', 'iconCache', '1001', 'URL:|', 'undefined']]);
        assert.deepEqual(dialogs, reply ? [] : ['\u9519\u8bef\uff1a\u590d\u5236\u5931\u8d25\uff01', '\u9519\u8bef\uff1a\u5feb\u6377\u65b9\u5f0f\u521b\u5efa\u5931\u8d25\uff01',
            '\u9519\u8bef\uff1a\u56fe\u6807\u7f13\u5b58\u91cd\u5efa\u5931\u8d25\uff01']);
        // The rebuilt icon has a new address whatever the reply.
        const style = await page.$eval(entry(1000, 1000) + ' i', (i) => i.style.backgroundImage);
        assert.ok(style.includes('/cache/icon/5eed/1000' + (START_TIME + 1000) + '||1000||'), style);
        await page.close();
    }
});

test('custom icon: a chosen icon is stored with a new address; cancelling changes nothing', async () => {
    const jdb = store({ 1000: { items: { 1000: { u: 'C:\\a.exe' } } } });
    for (const reply of ['D:\\i.ico,3', '']) {
        const panel = await openPanel(browser.context, { jdb, replies: { 'listIcon editIcon': reply } });
        const { page } = panel;
        const from = await callCount(panel);
        await page.click(entry(1000, 1000), { button: 'right' });
        await chooseMenu(page, 2011);
        const calls = await callsSince(panel, from);
        assert.deepEqual(calls[0], ['listIcon', 'editIcon', '1000', 'C:\\a.exe', 'undefined', 'undefined']);
        assert.equal(await page.evaluate(() => JDB.data['1000'].item['1000'].ico), reply);
        assert.equal(calls.filter((c) => c[0] === 'JDB').length, reply ? 1 : 0);
        await page.close();
    }
});

const ALERT_BODY = DIALOG + ' .body';

test('deleting an item, all items, a group, and the last group', async () => {
    const jdb = store({
        1000: { name: 'A', items: { 1000: { key: 'Alt+1' }, 1001: {} } },
        1001: { name: 'B<b>$&', items: { 1002: { key: 'Alt+2' }, 1003: {} } },
    });
    const panel = await openPanel(browser.context, { jdb });
    const { page } = panel;
    async function confirm() {
        await page.click(DIALOG + ' .footer [data-id="1000"]');
        await dialogsGone(page);
    }

    let from = await callCount(panel);
    await page.click(entry(1000, 1000), { button: 'right' });
    await chooseMenu(page, 2010);
    assert.equal(await page.textContent(ALERT_BODY), '\u5220\u9664\u9879\u76ee\u300citem 1000\u300d ?');
    await confirm();
    assert.deepEqual(await callsSince(panel, from), [['listIcon', 'DEL', 'iconCache', '1000', 'undefined', 'undefined'],
        ['JDB', 'save', (await panel.saved()), 'undefined', 'undefined', 'undefined'],
        ['cmd', 'RegHotKeyItem', '[{"key":"Alt+2","cid":"1001","id":"1002"}]', 'undefined', 'undefined', 'undefined']]);
    assert.equal(await page.$$eval('#listIcon .list-icon-item', (els) => els.length), 1);

    // The group name reaches the confirmation as text, "$&" included.
    await page.click(tab(1001));
    from = await callCount(panel);
    await release(page, '#right', 'right');
    await chooseMenu(page, 1005);
    assert.equal(await page.textContent(ALERT_BODY), '\u662f\u5426\u5220\u9664\u300cB<b>$&\u300d\u5206\u7c7b\u5185\u5168\u90e8\u9879\u76ee?');
    await confirm();
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 4)), [['listIcon', 'DEL', 'iconCache', '1002'],
        ['listIcon', 'DEL', 'iconCache', '1003'], ['JDB', 'save', await panel.saved(), 'undefined'], ['cmd', 'RegHotKeyItem', '[]', 'undefined']]);
    assert.deepEqual(await page.evaluate(() => JDB.data['1001'].item), {});

    // Deleting the shown group selects the first tab.
    await page.click(tab(1001), { button: 'right' });
    await chooseMenu(page, 1003);
    assert.equal(await page.textContent(ALERT_BODY), '\u5220\u9664\u300cB<b>$&\u300d\u5206\u7c7b?');
    await confirm();
    assert.deepEqual(await page.evaluate(() => [Object.keys(JDB.data), cID]), [['1000'], '1000']);

    // Deleting the last group leaves "Group-1" under a fresh id from CI.
    from = await callCount(panel);
    await page.click(tab(1000), { button: 'right' });
    await chooseMenu(page, 1003);
    await confirm();
    const state = await page.evaluate(() => [JDB.CI, Object.keys(JDB.data), JDB.data['1002'] && JDB.data['1002'].name, cID,
        $('#listTab .list-tab-item.active').attr('data-id')]);
    assert.deepEqual(state, [1003, ['1002'], 'Group-1', '1002', '1002']);
    const calls = await callsSince(panel, from);
    assert.deepEqual(calls[0].slice(0, 4), ['listIcon', 'DEL', 'iconCache', '1001']);
    assert.deepEqual(calls[calls.length - 1].slice(0, 2), ['cmd', 'RegHotKeyItem']);
    await page.close();
});

test('cancelling, closing or clicking beside a confirmation deletes nothing', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items: { 1000: {} } } }) });
    const { page } = panel;
    const from = await callCount(panel);
    for (const how of ['cancel', 'close', 'outside', 'esc']) {
        await page.click(entry(1000, 1000), { button: 'right' });
        await chooseMenu(page, 2010);
        if (how === 'cancel') await page.click(DIALOG + ' .footer [data-id="1001"]');
        if (how === 'close') await page.click(DIALOG + ' .header span');
        if (how === 'outside') await page.mouse.click(3, 3);
        if (how === 'esc') await page.keyboard.press('Escape');
        await dialogsGone(page);
    }
    assert.deepEqual(await callsSince(panel, from), []);
    assert.ok(await page.evaluate(() => !!JDB.data['1000'].item['1000']));
    await page.close();
});

test('new group, rename, fix and unfix', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { name: 'A' }, 1001: { name: 'B' } }) });
    const { page } = panel;
    const t0 = await page.evaluate(() => Date.now());
    await page.click(tab(1000), { button: 'right' });
    await chooseMenu(page, 1001);
    // The rename dialog opens with the new name selected.
    assert.equal(await page.inputValue(DIALOG + ' input'), 'Group-3');
    await page.keyboard.type('x$1y');
    await page.keyboard.press('Enter');
    await dialogsGone(page);
    const [group, shown, t1] = await page.evaluate(() => [JDB.data['1002'], $('#listTab .list-tab-item').last().text(), Date.now()]);
    assert.ok(group.order >= t0 && group.order <= t1, 'order is the creation time');
    assert.deepEqual([group.name, group.item, shown], ['x$1y', {}, 'x$1y']);

    // An empty or unchanged name saves nothing.
    let from = await callCount(panel);
    for (const text of ['', 'B']) {
        await page.click(tab(1001), { button: 'right' });
        await chooseMenu(page, 1002);
        await page.fill(DIALOG + ' input', text);
        await page.click(DIALOG + ' .footer [data-id="1000"]');
        await dialogsGone(page);
    }
    assert.deepEqual(await callsSince(panel, from, 'JDB'), []);

    await closeMenu(page);
    await page.click(tab(1001), { button: 'right' });
    await chooseMenu(page, 1004);
    assert.deepEqual(await page.evaluate(() => [JDB.data['1000'].fixed, JDB.data['1001'].fixed, JDB.data['1002'].fixed]), [false, true, false]);
    await closeMenu(page);
    await page.click(tab(1001), { button: 'right' });
    await chooseMenu(page, 1005);
    assert.deepEqual(await page.evaluate(() => [JDB.data['1000'].fixed, JDB.data['1001'].fixed, JDB.data['1002'].fixed]), [false, false, false]);
    await page.close();
});

test('hiding the panel closes the search, the menu and the tip and returns to the fixed group', async () => {
    const jdb = store({ 1000: { name: 'A', items: { 1000: {} } }, 1001: { name: 'B', fixed: true } });
    const panel = await openPanel(browser.context, { jdb, config: { tipTool: true, tipToolName: true } });
    const { page } = panel;
    assert.equal(await page.evaluate(() => cID), '1001');
    await page.click(tab(1000));
    await page.keyboard.type('ite');
    await page.evaluate(() => {
        $('#right').trigger($.Event('mouseup', { which: 3, target: document.getElementById('right'), clientX: 50, clientY: 50 }));
        Fn.o.showTip(document.querySelector('#listIcon .list-icon-item'));
    });
    assert.equal(await page.evaluate(() => [$('#search').is(':visible'), !!$('.itemTip').length, !!$.zui.ContextMenu.isShow()].join()), 'true,true,true');
    await page.evaluate(() => Fn.winEvent.hide());
    assert.deepEqual(await page.evaluate(() => [$('#search').is(':visible'), $('#searchInput').val(), $('#listIconSearch').children().length,
        $('.itemTip').length, !!$.zui.ContextMenu.isShow(), cID]), [false, '', 0, 0, false, '1001']);
    await page.close();
});

test('the hotkey list: all groups in id order, sent at start-up', async () => {
    const jdb = store({ 1001: { items: { 1005: { key: 'Ctrl+B' }, 1003: { key: '' } } }, 1000: { items: { 1004: { key: 'Alt+A' }, 1002: {} } } });
    const panel = await openPanel(browser.context, { jdb });
    const sent = (await panel.calls()).filter((c) => c[1] === 'RegHotKeyItem');
    assert.deepEqual(sent.map((c) => JSON.parse(c[2])), [[{ key: 'Alt+A', cid: '1000', id: '1004' }, { key: 'Ctrl+B', cid: '1001', id: '1005' }]]);
    await panel.page.close();
});

test('path conversions replace every target and icon, save once and report', async () => {
    const jdb = store({ 1001: { items: { 1003: { u: 'D:\\L\\b.exe', ico: 'D:\\L\\i.ico,0' } } }, 1000: { items: { 1002: { u: 'D:\\L\\a.exe' } } } });
    const panel = await openPanel(browser.context, { jdb });
    const { page } = panel;
    await page.evaluate(() => {
        window.__bridge.handlers['cmd enEnvironmentPath'] = (args) => args[2].replace('D:\\L', '%qd%');
    });
    const from = await callCount(panel);
    await page.click('#listButton [data-id="1001"]');
    await chooseMenu(page, 3005);
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 3)), [
        ['cmd', 'enEnvironmentPath', 'D:\\L\\a.exe'], ['cmd', 'enEnvironmentPath', ''],
        ['cmd', 'enEnvironmentPath', 'D:\\L\\b.exe'], ['cmd', 'enEnvironmentPath', 'D:\\L\\i.ico,0'],
        ['JDB', 'save', await panel.saved()]]);
    assert.deepEqual(await page.evaluate(() => [JDB.data['1000'].item['1002'].u, JDB.data['1001'].item['1003'].u, JDB.data['1001'].item['1003'].ico]),
        ['%qd%\\a.exe', '%qd%\\b.exe', '%qd%\\i.ico,0']);
    assert.equal(await page.textContent(DIALOG + ' .body'), '[\u5168\u5c40] \u8f6c\u6362\u5230 \u4fbf\u643a\u8def\u5f84\uff0c\u6267\u884c\u5b8c\u6bd5\uff01');
    await page.close();
});
