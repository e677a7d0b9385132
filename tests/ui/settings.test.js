'use strict';
// Settings page: rows from the settings native code hands over, tabs, the title bar, the
// context-menu rule, developer mode, failures, and the bridge table the page and native code share.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openSettings, call, BRIDGE_TABLE, DEFAULT_SETTINGS, START_TIME } = require('./settings-harness');

const HELP_ADDRESS = 'https://orva.invalid/help/search-engines';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Every control of the page by name: checkboxes by their check attribute, fields by their value,
// selects by their chosen index and value.
function controls(page) {
    return page.evaluate(() => {
        const out = {};
        for (const el of document.querySelectorAll('#right checkbox, #right input, #right textarea, #right select')) {
            const name = el.getAttribute('name');
            if (el.tagName === 'CHECKBOX') out[name] = el.getAttribute('check');
            else if (el.tagName === 'SELECT') out[name] = { index: el.selectedIndex, value: el.value };
            else out[name] = el.value;
        }
        return out;
    });
}

test('a box is ticked only when its value is true', async () => {
    const values = [
        ['autoStart', true, 'true'], ['hidePanelStart', 1, null], ['winTop', '1', null], ['fullScreenMode', 'true', null],
        ['hideNotifyIcon', null, null], ['ThreadRun', false, null], ['newVersionCheck', undefined, null],
        ['HotKeyEnable', true, 'true'], ['mouseHotKeyEnable', 1, null], ['searchCondPinyin', true, 'true'],
    ];
    const config = {};
    for (const [key, value] of values) config[key] = value;
    const s = await openSettings(browser.context, { config });
    const got = await controls(s.page);
    for (const [key, value, check] of values) assert.equal(got[key], check, key + ' = ' + JSON.stringify(value));
    await s.close();
});

test('a select shows the option whose value equals the setting as text, and no choice when none does', async () => {
    const cases = [
        ['mouseHotKey', 999, -1, ''], ['mouseHotKey', 517, 2, '517'], ['mouseHotKey', '524', 4, '524'],
        ['layouNameLine', -1, 0, '-1'], ['layouNameLine', 2, 3, '2'], ['layoutType', '3', 3, '3'],
        ['layoutType', 'x', -1, ''], ['language', '2', 2, '2'], ['NotifyIcon', undefined, -1, ''],
        ['listType', '0', 0, '0'], ['theme', 'light.less', 1, 'light.less'], ['theme', 'gone.less', -1, ''],
        ['theme', '', -1, ''],
    ];
    // One page per round, each key at most once in a round.
    const rounds = [];
    for (const c of cases) {
        let round = rounds.find((r) => !r.some((d) => d[0] === c[0]));
        if (!round) rounds.push(round = []);
        round.push(c);
    }
    for (const round of rounds) {
        const config = {};
        for (const [key, value] of round) config[key] = value;
        const s = await openSettings(browser.context, { config });
        const got = await controls(s.page);
        for (const [key, value, index, chosen] of round) assert.deepEqual(got[key], { index, value: chosen }, key + ' = ' + JSON.stringify(value));
        await s.close();
    }
});

test('values holding quotes and markup show and save exactly, and theme names stay text', async () => {
    const texts = {
        winName: 'a "b" <i>c</i> & \'d\' &amp;',
        soList: 'x|"q"|<b>bold</b>\nsecond </textarea><img src=x onerror="window.hit=1"> line',
        zoomLevel: '" onfocus="window.hit=1',
        HotKey: 'Ctrl+"<',
    };
    const themes = ['<img src=x onerror="window.hit=1">.less', 'a&amp;b "c".less'];
    const s = await openSettings(browser.context, { config: Object.assign({ theme: themes[0] }, texts), themes });
    const { page } = s;
    const got = await controls(page);
    for (const key of Object.keys(texts)) assert.equal(got[key], texts[key], key);
    assert.deepEqual(got.theme, { index: 0, value: themes[0] });
    assert.deepEqual(await page.$$eval('select[name="theme"] option', (els) => els.map((o) => [o.value, o.textContent, o.children.length])),
        themes.map((t) => [t, t, 0]));
    const injected = await page.evaluate(() => ({
        images: document.querySelectorAll('img:not(.logo)').length,
        bold: document.querySelectorAll('#right .tab-content:not([data-id="tab-1005"]) :is(i, b)').length,
        hit: window.hit,
    }));
    assert.deepEqual(injected, { images: 0, bold: 0, hit: undefined });
    // Leaving each field saves its text unchanged.
    for (const [tab, key] of [['1004', 'winName'], ['1006', 'soList'], ['1004', 'zoomLevel']]) {
        await page.click('#listTab .list-tab-item[data-id="' + tab + '"]');
        const calls = await s.callsDuring(async () => {
            await page.focus('[name="' + key + '"]');
            await page.evaluate(() => document.activeElement.blur());
        });
        assert.deepEqual(calls, [call('cfg', 'save', key, texts[key])], key);
    }
    // The number field's text is sent as it stands, and native code stores no such number.
    assert.deepEqual(await page.evaluate(() => window.__bridge.faults.splice(0)),
        ['a save native code refuses: ' + JSON.stringify(['zoomLevel', texts.zoomLevel])]);
    await s.close();
});

