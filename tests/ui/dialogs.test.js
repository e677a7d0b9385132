'use strict';
// Dialogs: the builder, the edit dialog's OK, the run, built-in items, Store-app and hotkeys dialogs.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel, START_TIME } = require('./harness');
const { store, callsSince, callCount, chooseMenu, entry, DIALOG, dialogsGone, release } = require('./panel-helpers');
const { hostileNames } = require('./names');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Opens a test dialog whose btnc records the button and what its fields held then.
function openProbe(page) {
    return page.evaluate(() => {
        window.probe = [];
        return modal({
            type: 'edit',
            title: 'Probe {RAND}',
            html: '<input type="text" class="form-control" id="pi{rand}"><textarea class="form-control" id="pt{Rand}"></textarea>',
            show: (rand) => window.probe.push('show ' + rand),
            hide: (rand) => window.probe.push('hide ' + rand),
            btnc: (button, rand) => window.probe.push([button, $('#pi' + rand).val(), $('#pt' + rand).val()]),
        });
    });
}

test('the dialog builder: buttons, Enter, Esc, a click beside the box, {rand}', async () => {
    const panel = await openPanel(browser.context);
    const { page } = panel;
    const closeCases = [
        { how: 'ok', btnc: 1000 }, { how: 'cancel', btnc: 1001 }, { how: 'close', btnc: 1002 }, { how: 'enter', btnc: 1000 },
        { how: 'esc' }, { how: 'outside' }, { how: 'textarea-enter', open: true },
    ];
    for (const c of closeCases) {
        const rand = await openProbe(page);
        assert.equal(await page.textContent(DIALOG + ' .header h1'), 'Probe ' + rand);
        assert.deepEqual(await page.evaluate(() => [document.activeElement.className, $('.modal').attr('id')]),
            ['content type-edit', 'modalIndex_0']);
        await page.fill('#pi' + rand, 'typed');
        await page.fill('#pt' + rand, 'text');
        if (c.how === 'ok') await page.click(DIALOG + ' .footer [data-id="1000"]');
        if (c.how === 'cancel') await page.click(DIALOG + ' .footer [data-id="1001"]');
        if (c.how === 'close') await page.click(DIALOG + ' .header span');
        if (c.how === 'enter') await page.press('#pi' + rand, 'Enter');
        if (c.how === 'esc') await page.press('#pi' + rand, 'Escape');
        if (c.how === 'outside') await page.mouse.click(4, 300);
        if (c.how === 'textarea-enter') await page.press('#pt' + rand, 'Enter');
        if (c.open) {
            await page.waitForTimeout(300);
            assert.equal(await page.$$eval('.modal', (els) => els.length), 1, c.how);
            await page.click(DIALOG + ' .footer [data-id="1001"]');
        }
        await dialogsGone(page);
        const probe = await page.evaluate(() => window.probe);
        const want = ['show ' + rand, 'hide ' + rand];
        if (c.btnc) want.push([c.btnc, 'typed', 'text']);
        if (c.open) want.push([1001, 'typed', 'text\n']);
        assert.deepEqual(probe, want, c.how);
    }
    // Neither Enter nor Esc in a dialog reaches the panel (no run, no hide).
    assert.deepEqual((await callsSince(panel, 0)).filter((c) => c[0] === 'button' || c[1] === 'RUN'), []);
    // Several dialogs at once, each with its own serial.
    const [a, b] = await page.evaluate(() => [modal({ html: '<i id="x{rand}"></i>' }), modal({ html: '<i id="x{rand}"></i>' })]);
    assert.notEqual(a, b);
    assert.deepEqual(await page.$$eval('.modal', (els) => els.map((e) => e.id)), ['modalIndex_0', 'modalIndex_1']);
    await page.close();
});

const EDIT_ITEM = { n: 'Name', u: 'C:\\old.exe', p: '-old', d: 'D:\\dir', ar: false, pc: 0, t: 'note', ico: 'C:\\i.ico,1', key: 'Alt+1' };

