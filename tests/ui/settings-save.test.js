'use strict';
// Settings page saving: every change goes to native code at once, one setting at a time; the
// hotkey field hands its keys to native capture; a language change reloads the texts 500 ms later.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openSettings, call, langSection, START_TIME } = require('./settings-harness');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const tab = (page, id) => page.click('#listTab .list-tab-item[data-id="' + id + '"]');
const saves = (calls) => calls.filter((c) => c[0] === 'cfg' && c[1] === 'save');
const langGets = async (s) => (await s.calls()).filter((c) => c[0] === 'LANG').length;
// Page time stands still while `action` runs, moved only by runFor; the clock belongs to the
// browser context, so it runs again afterwards for the next page.
async function withPausedClock(page, action) {
    await page.clock.pauseAt(START_TIME + 60000);
    try {
        await action();
    } finally {
        await page.clock.resume();
    }
}

test('a checkbox flips and sends "1" or "0"', async () => {
    const s = await openSettings(browser.context, { config: { autoStart: true, hidePanelStart: false, HotKeyEnable: true, mouseHotKeyEnable: false } });
    const { page } = s;
    const cases = [
        ['1002', 'autoStart', [['false', '0'], ['true', '1'], ['false', '0']]],
        ['1002', 'hidePanelStart', [['true', '1'], ['false', '0']]],
        ['1003', 'HotKeyEnable', [['false', '0']]],
        ['1003', 'mouseHotKeyEnable', [['true', '1']]],
    ];
    for (const [id, key, steps] of cases) {
        await tab(page, id);
        for (const [check, sent] of steps) {
            const calls = await s.callsDuring(() => page.click('checkbox[name="' + key + '"]'));
            assert.deepEqual(calls, [call('cfg', 'save', key, sent)], key);
            assert.equal(await page.$eval('checkbox[name="' + key + '"]', (el) => el.getAttribute('check')), check, key);
        }
    }
    // Clicking the label's text is not a click on the box.
    assert.deepEqual(await s.callsDuring(() => page.click('lang[lang="mouseHotKeyEnable"]')), []);
    await s.close();
});

test('leaving a text field saves its text, changed or not; typing alone saves nothing', async () => {
    const s = await openSettings(browser.context, { config: { tabHoverDelay: '50', winName: 'Orva', soList: 'a|b' } });
    const { page } = s;
    const leave = () => page.evaluate(() => document.activeElement.blur());
    const cases = [
        ['1003', 'tabHoverDelay', null, '50'],
        ['1003', 'tabHoverDelay', '120', '50120'],
        ['1004', 'winName', null, 'Orva'],
        ['1004', 'winName', ' \u9762\u677f', 'Orva \u9762\u677f'],
        ['1006', 'soList', '\nc|d', 'a|b\nc|d'],
    ];
    for (const [id, key, typed, saved] of cases) {
        await tab(page, id);
        await page.focus('[name="' + key + '"]');
        await page.evaluate(() => { const el = document.activeElement; el.selectionStart = el.selectionEnd = el.value.length; });
        if (typed !== null) assert.deepEqual(await s.callsDuring(() => page.keyboard.type(typed)), [], key + ' typing');
        assert.deepEqual(await s.callsDuring(leave), [call('cfg', 'save', key, saved)], key);
    }
    await s.close();
});

test('a select change saves the chosen value', async () => {
    const s = await openSettings(browser.context, { config: { mouseHotKey: 999, layoutType: '1', theme: '' } });
    const { page } = s;
    const cases = [
        ['1003', 'mouseHotKey', '523'], ['1004', 'layoutType', '4'], ['1004', 'layouNameLine', '-1'],
        ['1004', 'theme', 'dark.less'], ['1002', 'NotifyIcon', '2'],
    ];
    for (const [id, key, value] of cases) {
        await tab(page, id);
        assert.deepEqual(await s.callsDuring(() => page.selectOption('select[name="' + key + '"]', value)), [call('cfg', 'save', key, value)], key);
    }
    await s.close();
});

