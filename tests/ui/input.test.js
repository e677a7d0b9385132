'use strict';
// Keyboard and mouse on the panel: typing opens the search, Esc, Tab, arrows, Enter, the title
// bar, the context-menu rule, double-click hiding, "open" elements, and the item tip.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel, START_TIME } = require('./harness');
const { store, callsSince, callCount, closeMenu, menuEntries, entry, tab, release } = require('./panel-helpers');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const searchShown = (page) => page.evaluate(() => $('#search').is(':visible'));

// [key, opens the search]
const keyCases = [
    ['j', true], ['J', true], ['5', true], ['Space', true], ['Comma', true], ['Slash', true],
    ['BracketLeft', true], ['Backquote', true], ['Minus', true], ['NumpadMultiply', true],
    ['Control+j', false], ['Alt+j', false], ['F2', false], ['Shift', false], ['ArrowDown', false], ['Enter', false], ['Tab', false],
];

test('typing opens the search, not with Ctrl or Alt held, not with a dialog open', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items: { 1000: { n: 'jx' } } } }) });
    const { page } = panel;
    for (const [key, opens] of keyCases) {
        await page.keyboard.press(key);
        assert.equal(await searchShown(page), opens, key);
        if (opens) {
            assert.equal(await page.evaluate(() => document.activeElement.id), 'searchInput', key);
            await page.evaluate(() => Fn.menu.top.searchHide());
        }
    }
    // Keypad digits (96-105), which this keyboard sends only with Num Lock on.
    await page.evaluate(() => $(document.body).trigger($.Event('keydown', { keyCode: 103 })));
    assert.equal(await searchShown(page), true, 'keypad 7');
    await page.evaluate(() => Fn.menu.top.searchHide());
    await page.keyboard.type('jx');
    assert.deepEqual(await page.evaluate(() => [$('#searchInput').val(), $('#listIconSearch .list-icon-item').length]), ['jx', 1]);
    await page.evaluate(() => Fn.menu.top.searchHide());
    await page.evaluate(() => modal({ html: 'x' }));
    await page.keyboard.press('j');
    assert.equal(await searchShown(page), false, 'a dialog is open');
    await page.close();
});

test('Esc hides the panel; Tab and Shift+Tab switch groups, wrapping; Enter runs the highlight', async () => {
    const jdb = store({ 1000: { name: 'A', items: { 1000: { u: 'C:\\a.exe' } } }, 1001: { name: 'B' }, 1002: { name: 'C' } });
    const panel = await openPanel(browser.context, { jdb, config: { disableTabHover: true } });
    const { page } = panel;
    let from = await callCount(panel);
    await page.keyboard.press('Escape');
    assert.deepEqual(await callsSince(panel, from), [['button', '1002', 'undefined', 'undefined', 'undefined', 'undefined']]);
    const seen = [];
    for (const key of ['Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab']) {
        await page.keyboard.press(key);
        seen.push(await page.evaluate(() => cID + ':' + $('#listTab .active').attr('data-id') + ':' + $('#listIcon .list-icon-item').length));
    }
    assert.deepEqual(seen, ['1001:1001:0', '1002:1002:0', '1000:1000:1', '1002:1002:0', '1001:1001:0']);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowRight');
    from = await callCount(panel);
    await page.keyboard.press('Enter');
    assert.deepEqual(await callsSince(panel, from), [['listIcon', 'RUN', 'null', 'C:\\a.exe', '', '']]);
    // With a dialog open, none of these keys acts outside it.
    await page.evaluate(() => modal({ html: 'x' }));
    from = await callCount(panel);
    for (const key of ['Tab', 'ArrowRight', 'Enter', 'Escape']) await page.keyboard.press(key);
    assert.deepEqual(await callsSince(panel, from), []);
    assert.equal(await page.evaluate(() => cID), '1000');
    await page.close();
});