// Edit-dialog OK: [fields typed, stored members expected, bridge commands expected].
const editCases = [
    { name: 'no change', fields: {}, item: {}, calls: ['JDB save'] },
    { name: 'an empty name is kept', fields: { Name: '' }, item: {}, calls: ['JDB save'] },
    { name: 'a name with patterns', fields: { Name: '$& {rand} <b>' }, item: { n: '$& {rand} <b>' }, calls: ['JDB save'] },
    { name: 'a web target', fields: { Target: 'www.x.com' }, item: { u: 'URL:www.x.com' }, calls: ['listIcon CREATE iconCache', 'JDB save'],
        spec: 'URL:|C:\\i.ico,1' },
    { name: 'a drive path', fields: { Target: 'C:\\a' }, item: { u: 'C:\\a' }, calls: ['listIcon CREATE iconCache', 'JDB save'],
        spec: 'C:\\a|C:\\i.ico,1' },
    { name: 'an environment path', fields: { Target: '%windir%\\notepad.exe' }, item: { u: '%windir%\\notepad.exe' },
        calls: ['listIcon CREATE iconCache', 'JDB save'] },
    { name: 'an empty target is kept', fields: { Target: '' }, item: {}, calls: ['JDB save'] },
    { name: 'an empty directory is kept, empty parameters cleared', fields: { Dir: '', Param: '' }, item: { p: '' }, calls: ['JDB save'] },
    { name: 'a new directory', fields: { Dir: 'E:\\w' }, item: { d: 'E:\\w' }, calls: ['JDB save'] },
    { name: 'a hotkey change', fields: { HotKey: 'Ctrl+F2' }, item: { key: 'Ctrl+F2' }, calls: ['cmd RegHotKeyItem', 'JDB save'] },
    { name: 'an icon change', fields: { Icon: 'D:\\x.ico,0' }, item: { ico: 'D:\\x.ico,0' }, calls: ['listIcon CREATE iconCache', 'JDB save'],
        spec: 'C:\\old.exe|D:\\x.ico,0' },
    { name: 'target and icon', fields: { Target: 'C:\\n.exe', Icon: '' }, item: { u: 'C:\\n.exe', ico: '' },
        calls: ['listIcon CREATE iconCache', 'JDB save'], spec: 'C:\\n.exe|' },
    { name: 'priority, remark and admin', fields: { Pc: '4', Remark: 'a\nb', Admin: true }, item: { pc: '4', t: 'a\nb', ar: true },
        calls: ['JDB save'] },
];

async function openEdit(page, cid, id) {
    await page.click(entry(cid, id), { button: 'right' });
    await chooseMenu(page, 2005);
    return page.evaluate(() => String(modalSerial));
}

async function fillEdit(page, rand, fields) {
    for (const [field, value] of Object.entries(fields)) {
        const sel = '#edit' + field + rand;
        if (field === 'Pc') await page.selectOption(sel, value);
        else if (field === 'Admin') await page.setChecked(sel, value);
        else if (field === 'HotKey') await page.evaluate(([s, v]) => $(s).val(v), [sel, value]);
        else await page.fill(sel, value);
    }
}

