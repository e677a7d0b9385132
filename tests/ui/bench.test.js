'use strict';
// Benchmarks in the browser: start-up from loadCfg to the first paint with 5,000 items in 50
// groups, one group of 5,000 (and of 50,000) items rendered to its first paint, the pinyin forms
// of 10,000 Chinese names, and one search keystroke over 10,000 items. Figures go to the test output and to ${LAUNCHER_BUILD_DIR:-build}/ui/bench.txt.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { launch, openPanel, makeStore, OUT } = require('./harness');
const { chineseName, groupName } = require('./names');

const GOALS = { startup: 150, render: 150, pinyin: 50, keystroke: 16 };
const figures = [];

let browser;
before(async () => { browser = await launch(); });
after(async () => {
    await browser.close();
    fs.mkdirSync(OUT, { recursive: true });
    fs.writeFileSync(path.join(OUT, 'bench.txt'), figures.join('\n') + '\n');
});

function report(t, line) {
    figures.push(line);
    t.diagnostic(line);
    console.log('benchmark: ' + line);
}

const nameOf = (kind, n) => (kind === 'group' ? groupName(n) : chineseName(n));

// From the first frame on, waits for the shown list; the bridge notes when loadCfg began.
function watchFirstPaint() {
    window.__painted = new Promise((resolve) => {
        (function tick() {
            if (!document.getElementById('styleInit') && document.querySelector('#listIcon .list-icon-item')) {
                setTimeout(() => resolve(performance.now()), 0);
            } else {
                requestAnimationFrame(tick);
            }
        })();
    });
}

test('start-up: loadCfg to first paint, 5,000 items in 50 groups', async (t) => {
    const store = makeStore(50, 100, nameOf);
    const runs = [];
    for (let run = 0; run < 3; run++) {
        const panel = await openPanel(browser.context, { jdb: store, clock: false, waitVisible: false, initScript: watchFirstPaint });
        runs.push(await panel.page.evaluate(async () => (await window.__painted) - window.__bridge.loadCfgAt));
        assert.equal(await panel.page.$$eval('#listIcon .list-icon-item', (els) => els.length), 100);
        await panel.page.close();
    }
    const best = Math.min(...runs);
    report(t, 'start-up to first paint, 5000 items in 50 groups: ' + best.toFixed(1) + ' ms (runs ' +
        runs.map((r) => r.toFixed(1)).join(', ') + '; goal < ' + GOALS.startup + ' ms)');
});

test('one group of 5,000 items rendered to first paint', async (t) => {
    // A small first group, so start-up shows few items; the second holds the 5,000.
    const store = makeStore(2, 5000, nameOf);
    const small = store.data[1000].item;
    for (const id of Object.keys(small).slice(10)) delete small[id];
    const { page } = await openPanel(browser.context, { jdb: store, clock: false });
    const runs = [];
    for (let run = 0; run < 3; run++) {
        runs.push(await page.evaluate(() => new Promise((resolve) => {
            const tabs = document.querySelectorAll('#listTab .list-tab-item');
            $(tabs[0]).trigger($.Event('mouseup', { which: 1 }));
            // Settles, then shows the big group; the frame callback, asked for before the
            // switch, times the first task after that frame's paint.
            setTimeout(() => {
                const start = performance.now();
                requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
                $(tabs[1]).trigger($.Event('mouseup', { which: 1 }));
            }, 1000);
        })));
        assert.equal(await page.$$eval('#listIcon .list-icon-item', (els) => els.length), 5000);
    }
    const best = Math.min(...runs);
    report(t, 'render 5000 items of one group to first paint: ' + best.toFixed(1) + ' ms (runs ' +
        runs.map((r) => r.toFixed(1)).join(', ') + '; goal < ' + GOALS.render + ' ms)');
    await page.close();
});