test('every setting native code hands over has one control of its kind, and the page has no other', async () => {
    const s = await openSettings(browser.context);
    const named = await s.page.evaluate(() => Array.prototype.map.call(document.querySelectorAll('#right [name]'),
        (el) => [el.getAttribute('name'), el.tagName.toLowerCase()]));
    const byName = {};
    for (const [name, tag] of named) (byName[name] = byName[name] || []).push(tag);
    const keys = Object.keys(DEFAULT_SETTINGS).filter((k) => k !== 'version');
    assert.deepEqual(Object.keys(byName).sort(), keys.sort());
    for (const key of keys) {
        if (typeof DEFAULT_SETTINGS[key] === 'boolean') assert.deepEqual(byName[key], ['checkbox'], key);
        else assert.ok(byName[key].length === 1 && ['input', 'select', 'textarea'].includes(byName[key][0]), key + ': ' + byName[key]);
    }
    await s.close();
});

test('indented rows and the hints of text rows', async () => {
    const s = await openSettings(browser.context);
    const shown = await s.page.evaluate(() => ({
        indented: Array.prototype.map.call(document.querySelectorAll('block.child-1 [name]'), (el) => el.getAttribute('name')),
        hints: Array.prototype.map.call(document.querySelectorAll('#right input[placeholder], #right textarea[placeholder]'),
            (el) => [el.getAttribute('name'), el.getAttribute('placeholder')]),
        textareaRows: document.querySelector('textarea[name="soList"]').getAttribute('rows'),
        row2: Array.prototype.map.call(document.querySelectorAll('label[row2]'), (el) => el.parentNode.querySelector('input, select').getAttribute('name')),
    }));
    assert.deepEqual(shown.indented, ['NotifyIcon', 'tabHoverDelay', 'mouseMiddleTogglePanel', 'mouseMiddleDesktopShow',
        'mouseNotifyIconShowDelay', 'edgeHideAnimate', 'edgeShowDelay']);
    assert.deepEqual(shown.hints, [['mouseNotifyIconShowDelay', '0 ~ 255'], ['edgeShowDelay', '0 ~ 500'],
        ['zoomLevel', '70 ~ 600'], ['winOpacity', '30 ~ 100'], ['winName', 'Orva']]);
    assert.equal(shown.textareaRows, '5');
    assert.deepEqual(shown.row2, ['language', 'NotifyIcon', 'tabHoverDelay', 'HotKey', 'mouseHotKey', 'mouseNotifyIconShowDelay',
        'edgeShowDelay', 'theme', 'zoomLevel', 'winOpacity', 'layoutLeftWidth', 'layoutType', 'listType', 'listTypeIcon',
        'layouNameLine', 'winName']);
    await s.close();
});

