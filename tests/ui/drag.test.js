'use strict';
// Drag sorting with real mouse moves, moving items between groups, hover and wheel switching.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel, START_TIME } = require('./harness');
const { store, callsSince, callCount, entry, tab } = require('./panel-helpers');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function centre(page, selector) {
    const box = await page.locator(selector).boundingBox();
    return [box.x + box.width / 2, box.y + box.height / 2];
}

// A left-button drag from one element's centre to another's, in small steps.
async function drag(page, from, to) {
    const [x0, y0] = await centre(page, from);
    const [x1, y1] = await centre(page, to);
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    await page.mouse.move(x0 + 8, y0 + 2, { steps: 2 });
    await page.mouse.move(x1, y1, { steps: 12 });
    return async () => page.mouse.up();
}

const order = (page, selector) => page.$$eval(selector, (els) => els.map((e) => e.getAttribute('data-id')));

test('dragging an item reorders the group: o becomes the position, one save', async () => {
    const jdb = store({ 1000: { items: { 1000: {}, 1001: {}, 1002: {} } }, 1001: {} });
    const panel = await openPanel(browser.context, { jdb, config: { disableTabHover: true } });
    const { page } = panel;
    const from = await callCount(panel);
    const drop = await drag(page, entry(1000, 1000), entry(1000, 1002));
    assert.equal(await page.evaluate(() => sortableRightStart), true);
    await drop();
    assert.equal(await page.evaluate(() => sortableRightStart), false);
    assert.deepEqual(await order(page, '#listIcon .list-icon-item'), ['1001', '1002', '1000']);
    const items = await page.evaluate(() => JDB.data['1000'].item);
    assert.deepEqual([items['1000'].o, items['1001'].o, items['1002'].o], [2, 0, 1]);
    const calls = await callsSince(panel, from);
    assert.deepEqual(calls.map((c) => c[0] + ' ' + c[1]), ['JDB save'], 'one save and no run');
    await page.close();
});

test('dragging a tab reorders the groups; a drop where it started saves nothing', async () => {
    const jdb = store({ 1000: { name: 'A' }, 1001: { name: 'B' }, 1002: { name: 'C' } });
    const panel = await openPanel(browser.context, { jdb, config: { disableTabHover: true } });
    const { page } = panel;
    let from = await callCount(panel);
    const drop = await drag(page, tab(1002), tab(1000));
    await drop();
    assert.deepEqual(await order(page, '#listTab .list-tab-item'), ['1002', '1000', '1001']);
    assert.deepEqual(await page.evaluate(() => [JDB.data['1000'].order, JDB.data['1001'].order, JDB.data['1002'].order]), [1, 2, 0]);
    assert.deepEqual((await callsSince(panel, from)).map((c) => c[0] + ' ' + c[1]), ['JDB save']);
    assert.equal(await page.evaluate(() => cID), '1000', 'a dragged tab is not selected');

    from = await callCount(panel);
    const [x, y] = await centre(page, tab(1001));
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 20, y, { steps: 4 });
    await page.mouse.move(x, y, { steps: 4 });
    await page.mouse.up();
    assert.deepEqual(await callsSince(panel, from), []);
    await page.close();
});