// [menu, how it is opened]
const menuOpeners = [
    ['item area', (page) => release(page, '#right', 'right')],
    ['item', (page) => page.click(entry(1000, 1000), { button: 'right' })],
    ['group', (page) => page.click(tab(1000), { button: 'right' })],
    ['title bar', (page) => page.click('#listButton [data-id="1001"]')],
];

test('Esc with a menu open closes only the menu; the next Esc hides the panel', async () => {
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items: { 1000: {} } } }) });
    const { page } = panel;
    for (const [menu, open] of menuOpeners) {
        await open(page);
        assert.equal(await page.evaluate(() => !!$.zui.ContextMenu.isShow()), true, menu + ': open');
        let from = await callCount(panel);
        await page.keyboard.press('Escape');
        assert.deepEqual(await callsSince(panel, from), [], menu + ': the panel stays');
        assert.deepEqual(await page.evaluate(() => [!!$.zui.ContextMenu.isShow(), $('.hover').length]), [false, 0], menu + ': closed');
        from = await callCount(panel);
        await page.keyboard.press('Escape');
        assert.deepEqual(await callsSince(panel, from), [['button', '1002', 'undefined', 'undefined', 'undefined', 'undefined']], menu);
    }
    // With the search open, the menu goes first, then the search, then the panel.
    await page.evaluate(() => Fn.menu.top.searchShow());
    await page.click('#listButton [data-id="1001"]');
    const from = await callCount(panel);
    await page.keyboard.press('Escape');
    assert.deepEqual([await page.evaluate(() => !!$.zui.ContextMenu.isShow()), await searchShown(page)], [false, true]);
    await page.keyboard.press('Escape');
    assert.equal(await searchShown(page), false);
    assert.deepEqual(await callsSince(panel, from), []);
    await page.close();
});

test('the key up after a run by Enter is ignored only until the panel hides or shows, or Enter goes down anew', async () => {
    const jdb = store({ 1000: { items: { 1000: { n: 'alpha', u: 'C:\\a.exe' }, 1001: { n: 'beta', u: 'C:\\b.exe' } } } });
    const panel = await openPanel(browser.context, { jdb });
    const { page } = panel;
    const runs = async (from) => (await callsSince(panel, from)).filter((c) => c[1] === 'RUN').map((c) => c[3]);
    // Enter in the search runs its row on key down; with the panel hidden by the run its key
    // up goes to another window.
    const runFromSearch = () => page.evaluate(() => {
        Fn.menu.top.searchShow();
        $('#searchInput').val('alpha');
        Fn.search.so();
        $('#searchInput').trigger($.Event('keydown', { keyCode: 13 }));
        $('#listIcon .list-icon-item[data-id="1001"]').addClass('hover').siblings().removeClass('hover');
    });
    let from = await callCount(panel);
    await runFromSearch();
    await page.evaluate(() => { Fn.winEvent.hide(); Fn.winEvent.show(); });
    await page.evaluate(() => $(document).trigger($.Event('keyup', { keyCode: 13 })));
    assert.deepEqual(await runs(from), ['C:\\a.exe', 'C:\\b.exe'], 'after the panel showed again');

    // The panel stayed, the key up went elsewhere: the next Enter runs all the same.
    from = await callCount(panel);
    await runFromSearch();
    await page.keyboard.press('Enter');
    assert.deepEqual(await runs(from), ['C:\\a.exe', 'C:\\b.exe'], 'a new Enter');

    // Held down, the key that closed a dialog repeats; its key up still does nothing.
    await page.evaluate(() => modal({ html: 'x' }));
    from = await callCount(panel);
    await page.keyboard.down('Enter');
    await page.keyboard.down('Enter');
    await page.keyboard.up('Enter');
    assert.deepEqual(await runs(from), [], 'a held Enter');
    await page.close();
});