test('the edit dialog: fields, and what OK stores and sends', async () => {
    const jdb = store({ 1000: { items: { 1000: EDIT_ITEM } } });
    const panel = await openPanel(browser.context, { jdb });
    const { page } = panel;
    for (const c of editCases) {
        // Each case starts from the same item and cache key.
        await page.evaluate((fields) => {
            JDB.data['1000'].item['1000'] = Object.assign({ o: 0, oc: 0 }, fields);
            itemIconSuffix['1000'] = 'K';
            Fn.h.loadIconList();
        }, EDIT_ITEM);
        const rand = await openEdit(page, 1000, 1000);
        if (c.name === 'no change') {
            const shown = await page.evaluate((r) => ['Name', 'Target', 'Dir', 'Param', 'HotKey', 'Remark', 'Pc', 'Icon']
                .map((f) => $('#edit' + f + r).val()).concat([$('#editAdmin' + r).prop('checked'), $('.modal .header h1').text()]), rand);
            assert.deepEqual(shown, ['Name', 'C:\\old.exe', 'D:\\dir', '-old', 'Alt+1', 'note', '0', 'C:\\i.ico,1', false, '\u7f16\u8f91 - 1000']);
        }
        await fillEdit(page, rand, c.fields);
        const from = await callCount(panel);
        await page.click(DIALOG + ' .footer [data-id="1000"]');
        await dialogsGone(page);
        const calls = (await callsSince(panel, from)).filter((call) => call[1] !== 'keyCapture');
        assert.deepEqual(calls.map((call) => call.slice(0, call[0] === 'listIcon' ? 3 : 2).join(' ')), c.calls, c.name);
        const stored = await page.evaluate(() => JDB.data['1000'].item['1000']);
        assert.deepEqual(stored, Object.assign({ o: 0, oc: 0 }, EDIT_ITEM, { pc: '0' }, c.item), c.name);
        if (c.spec) {
            assert.equal(calls[0][4], c.spec, c.name);
            const style = await page.$eval(entry(1000, 1000) + ' i', (i) => i.style.backgroundImage);
            assert.ok(!style.includes('/cache/icon/5eed/K||'), 'a new address: ' + style);
        }
        assert.equal(await page.textContent(entry(1000, 1000) + ' p'), stored.n);
    }
    await page.close();
});

test('the edit dialog keeps a stored priority it does not offer; icon buttons; the hotkey field captures', async () => {
    const jdb = store({ 1000: { items: { 1000: Object.assign({}, EDIT_ITEM, { pc: 3 }) } } });
    const panel = await openPanel(browser.context, { jdb, replies: { 'listIcon editIcon': 'E:\\s.ico,2', 'listIcon editIconView': '' } });
    const { page } = panel;
    const rand = await openEdit(page, 1000, 1000);
    let from = await callCount(panel);
    await page.click('#editIcon' + rand + ' + .iconButtons [data-icon="browse"]');
    assert.equal(await page.inputValue('#editIcon' + rand), 'C:\\i.ico,1', 'a cancelled browse changes nothing');
    await page.click('#editIcon' + rand + ' + .iconButtons [data-icon="select"]');
    assert.equal(await page.inputValue('#editIcon' + rand), 'E:\\s.ico,2');
    await page.click('#editIcon' + rand + ' + .iconButtons [data-icon="clean"]');
    assert.equal(await page.inputValue('#editIcon' + rand), '');
    await page.click('#editHotKey' + rand);
    await page.keyboard.press('a');
    await page.click('#editName' + rand);
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 4)), [
        ['listIcon', 'editIconView', 'C:\\old.exe|C:\\i.ico,1', 'undefined'], ['listIcon', 'editIcon', '1000', 'C:\\old.exe'],
        ['cmd', 'keyCapture', '1', 'editHotKey' + rand], ['cmd', 'keyCapture', '0', 'undefined']]);
    assert.equal(await page.inputValue('#editHotKey' + rand), 'Alt+1', 'keys in the hotkey field do nothing on the page');
    assert.equal(await page.evaluate(() => $('#search').is(':visible')), false);
    await page.click(DIALOG + ' .footer [data-id="1000"]');
    await dialogsGone(page);
    assert.equal(await page.evaluate(() => JDB.data['1000'].item['1000'].pc), 3);
    await page.close();
});

// The dark pixels of a part of the page, as [x, y] from the part's top left corner.
async function inkIn(page, clip) {
    const png = (await page.screenshot({ clip })).toString('base64');
    return page.evaluate(async (data) => {
        // Through a picture, not fetch: the page's policy lets it load data: pictures only.
        const image = new Image();
        await new Promise((resolve, reject) => {
            image.onload = resolve;
            image.onerror = reject;
            image.src = 'data:image/png;base64,' + data;
        });
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, image.width, image.height).data;
        const ink = [];
        for (let i = 0; i < pixels.length; i += 4) {
            if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 3 * 128) ink.push([(i / 4) % image.width, Math.floor(i / 4 / image.width)]);
        }
        return ink;
    }, png);
}

// [engine's drop-downs, style rule that gives them]: the browser's own, and lists drawn inside
// the page as the Chromium stand-in draws them.
const dropDownKinds = [['native', ''], ['in the page', 'select, ::picker(select) { appearance: base-select; }']];