test('pinyin forms of 10,000 Chinese names', async (t) => {
    const names = Array.from({ length: 10000 }, (_, i) => chineseName(i * 7 + 1));
    const { page } = await openPanel(browser.context, { clock: false });
    const runs = await page.evaluate((list) => {
        const out = [];
        for (let run = 0; run < 3; run++) {
            const start = performance.now();
            let forms = 0;
            for (let i = 0; i < list.length; i++) {
                forms += pinyinDict.getFirstLetter(list[i], true).length + pinyinDict.getPinyin(list[i], '', false, true).length;
            }
            out.push([performance.now() - start, forms]);
        }
        return out;
    }, names);
    report(t, 'pinyin first letters and full forms of 10000 names: first run ' + runs[0][0].toFixed(1) + ' ms, best ' +
        Math.min(...runs.map((r) => r[0])).toFixed(1) + ' ms (' + runs[0][1] + ' forms; goal < ' + GOALS.pinyin + ' ms)');
    await page.close();
});

test('one search keystroke over 10,000 items with Chinese names, pinyin on', async (t) => {
    const jdb = makeStore(20, 500, nameOf);
    const { page } = await openPanel(browser.context, { jdb, clock: false,
        config: { searchCondFirstLetter: true, searchCondPinyin: true } });
    // Typing and correcting, as a user does: each text is one input event.
    const texts = ['j', 'js', 'jsb', 'js', 'j', 'ji', 'jis', 'jish', 'jishi', 'x', 'xi', 'xin', 'yy', 'y', 'z', 'zh', 'bd',
        '\u8bb0', '\u8bb0\u4e8b', 'q', 'qq', 'a', 'ab', 'w', 'wa'];
    const result = await page.evaluate(async (list) => {
        Fn.menu.top.searchShow();
        const input = document.getElementById('searchInput');
        const times = [];
        let rows = 0;
        for (let run = 0; run < 2; run++) {
            for (const text of list) {
                const start = performance.now();
                input.value = text;
                input.dispatchEvent(new Event('input'));
                // The icons are set as the rows arrive, then the rows are laid out.
                await Promise.resolve();
                document.body.offsetHeight;
                times.push(performance.now() - start);
                rows += document.getElementById('listIconSearch').children.length;
            }
        }
        return { times, rows };
    }, texts);
    const sorted = result.times.slice().sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    report(t, 'search keystroke over 10000 items, pinyin on: median ' + median.toFixed(1) + ' ms, slowest ' +
        sorted[sorted.length - 1].toFixed(1) + ' ms (' + result.times.length + ' keystrokes, ' + result.rows + ' rows; goal < ' +
        GOALS.keystroke + ' ms median)');
    await page.close();
});

test('one group of 50,000 items rendered to first paint', async (t) => {
    const store = makeStore(2, 50000, nameOf);
    const small = store.data[1000].item;
    for (const id of Object.keys(small).slice(10)) delete small[id];
    const { page } = await openPanel(browser.context, { jdb: store, clock: false });
    const ms = await page.evaluate(() => new Promise((resolve) => {
        const tabs = document.querySelectorAll('#listTab .list-tab-item');
        setTimeout(() => {
            const start = performance.now();
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
            $(tabs[1]).trigger($.Event('mouseup', { which: 1 }));
        }, 1000);
    }));
    assert.equal(await page.$$eval('#listIcon .list-icon-item', (els) => els.length), 50000);
    report(t, 'render 50000 items of one group to first paint: ' + ms.toFixed(1) + ' ms (linear growth from the 5000 figure: about 10 times)');
    await page.close();
});

// The same plain arithmetic loop in node and in the page: how fast this Chromium runs script
// on this machine, to read the figures above against.
function referenceLoop() {
    const start = performance.now();
    let s = 0;
    for (let i = 0; i < 3e7; i++) s = (s + i * 7) % 1000003;
    return [performance.now() - start, s];
}

test('reference: a plain loop in node and in the page', async (t) => {
    const { page } = await openPanel(browser.context, { clock: false });
    const inPage = Math.min(...(await page.evaluate((text) => {
        const loop = eval('(' + text + ')');
        return [loop()[0], loop()[0], loop()[0]];
    }, referenceLoop.toString())));
    const inNode = Math.min(referenceLoop()[0], referenceLoop()[0], referenceLoop()[0]);
    report(t, 'reference loop of 3e7 steps: page ' + inPage.toFixed(1) + ' ms, node ' + inNode.toFixed(1) + ' ms (page/node ' +
        (inPage / inNode).toFixed(2) + ')');
    await page.close();
});