test('dropping an item on another tab moves it there last and resends the hotkey list', async () => {
    const jdb = store({ 1000: { name: 'A', items: { 1000: { key: 'Alt+1' }, 1001: {} } }, 1001: { name: 'B', items: { 1002: { o: 5 } } } });
    const panel = await openPanel(browser.context, { jdb });
    const { page } = panel;
    await page.clock.setSystemTime(START_TIME + 60000);
    const from = await callCount(panel);
    const drop = await drag(page, entry(1000, 1000), tab(1001));
    // The tab under the dragged item is marked; no hover switch happens while dragging.
    await page.waitForTimeout(50);
    assert.deepEqual(await page.evaluate(() => [$('#listTab .hover').attr('data-id'), cID]), ['1001', '1000']);
    await drop();
    assert.deepEqual(await page.evaluate(() => [Object.keys(JDB.data['1000'].item), Object.keys(JDB.data['1001'].item),
        $('#listTab .hover').length, cID]), [['1001'], ['1000', '1002'], 0, '1000']);
    assert.ok(await page.evaluate(() => JDB.data['1001'].item['1000'].o) >= START_TIME + 60000, 'sorts last there');
    assert.deepEqual(await order(page, '#listIcon .list-icon-item'), ['1001']);
    const calls = await callsSince(panel, from);
    assert.deepEqual(calls.map((c) => c[0] + ' ' + c[1]), ['JDB save', 'cmd RegHotKeyItem']);
    assert.deepEqual(JSON.parse(calls[1][2]), [{ key: 'Alt+1', cid: '1001', id: '1000' }]);

    // Dropped on its own group's tab, an item stays.
    const drop2 = await drag(page, entry(1000, 1001), tab(1000));
    await drop2();
    assert.deepEqual(await page.evaluate(() => Object.keys(JDB.data['1000'].item)), ['1001']);
    await page.close();
});

test('hover switching: the delay, same-named tabs, no switch while dragging, disableTabHover', async () => {
    const jdb = store({ 1000: { name: 'A', items: { 1000: {}, 1001: {} } }, 1001: { name: 'B' }, 1002: { name: 'A' } });
    const hoverCases = [
        { config: { tabHoverDelay: 300 }, to: 1001, wait: 250, selected: '1000' },
        { config: { tabHoverDelay: 300 }, to: 1001, wait: 350, selected: '1001' },
        { config: { tabHoverDelay: 300 }, to: 1002, wait: 1000, selected: '1000', why: 'same name as the active tab' },
        { config: { tabHoverDelay: 300, disableTabHover: true }, to: 1001, wait: 1000, selected: '1000' },
    ];
    for (const c of hoverCases) {
        const panel = await openPanel(browser.context, { jdb, config: c.config });
        const { page } = panel;
        await page.clock.pauseAt(START_TIME + 100000);
        await page.hover(tab(c.to));
        await page.clock.runFor(c.wait);
        assert.equal(await page.evaluate(() => cID), c.selected, JSON.stringify(c));
        // The clock belongs to the browser context: later pages need it running.
        await page.clock.resume();
        await page.close();
    }

    // Leaving the tab before the delay ends cancels the switch; a drag keeps the tabs still.
    const panel = await openPanel(browser.context, { jdb, config: { tabHoverDelay: 300 } });
    const { page } = panel;
    await page.clock.pauseAt(START_TIME + 100000);
    await page.hover(tab(1001));
    await page.clock.runFor(100);
    await page.hover(entry(1000, 1000));
    await page.clock.runFor(1000);
    assert.equal(await page.evaluate(() => cID), '1000');
    await drag(page, entry(1000, 1000), tab(1001));
    await page.clock.runFor(1000);
    assert.equal(await page.evaluate(() => cID), '1000');
    await page.mouse.up();
    await page.clock.resume();
    await page.close();
});

test('the wheel over the tabs switches groups when set, and stops at the ends', async () => {
    const jdb = store({ 1000: { name: 'A' }, 1001: { name: 'B' }, 1002: { name: 'C' } });
    for (const [set, want] of [[true, ['1001', '1002', '1002', '1001', '1000', '1000']], [false, ['1000', '1000', '1000', '1000', '1000', '1000']]]) {
        const panel = await openPanel(browser.context, { jdb, config: { mouseWheelTab: set, disableTabHover: true } });
        const { page } = panel;
        await page.hover(tab(1000));
        const seen = [];
        for (const dy of [100, 100, 100, -100, -100, -100]) {
            await page.mouse.wheel(0, dy);
            await page.waitForTimeout(30);
            seen.push(await page.evaluate(() => cID));
        }
        assert.deepEqual(seen, want, 'mouseWheelTab ' + set);
        await page.close();
    }
});