test('the edit dialog\'s priority drop-down shows its arrow inside its box at the right', async () => {
    for (const [kind, rule] of dropDownKinds) {
        const panel = await openPanel(browser.context, { jdb: store({ 1000: { items: { 1000: {} } } }) });
        const { page } = panel;
        await page.evaluate((text) => {
            const sheet = new CSSStyleSheet();
            sheet.replaceSync(text);
            document.adoptedStyleSheets = [sheet];
        }, rule);
        const rand = await openEdit(page, 1000, 1000);
        await page.waitForFunction(() => $('.modal .content').css('opacity') === '1');
        const list = page.locator('#editPc' + rand);
        await list.scrollIntoViewIfNeeded();
        const box = await list.boundingBox();
        const fits = await list.evaluate((el) => [el.scrollHeight <= el.clientHeight, el.scrollWidth <= el.clientWidth]);
        assert.deepEqual(fits, [true, true], kind + ': the text and the arrow fit in the box');
        const ink = await inkIn(page, { x: box.x, y: box.y, width: box.width, height: box.height + 8 });
        assert.deepEqual(ink.filter(([, y]) => y >= box.height), [], kind + ': nothing drawn under the box');
        assert.ok(ink.some(([x]) => x >= box.width - 32), kind + ': an arrow at the right');
        await page.close();
    }
});

test('a new blank item: saved at once; cancelled, it has no target, no icon and does not run', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: {} }) });
    const { page } = panel;
    let from = await callCount(panel);
    await release(page, '#right', 'right');
    await chooseMenu(page, 1002);
    assert.equal(await page.textContent(DIALOG + ' .header h1'), '\u7f16\u8f91 - 1000');
    await page.click(DIALOG + ' .footer [data-id="1001"]');
    await dialogsGone(page);
    assert.deepEqual((await callsSince(panel, from)).map((c) => c[0] + ' ' + c[1]), ['JDB save']);
    assert.deepEqual(await page.evaluate(() => [JDB.data['1000'].item['1000'].n, JDB.data['1000'].item['1000'].u]), ['newItem', '']);
    assert.deepEqual(await page.$eval(entry(1000, 1000) + ' i', (i) => i.getAttributeNames()), []);
    from = await callCount(panel);
    await page.click(entry(1000, 1000));
    assert.deepEqual(await callsSince(panel, from), []);
    await page.close();
});

test('the run dialog sends what was typed', async () => {
    const panel = await openPanel(browser.context);
    const { page } = panel;
    for (const admin of [false, true]) {
        await page.evaluate(() => modalExecute());
        const rand = await page.evaluate(() => String(modalSerial));
        assert.equal(await page.evaluate(() => document.activeElement.id), 'runTarget' + (await page.evaluate(() => modalSerial)));
        await page.keyboard.type('notepad');
        await page.fill('#runDir' + rand, 'C:\\w');
        await page.fill('#runParam' + rand, 'a.txt');
        await page.setChecked('#runAdmin' + rand, admin);
        const from = await callCount(panel);
        await page.press('#runTarget' + rand, 'Enter');
        await dialogsGone(page);
        assert.deepEqual(await callsSince(panel, from), [['listIcon', 'RUN', admin ? 'admin' : 'null', 'notepad', 'a.txt', 'C:\\w']]);
    }
    await page.close();
});