test('arrows move the highlight: wrapping sideways, by rows in the grid, one by one in rows', async () => {
    const items = {};
    for (let i = 0; i < 10; i++) items[1000 + i] = { n: 'n' + i };
    const jdb = store({ 1000: { items } });
    const highlight = (page) => page.evaluate(() => $('#listIcon .list-icon-item').index($('#listIcon .hover')));
    for (const listType of [0, 1]) {
        const panel = await openPanel(browser.context, { jdb, config: { listType } });
        const { page } = panel;
        await page.mouse.move(1, 1);
        const perRow = await page.evaluate(() => {
            const els = document.querySelectorAll('#listIcon .list-icon-item');
            let n = 1;
            while (n < els.length && els[n].offsetTop === els[0].offsetTop) n++;
            return n;
        });
        const keys = ['ArrowLeft', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowUp', 'ArrowLeft'];
        const seen = [];
        for (const key of keys) {
            await page.keyboard.press(key);
            seen.push(await highlight(page));
        }
        if (listType === 1) {
            assert.deepEqual(seen, [9, 0, 1, 2, 3, 2, 1, 0], 'rows');
        } else {
            assert.ok(perRow > 1 && perRow < 10, 'a grid of several rows: ' + perRow);
            // Down lands on the entry below; past the end it stays; Up returns.
            let at = -1;
            const want = keys.map((key) => {
                if (key === 'ArrowLeft') at = at < 0 ? 9 : (at + 9) % 10;
                if (key === 'ArrowRight') at = at < 0 ? 0 : (at + 1) % 10;
                if (key === 'ArrowDown') at = at + perRow < 10 ? at + perRow : at;
                if (key === 'ArrowUp') at = at - perRow >= 0 ? at - perRow : at;
                return at;
            });
            assert.deepEqual(seen, want, 'grid of ' + perRow);
        }
        // A highlight move closes the menu first.
        await release(page, '#right', 'right');
        await page.keyboard.press('ArrowRight');
        assert.equal(await page.evaluate(() => !!$.zui.ContextMenu.isShow()), false);
        await page.close();
    }
});

test('title bar, buttons, double-click on the blank area, the context-menu rule and "open" elements', async () => {
    const jdb = store({ 1000: { items: { 1000: {} } } });
    for (const hide of [true, false]) {
        const panel = await openPanel(browser.context, { jdb, config: { rightDoublelclickHide: hide } });
        const { page } = panel;
        const from = await callCount(panel);
        await release(page, '#right', 'right');
        await page.click('#title');
        assert.equal(await page.evaluate(() => !!$.zui.ContextMenu.isShow()), false, 'pressing the title closes the menu');
        await page.click('#listButton [data-id="1003"]');
        await page.dblclick('#right');
        await page.dblclick(entry(1000, 1000));
        await page.evaluate(() => Fn.menu.top.searchShow());
        await page.click('#searchInput', { button: 'right' });
        await page.evaluate(() => Fn.menu.top.searchHide());
        await page.click(entry(1000, 1000), { button: 'right' });
        await closeMenu(page);
        await page.evaluate(() => $('<open href="https://example.org/help">?</open>').appendTo('#top'));
        await page.click('#top open');
        const calls = (await callsSince(panel, from)).filter((c) => c[0] !== 'listIcon').map((c) => c.slice(0, 3).join(' '));
        assert.deepEqual(calls, ['resize move undefined', 'button 1003 undefined'].concat(hide ? ['button 1002 undefined'] : [])
            .concat(['menu text undefined', 'cmd open https://example.org/help']), 'rightDoublelclickHide ' + hide);
        await page.close();
    }
});

// A point of the group bar that no tab covers, with what the page finds there.
function columnBlank(page) {
    return page.evaluate(() => {
        const r = document.getElementById('left').getBoundingClientRect();
        for (let y = r.bottom - 3; y > r.top; y -= 4) {
            for (let x = r.right - 3; x > r.left; x -= 4) {
                const at = document.elementFromPoint(x, y);
                if (at && !at.closest('.list-tab-item') && document.getElementById('left').contains(at)) return { x, y, id: at.id };
            }
        }
        return null;
    });
}

// [layoutType, layout]
const columnLayouts = [[1, 'left'], [2, 'right'], [3, 'top'], [4, 'bottom']];

test('a double-click on the blank group bar adds a group, and a right click there opens its menu, in every layout', async () => {
    const jdb = store({ 1000: { name: 'A' }, 1001: { name: 'B' } });
    for (const [layoutType, layout] of columnLayouts) {
        for (const on of [true, false]) {
            const panel = await openPanel(browser.context, { jdb, config: { layoutType, dblclickNewCategory: on } });
            const { page } = panel;
            const blank = await columnBlank(page);
            assert.ok(blank, layout + ': the group bar has a blank part');
            await page.mouse.dblclick(blank.x, blank.y);
            const groups = await page.evaluate(() => [Object.keys(JDB.data).map((k) => JDB.data[k].name), document.querySelectorAll('.modal').length]);
            assert.deepEqual(groups, [on ? ['A', 'B', 'Group-3'] : ['A', 'B'], 0], layout + ' (' + blank.id + '), dblclickNewCategory ' + on);
            await closeMenu(page);
            await page.mouse.click(blank.x, blank.y, { button: 'right' });
            assert.deepEqual(await menuEntries(page), [[1001, '\u65b0\u5efa\u5206\u7c7b']], layout + ': the column menu');
            await page.close();
        }
    }
});

const TIP_ITEMS = {
    1000: { n: '<b>App</b>', u: 'URL:https://x.org/?a=$&', p: '-p $1', key: 'Alt+1', pc: 2, t: 'line 1\n<i>line 2</i>' },
    1001: { n: 'Shell', u: '$computer', p: '', pc: 9, t: '' },
    1002: { n: 'Odd', u: 'C:\\o.exe', pc: 'x' },
};

test('the item tip: its lines 500 ms after entering, escaped, placed inside the page', async () => {
    const flags = { tipTool: true, tipToolName: true, tipToolPath: true, tipToolParam: true, tipToolKey: true, tipToolPriority: true, tipToolRemark: true };
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items: TIP_ITEMS } }), config: flags, viewport: { width: 400, height: 300 } });
    const { page } = panel;
    await page.clock.pauseAt(START_TIME + 100000);
    const tip = () => page.evaluate(() => {
        const t = document.querySelector('.itemTip');
        return t && [Array.prototype.map.call(t.children, (c) => c.tagName + ':' + c.innerHTML)];
    });
    await page.hover(entry(1000, 1000));
    await page.clock.runFor(450);
    assert.equal(await tip(), null);
    await page.clock.runFor(100);
    assert.deepEqual(await tip(), [['P:&lt;b&gt;App&lt;/b&gt;', 'P:https://x.org/?a=$&amp;', 'P:\u542f\u52a8\u53c2\u6570\uff1a-p $1',
        'P:\u5feb\u6377\u952e\uff1aAlt+1', 'P:\u8fdb\u7a0b\u4f18\u5148\u7ea7\uff1a\u9ad8', 'SPAN:line 1<br>&lt;i&gt;line 2&lt;/i&gt;']]);
    const [tipBox, itemBox] = await page.evaluate(() => [$('.itemTip')[0].getBoundingClientRect().toJSON(),
        $('#listIcon .list-icon-item')[0].getBoundingClientRect().toJSON()]);
    assert.ok(tipBox.right <= 400 && tipBox.bottom <= 300 && tipBox.left >= 0 && tipBox.top >= 0, JSON.stringify(tipBox));
    assert.equal(Math.round(tipBox.top), Math.round(itemBox.bottom));

    // Leaving removes it; a shell folder shows no priority; an unknown level reads as normal.
    await page.hover(entry(1000, 1001));
    assert.equal(await tip(), null);
    await page.clock.runFor(600);
    assert.deepEqual(await tip(), [['P:Shell', 'P:$computer']]);
    await page.hover(entry(1000, 1002));
    await page.clock.runFor(600);
    assert.deepEqual(await tip(), [['P:Odd', 'P:C:\\o.exe', 'P:\u8fdb\u7a0b\u4f18\u5148\u7ea7\uff1a\u6b63\u5e38']]);
    // A tip near the right and bottom edges turns to stay inside.
    const edge = await page.evaluate(() => {
        const el = $('#listIcon .list-icon-item')[2];
        $('#listIcon').css('padding-top', '210px');
        Fn.o.showTip(el);
        return [$('.itemTip')[0].getBoundingClientRect().toJSON(), el.getBoundingClientRect().toJSON()];
    });
    assert.ok(edge[0].right <= 400 && edge[0].bottom <= 300, JSON.stringify(edge));
    assert.equal(Math.round(edge[0].bottom), Math.round(edge[1].top), 'above the item when below would pass the bottom');
    await page.clock.resume();
    await page.close();

    const off = await openPanel(browser.context, { jdb: store({ 1000: { items: TIP_ITEMS } }), config: { tipToolName: true } });
    await off.page.hover(entry(1000, 1000));
    await off.page.waitForTimeout(800);
    assert.equal(await off.page.$$eval('.itemTip', (els) => els.length), 0, 'no tip unless tipTool');
    await off.page.close();
});