test('tabs: the about tab first, then one active tab and one shown content, scrolled to the top', async () => {
    const s = await openSettings(browser.context, { config: { version: '9.8.7' } });
    const { page } = s;
    const state = () => page.evaluate(() => ({
        active: Array.prototype.map.call(document.querySelectorAll('#listTab .active'), (el) => el.getAttribute('data-id')),
        shown: Array.prototype.map.call(document.querySelectorAll('#right .tab-content.in'), (el) => el.getAttribute('data-id')),
        visible: Array.prototype.filter.call(document.querySelectorAll('#right .tab-content'), (el) => el.offsetHeight > 0).length,
        scroll: document.getElementById('right').scrollTop,
    }));
    assert.deepEqual(await state(), { active: ['1001'], shown: ['tab-1001'], visible: 1, scroll: 0 });
    assert.equal(await page.$eval('#version', (el) => el.textContent), '9.8.7');
    assert.deepEqual(await page.$$eval('#listTab .list-tab-item', (els) => els.map((el) => el.getAttribute('data-id'))),
        ['1001', '1002', '1003', '1004', '1006', '1005']);
    for (const id of ['1003', '1004', '1006', '1005', '1002', '1001']) {
        await page.evaluate(() => { document.getElementById('right').scrollTop = 200; });
        await page.click('#listTab .list-tab-item[data-id="' + id + '"]');
        assert.deepEqual(await state(), { active: [id], shown: ['tab-' + id], visible: 1, scroll: 0 }, 'tab ' + id);
    }
    // The active tab and a right-button release change nothing.
    await page.click('#listTab .list-tab-item[data-id="1003"]');
    await page.evaluate(() => { document.getElementById('right').scrollTop = 200; });
    const scrolled = (await state()).scroll;
    assert.ok(scrolled > 0);
    await page.click('#listTab .list-tab-item[data-id="1003"]');
    await page.click('#listTab .list-tab-item[data-id="1004"]', { button: 'right' });
    assert.deepEqual(await state(), { active: ['1003'], shown: ['tab-1003'], visible: 1, scroll: scrolled });
    await s.close();
});

test('title bar, buttons, the help badge and the context-menu rule send their commands', async () => {
    const s = await openSettings(browser.context, { debug: true });
    const { page } = s;
    // Dispatches a right click and tells whether the engine's own menu was refused.
    const rightClick = (selector) => page.$eval(selector, (el) =>
        !el.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 })));
    await page.click('#listTab .list-tab-item[data-id="1006"]');
    const cases = [
        ['left press on the title', () => page.click('#title'), [call('resize', 'move')]],
        ['right press on the title', () => page.click('#title', { button: 'right' }), []],
        ['left release on close', () => page.click('#listButton [data-id="1001"]'), [call('button', '1001')]],
        ['left release on menu', () => page.click('#listButton [data-id="1002"]'), [call('button', '1002')]],
        ['right release on close', () => page.click('#listButton [data-id="1001"]', { button: 'right' }), []],
        ['the help badge', () => page.click('open.help'), [call('cmd', 'open', HELP_ADDRESS)]],
        ['right click on a textarea', async () => assert.equal(await rightClick('textarea[name="soList"]'), true), [call('menu', 'text')]],
        ['right click on a checkbox', async () => assert.equal(await rightClick('checkbox[name="searchPath"]'), true), []],
        ['right click on the title', async () => assert.equal(await rightClick('#title'), true), []],
        ['right click on a text input', async () => {
            await page.click('#listTab .list-tab-item[data-id="1004"]');
            assert.equal(await rightClick('input[name="winName"]'), true);
        }, [call('menu', 'text')]],
        ['right click on a select', async () => assert.equal(await rightClick('select[name="theme"]'), true), []],
    ];
    for (const [what, action, expected] of cases) {
        const calls = (await s.callsDuring(action)).filter((c) => c[0] !== 'cfg');
        assert.deepEqual(calls, expected, what);
    }
    await s.close();
});

test('the menu button shows only in developer mode', async () => {
    for (const debug of [false, true]) {
        const s = await openSettings(browser.context, { debug });
        const shown = await s.page.$$eval('#listButton .list-button-item', (els) =>
            els.map((el) => [el.getAttribute('data-id'), getComputedStyle(el).display !== 'none', !!el.querySelector('svg.icon')]));
        assert.deepEqual(shown, [['1002', debug, true], ['1001', true, true]], 'debug ' + debug);
        await s.close();
    }
});

test('the page functions strEscape and getNowTimeS', async () => {
    const s = await openSettings(browser.context);
    const { page } = s;
    const escapes = [
        ['<a href="x">Tom\'s & Jerry</a>', '&lt;a href=&quot;x&quot;&gt;Tom&#39;s &amp; Jerry&lt;/a&gt;'],
        ['&amp; {rand} \u9762\u677f', '&amp;amp; {rand} \u9762\u677f'],
        ['', ''], [undefined, ''], [null, ''], [5, '5'],
    ];
    for (const [text, escaped] of escapes) {
        assert.equal(await page.evaluate((t) => strEscape(t), text), escaped, JSON.stringify(text));
    }
    await page.clock.pauseAt(START_TIME + 60000);
    try {
        assert.equal(await page.evaluate(() => getNowTimeS()), String(START_TIME + 60000));
        await page.clock.runFor(1234);
        assert.equal(await page.evaluate(() => getNowTimeS()), String(START_TIME + 61234));
    } finally {
        await page.clock.resume();
    }
    await s.close();
});