test('the built-in items dialog adds each item at most once per opening', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: {} }) });
    const { page } = panel;
    const open = async () => {
        await page.click('#listButton [data-id="1001"]');
        await page.evaluate(() => Fn.o.hideFloatComponents());
        await page.evaluate(() => Fn.menu.top.addBuiltItems());
        return page.evaluate(() => String(modalSerial));
    };
    let rand = await open();
    const list = '#builtList' + rand + ' .list-icon-item';
    assert.equal(await page.$$eval(list, (els) => els.length), 35);
    assert.equal(await page.$eval(list + '[data-id="0"] i', (i) => i.style.backgroundImage), 'url("file:///cache/icon/5eed/||0||~24~24shutdown/")');
    for (const at of [27, 27, 7]) await page.click(list + ':nth-child(' + (at + 1) + ')');
    assert.deepEqual(await page.evaluate(() => Object.values(JDB.data['1000'].item).map((i) => [i.n, i.u, i.p, i.d, i.t])), [
        ['hosts', '%windir%/System32/notepad.exe', '%windir%/system32/drivers/etc/hosts', '', ''],
        ['\u7981\u6b62\u606f\u5c4f', '$$disableCloseScreen', '', '', '\u5c4f\u5e55\u5e38\u4eae\uff0c\u963b\u6b62\u663e\u793a\u5668\u606f\u5c4f']]);
    assert.equal(await page.$eval(list + ':nth-child(28)', (e) => e.getAttribute('data-id')), '');
    await page.press(DIALOG, 'Escape');
    await dialogsGone(page);
    rand = await open();
    await page.click('#builtList' + rand + ' .list-icon-item:nth-child(28)');
    assert.equal(await page.evaluate(() => Object.keys(JDB.data['1000'].item).length), 3, 'a new opening offers it again');
    await page.close();
});

const APPS = [
    { Name: 'Mail', Icon: 'C:/Apps/mail.png', Cmd: 'Shell:AppsFolder\\Mail!App', IsUser: true },
    { Name: '<b>Calc</b> $&', Icon: 'C:/Apps/calc.png', Cmd: 'Shell:AppsFolder\\Calc!App', IsUser: true },
    { Name: 'Hidden', Icon: 'C:/Apps/h.png', Cmd: 'Shell:AppsFolder\\H!App', IsUser: false },
];

test('the Store-app dialog: tabs, adding once, a bad reply', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: {} }), replies: { 'Appx get': JSON.stringify(APPS) } });
    const { page } = panel;
    await release(page, '#right', 'right');
    await chooseMenu(page, 1006);
    const rand = await page.evaluate(() => String(modalSerial));
    const list = '#appxList' + rand;
    assert.equal(await page.textContent(list), 'Loading...');
    await page.waitForFunction((l) => document.querySelector(l + ' .list-icon-item'), list);
    const names = () => page.$$eval(list + ' .list-icon-item', (els) => els.map((e) => [e.getAttribute('data-id'), e.textContent]));
    assert.deepEqual(await names(), [[APPS[0].Cmd, 'Mail'], [APPS[1].Cmd, APPS[1].Name]]);
    assert.equal(await page.$eval(list + ' i', (i) => i.style.backgroundImage), 'url("file:///$local/5eed/C:/Apps/mail~2Epng/")');
    await page.click(list + ' .list-icon-item:nth-child(2)');
    await page.click(list + ' .list-icon-item:nth-child(2)');
    await page.click('.modal .list-tab-item[data-user="false"]');
    assert.deepEqual(await names(), [[APPS[2].Cmd, 'Hidden']]);
    await page.click(list + ' .list-icon-item');
    assert.deepEqual(await page.evaluate(() => Object.values(JDB.data['1000'].item).map((i) => [i.n, i.u, i.ico])),
        [[APPS[1].Name, 'URL:' + APPS[1].Cmd, 'C:/Apps/calc.png,0'], ['Hidden', 'URL:' + APPS[2].Cmd, 'C:/Apps/h.png,0']]);
    await page.close();

    for (const [reply, alerts] of [['[{"Name":', 1], ['{}', 0]]) {
        const bad = await openPanel(browser.context, { replies: { 'Appx get': reply } });
        await bad.page.evaluate(() => Fn.menu.top.addAppxItems());
        await bad.page.waitForTimeout(700);
        assert.equal(bad.dialogs.length, alerts, reply);
        if (alerts) assert.ok(bad.dialogs[0].startsWith('\u9519\u8bef\uff1aAppx\u52a0\u8f7d\u5f02\u5e38\n\nSyntaxError:'), bad.dialogs[0]);
        assert.equal(await bad.page.$$eval('.modal .type-list .list-icon-item', (els) => els.length), 0);
        await bad.page.close();
    }
});