test('a language change saves it and applies the new texts 500 ms later', async () => {
    const s = await openSettings(browser.context);
    const { page } = s;
    const about = () => page.$eval('#listTab [data-id="1001"]', (el) => el.textContent);
    await withPausedClock(page, async () => {
        await tab(page, '1002');
        const before = await langGets(s);
        assert.deepEqual(saves(await s.callsDuring(() => page.selectOption('select[name="language"]', '2'))), [call('cfg', 'save', 'language', '2')]);
        await page.clock.runFor(499);
        assert.equal(await langGets(s), before);
        assert.equal(await about(), '\u5173\u4e8e');
        await page.clock.runFor(1);
        assert.equal(await langGets(s), before + 1);
        assert.equal(await about(), '\u95dc\u65bc');
        assert.equal(await page.$$eval('#right .table-help', (els) => els.length), 1);
    });
    await s.close();
});

test('two language changes rebuild the help table twice and leave one, in the last language', async () => {
    const s = await openSettings(browser.context);
    const { page } = s;
    const cn = JSON.parse(langSection('zh-CN', 'set'));
    await withPausedClock(page, async () => {
        await tab(page, '1002');
        const before = await langGets(s);
        await page.selectOption('select[name="language"]', '2');
        await page.clock.runFor(200);
        await page.selectOption('select[name="language"]', '1');
        await page.clock.runFor(600);
        assert.equal(await langGets(s), before + 2);
        const tables = await page.$$eval('#right .table-help', (els) => els.map((t) => [t.rows.length, t.rows[1].cells[0].textContent]));
        assert.deepEqual(tables, [[22, cn.helpAry[1].a]]);
    });
    await s.close();
});

test('the hotkey field: capture on focus, keys ignored, native text saved once on leaving, then capture off', async () => {
    const s = await openSettings(browser.context, { config: { HotKey: 'Alt+Space' } });
    const { page } = s;
    await tab(page, '1003');
    const field = 'input[name="HotKey"]';
    assert.deepEqual(await s.callsDuring(() => page.focus(field)), [call('cmd', 'keyCapture', '1')]);
    const keys = await s.callsDuring(async () => {
        for (const key of ['a', 'Shift+B', 'Backspace', 'Delete', 'Space', 'Enter', 'Control+A', 'F5']) await page.keyboard.press(key);
    });
    assert.deepEqual(keys, []);
    assert.equal(await page.$eval(field, (el) => el.value), 'Alt+Space');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('name')), 'HotKey');
    // What native code runs for a captured Ctrl+Shift+F5, then a captured apostrophe key.
    await page.evaluate("$('input[name=\"HotKey\"]').val('Ctrl+Shift+F5');");
    await page.evaluate("$('input[name=\"HotKey\"]').val('Ctrl+\\'');");
    assert.deepEqual(await s.callsDuring(() => page.focus('input[name="tabHoverDelay"]')),
        [call('cfg', 'save', 'HotKey', 'Ctrl+\''), call('cmd', 'keyCapture', '0')]);
    await s.close();
});

// The table of what native code stores (tests/bridge/settings-bridge.json "saves") holds every
// save the page's rows make; the harness counts any other as a fault.
test('every state of every row is a save native code stores; a page script\'s others are refused', async () => {
    const s = await openSettings(browser.context);
    const { page } = s;
    for (const id of ['1002', '1003', '1004', '1006']) {
        await tab(page, id);
        for (const box of await page.$$('.tab-content.in checkbox')) {
            await box.click();
            await box.click();
        }
        for (const select of await page.$$('.tab-content.in select')) {
            for (const value of await select.$$eval('option', (options) => options.map((o) => o.value))) await select.selectOption(value);
        }
        for (const field of await page.$$('.tab-content.in input[type="text"], .tab-content.in textarea')) {
            await field.focus();
            await page.evaluate(() => document.activeElement.blur());
        }
    }
    assert.ok(saves(await s.calls()).length > 100);
    const refused = await page.evaluate(() => [['debug', '1'], ['language', '3'], ['theme', '..\\cfg.ini'], ['theme', 'C:\\x\\dark.less'],
        ['zoomLevel', '1e3'], ['enableTabHoverDelay', '1']].map((save) => sendMessage_set('cfg', 'save', save[0], save[1])));
    assert.deepEqual(refused, [false, false, false, false, false, false]);
    assert.equal((await page.evaluate(() => window.__bridge.faults.splice(0))).length, 6);
    await s.close();
});