test('unparsable settings and theme replies give rows without values, silently', async () => {
    const s = await openSettings(browser.context, { config: '{"autoStart": tru', themes: 'nope', badJson: ['cfg/loadJson', 'cfg/load'] });
    const got = await controls(s.page);
    assert.deepEqual(s.dialogs, []);
    for (const [key, value] of Object.entries(got)) {
        assert.ok(value === null || value === '' || (value.index === -1 && value.value === ''), key + ': ' + JSON.stringify(value));
    }
    assert.equal(await s.page.$$eval('select[name="theme"] option', (els) => els.length), 0);
    assert.equal(await s.page.$eval('#version', (el) => el.textContent), '');
    await s.close();
});

test('a sheet that does not compile gives the alert and the page stays hidden', async () => {
    const s = await openSettings(browser.context, {
        waitVisible: false,
        setup: (page) => page.route((url) => /ui\/set\.less$/i.test(url.href), (route) => route.fulfill({ body: '.a { color: @nothing; }' })),
    });
    await s.page.waitForFunction(() => window.__bridge.calls.some((c) => c[0] === 'LANG'));
    for (let i = 0; i < 100 && !s.dialogs.length; i++) await new Promise((r) => setTimeout(r, 50));
    assert.deepEqual(s.dialogs, ['\u4e3b\u9898\u6587\u4ef6\u65e0\u6cd5\u89e3\u6790']);
    assert.equal(await s.page.evaluate(() => !!document.getElementById('styleInit')), true);
    await s.close();
});

test('without the bridge the page logs its calls and builds its rows', async () => {
    const { newPage } = require('./harness');
    const { page } = await newPage(browser.context, { viewport: { width: 640, height: 470 } });
    const logged = [];
    page.on('console', (m) => logged.push(m.text()));
    await page.goto('file:///orva:set.html');
    await page.waitForFunction(() => !document.getElementById('styleInit'));
    assert.ok(logged.includes('cfg loadJson undefined undefined undefined undefined'), JSON.stringify(logged));
    assert.ok(logged.includes('LANG get undefined undefined undefined undefined'));
    assert.equal(await page.$$eval('#right block', (els) => els.length), 63);
    assert.equal(await page.$$eval('#right h6', (els) => els.length), 15);
    await page.close();
});

test('the bridge table: its form, and a session that uses every command of it', async () => {
    assert.equal(BRIDGE_TABLE.function, 'sendMessage_set');
    const seen = new Set();
    for (const entry of BRIDGE_TABLE.commands) {
        assert.deepEqual(Object.keys(entry).filter((k) => k !== 'note'), ['category', 'command', 'args', 'reply']);
        assert.ok(typeof entry.category === 'string' && typeof entry.command === 'string');
        assert.ok(Array.isArray(entry.args) && entry.args.length <= 4 && entry.args.every((a) => typeof a === 'string'));
        assert.ok(['text', 'json', 'bool', 'undefined'].includes(entry.reply), entry.reply);
        assert.ok(entry.note === undefined || typeof entry.note === 'string');
        const name = entry.category + '/' + entry.command;
        assert.ok(!seen.has(name), 'twice: ' + name);
        seen.add(name);
    }

    const s = await openSettings(browser.context, { debug: true });
    const { page } = s;
    await page.click('#title');
    await page.click('#listButton [data-id="1001"]');
    await page.click('#listButton [data-id="1002"]');
    await page.click('#listTab .list-tab-item[data-id="1003"]');
    await page.click('checkbox[name="ThreadRun"]');
    await page.focus('input[name="HotKey"]');
    await page.focus('input[name="tabHoverDelay"]');
    await page.click('input[name="tabHoverDelay"]', { button: 'right' });
    await page.click('#listTab .list-tab-item[data-id="1006"]');
    await page.click('open.help');
    const used = new Set((await s.calls()).map((c) => c[0] + '/' + c[1]));
    assert.deepEqual([...used].sort(), [...seen].sort());
    await s.close();
});