test('the hotkeys dialog lists every item with a hotkey and follows its edits', async () => {
    const jdb = store({ 1001: { items: { 1003: { n: 'b', key: 'Ctrl+B' } } }, 1000: { items: { 1001: { n: 'a', key: 'Alt+A' }, 1002: { n: 'none' } } } });
    const panel = await openPanel(browser.context, { jdb });
    const { page } = panel;
    await page.click('#listButton [data-id="1001"]');
    await chooseMenu(page, 3007);
    const rand = await page.evaluate(() => String(modalSerial));
    const rows = () => page.$$eval('#hotKeyList' + rand + ' .list-icon-item', (els) => els.map((e) => [e.getAttribute('data-id'),
        e.querySelectorAll('p')[0].textContent, e.querySelectorAll('p')[1].textContent]));
    assert.deepEqual(await rows(), [['1001', 'a', 'Alt+A'], ['1003', 'b', 'Ctrl+B']]);
    for (const [key, want] of [['Alt+Z', [['1001', 'a', 'Alt+Z'], ['1003', 'b', 'Ctrl+B']]], ['', [['1003', 'b', 'Ctrl+B']]]]) {
        await page.click('#hotKeyList' + rand + ' .list-icon-item[data-id="1001"]');
        const edit = await page.evaluate(() => String(modalSerial));
        // Native key capture writes the field the way this does.
        await page.evaluate(([r, k]) => $('#editHotKey' + r).val(k), [edit, key]);
        await page.click(DIALOG + ' .footer [data-id="1000"]');
        await page.waitForFunction(() => document.querySelectorAll('.modal').length === 1);
        assert.deepEqual(await rows(), want, key);
    }
    await page.close();
});

test('hostile names stay text in the delete confirmations and the hotkeys dialog', async () => {
    const groups = {};
    hostileNames.forEach((name, i) => { groups[1000 + i] = { name, items: { [2000 + i]: { n: name, key: name } } }; });
    const panel = await openPanel(browser.context, { jdb: store(groups) });
    const { page } = panel;
    const confirmations = await page.evaluate((names) => names.map((name, i) => {
        const cid = String(1000 + i);
        const opens = [['delCategory', () => Fn.menu.left.del(cid)], ['delItemAll', () => Fn.menu.right.delAll(cid)],
            ['delItem', () => Fn.menu.right.delItem(cid, String(2000 + i))]];
        return opens.map(([key, open]) => {
            open();
            const body = $('.modal:last .body');
            const shown = [body.text() === T('tips', key).replace('{name}', () => name), body.children().length];
            $('.modal:last .footer [data-id="1001"]').trigger($.Event('mouseup', { which: 1 }));
            return shown;
        });
    }), hostileNames);
    hostileNames.forEach((name, i) => assert.deepEqual(confirmations[i], [[true, 0], [true, 0], [true, 0]], name));
    await dialogsGone(page);
    await page.evaluate(() => Fn.menu.top.HotKeyView());
    const rows = await page.$$eval(DIALOG + ' .list-icon-item', (els) => els.map((e) =>
        Array.prototype.map.call(e.querySelectorAll('p'), (p) => [p.textContent, p.children.length])));
    assert.deepEqual(rows, hostileNames.map((name) => [[name, 0], [name, 0]]));
    assert.equal(await page.evaluate(() => window.hit), undefined);
    assert.deepEqual((await callsSince(panel, 0)).filter((c) => c[0] === 'JDB' && c[1] === 'save'), []);
    await page.close();
});

test('dialog fields take item values as they stand', async () => {
    const hostile = { n: '{rand}" onfocus="window.hit=1', u: 'URL:</textarea><b>x', p: '$&$1', d: '', t: '<script>window.hit=1</script>', key: '' };
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items: { 1000: hostile } } }) });
    const { page } = panel;
    const rand = await openEdit(page, 1000, 1000);
    assert.deepEqual(await page.evaluate((r) => [$('#editName' + r).val(), $('#editTarget' + r).val(), $('#editParam' + r).val(),
        $('#editRemark' + r).val(), window.hit, $('.modal b, .modal script').length], rand),
    [hostile.n, '</textarea><b>x', '$&$1', hostile.t, undefined, 0]);
    await page.close();
});