// The engine reports the pointer leaving the window as a move off the page.
test('the item tip and the mark go when the pointer leaves the page, also after crossing the tip', async () => {
    const items = {};
    for (let id = 1000; id < 1006; id++) items[id] = { n: 'Item ' + id };
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items } }),
        config: { tipTool: true, tipToolName: true, listType: '1' }, viewport: { width: 400, height: 300 } });
    const { page } = panel;
    await page.clock.pauseAt(START_TIME + 100000);
    const shown = () => page.evaluate(() => document.querySelectorAll('.itemTip, #listIcon .hover').length);
    await page.hover(entry(1000, 1000));
    await page.clock.runFor(600);
    const tip = await page.evaluate(() => $('.itemTip')[0].getBoundingClientRect().toJSON());
    // Over the tip, the pointer is over the item that the tip covered.
    const over = { x: tip.left + 5, y: tip.top + 5 };
    await page.mouse.move(over.x, over.y);
    // The tip goes as the pointer leaves its item; Chromium sends the enter of the item it
    // uncovers with a later frame, which a busy machine delays past the move's return.
    await page.waitForFunction(({ x, y }) => {
        const under = document.elementFromPoint(x, y);
        const item = under && under.closest('#listIcon .list-icon-item');
        return item !== null && item.classList.contains('hover');
    }, over);
    await page.clock.runFor(600);
    assert.equal(await shown(), 2, 'the covered item has its mark and its tip');
    await page.mouse.move(-1, -1);
    await page.clock.runFor(600);
    assert.equal(await shown(), 0);
    await page.clock.resume();
    await page.close();
});

test('the hotkey-field capture is started only for plain element ids', async () => {
    const panel = await openPanel(browser.context);
    const { page } = panel;
    const from = await callCount(panel);
    await page.evaluate(() => {
        $('<input name="HotKey" id="ok_id-1"><input name="HotKey" id="bad\');x(\'"><input id="other">').appendTo('#top');
    });
    for (const id of ['#ok_id-1', '[id^="bad"]', '#other', '#ok_id-1']) await page.focus(id);
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 4)), [['cmd', 'keyCapture', '1', 'ok_id-1'],
        ['cmd', 'keyCapture', '0', 'undefined'], ['cmd', 'keyCapture', '0', 'undefined'], ['cmd', 'keyCapture', '1', 'ok_id-1']]);
    await page.close();
});
