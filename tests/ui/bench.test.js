'use strict';
// Benchmarks in the browser: start-up from navigation to the first painted panel frame with 5,000
// items in 50 groups (the first holding 1,000), as a first start and as a start with the compiled
// sheet kept, and at 100 and 1,000 items beside a plain page showing the same rows and icons;
// one group of 5,000 (and of 50,000) items rendered to its first paint; the pinyin forms of
// 10,000 distinct names drawn from the whole dictionary; search keystrokes over 100 to 50,000
// items, and the first keystroke after start with the opening of the search, beside a plain
// page's on the same items. Each figure is the median of its runs, with how far the fastest and
// the slowest lie from it; each goal has a line of its own saying whether it was met. The
// figures are read, not judged: a missed goal fails no test. Figures go to the test output and to
// ${LAUNCHER_BUILD_DIR:-build}/ui/bench.txt.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { launch, newPage, openPanel, makeStore, OUT } = require('./harness');
const { UI } = require('./harness-paths');
const { chineseName, groupName } = require('./names');

const GOALS = { startup: 150, render: 150, pinyin: 50, keystroke: 16, keystrokeSlowest: 50 };
// Fresh starts measured of each kind.
const STARTS = 5;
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

// One goal and whether the figure met it, on a line of its own that a script reads:
// "goal: WHAT: FIGURE[ UNIT] (goal OP LIMIT[ UNIT]): met" or "... missed".
function goal(t, what, figure, op, limit, unit) {
    const u = unit ? ' ' + unit : '';
    const met = op === '<' ? figure < limit : figure <= limit;
    report(t, 'goal: ' + what + ': ' + figure.toFixed(2) + u + ' (goal ' + op + ' ' + limit + u + '): ' + (met ? 'met' : 'missed'));
}

function median(values) {
    const sorted = values.slice().sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// "median M ms (fastest -a, slowest +b; runs ...)", the runs in the order they were taken.
function spread(values, listRuns = true) {
    const m = median(values);
    const ms = (v) => v.toFixed(1);
    return 'median ' + ms(m) + ' ms (fastest -' + ms(m - Math.min(...values)) + ', slowest +' + ms(Math.max(...values) - m) +
        (listRuns ? '; runs ' + values.map(ms).join(', ') : '; ' + values.length + ' runs') + ')';
}

const nameOf = (kind, n) => (kind === 'group' ? groupName(n) : chineseName(n));

// Runs before the page's scripts, given the compiled sheet an earlier start kept (or null): keeps
// it where the page looks for it, then notes the times since navigation began at which the
// page's scripts had loaded, the page asked for its configuration, the sheet was installed (the
// hiding style gone) and the first contentful frame was painted, which, the page being hidden
// until its sheet is in, is the first painted panel frame.
function watchFirstPaint(kept) {
    const KEY = 'orva.panel.css';
    if (kept === null) window.localStorage.removeItem(KEY);
    else window.localStorage.setItem(KEY, kept);
    const marks = {};
    document.addEventListener('DOMContentLoaded', () => { marks.scripts = performance.now(); });
    const sheet = new MutationObserver(() => {
        if (document.readyState !== 'loading' && !document.getElementById('styleInit')) {
            marks.sheet = performance.now();
            marks.entries = document.querySelectorAll('#listIcon .list-icon-item').length;
            sheet.disconnect();
        }
    });
    sheet.observe(document, { childList: true, subtree: true });
    window.__painted = new Promise((resolve) => {
        new PerformanceObserver((list, observer) => {
            for (const entry of list.getEntries()) {
                if (entry.name !== 'first-contentful-paint') continue;
                observer.disconnect();
                marks.painted = entry.startTime;
                marks.loadCfg = window.__bridge.loadCfgAt;
                resolve(marks);
            }
        }).observe({ type: 'paint', buffered: true });
    });
}

// 50 groups of 5,000 items: the first, where the panel starts, holds 1,000, the others the rest.
const START_SIZES = [1000].concat(Array.from({ length: 49 }, (_, g) => (g < 31 ? 82 : 81)));

// One start of the program: a new browser and profile, one page from navigation to the first
// painted panel frame, with the sheet `kept` by an earlier start (or none). The time, and the
// sheet this start leaves kept.
async function startOnce(store, kept, entries = 1000) {
    const started = await launch();
    try {
        const panel = await openPanel(started.context, { jdb: store, clock: false, waitVisible: false,
            initScript: '(' + watchFirstPaint + ')(' + JSON.stringify(kept) + ')' });
        const marks = await panel.page.evaluate(() => window.__painted);
        assert.ok(marks.sheet <= marks.painted, 'the painted frame shows the panel: ' + JSON.stringify(marks));
        assert.equal(marks.entries, entries, 'the first group is in place when the sheet comes');
        const sheet = await panel.page.evaluate(() => new Promise((resolve) => {
            (function poll() {
                const text = window.localStorage.getItem('orva.panel.css');
                if (text) resolve(text);
                else setTimeout(poll, 10);
            })();
        }));
        await panel.page.close();
        // The sheet's compilations, one on a first start and none when the kept sheet is taken:
        // the compiler reads the panel's sheet once more than the page does for its key.
        marks.compiled = panel.requests.filter((u) => /orva:ui\/main\.less$/i.test(u)).length - 1;
        return { marks, sheet };
    } finally {
        await started.close();
    }
}

// The median time of each step of the starts, as "step time" pieces.
function steps(runs) {
    return ['scripts', 'loadCfg', 'sheet', 'painted'].map((k) => k + ' ' + median(runs.map((m) => m[k])).toFixed(0)).join(', ');
}

test('start-up: navigation to the first painted panel frame, 5,000 items in 50 groups, 1,000 in the first', async (t) => {
    assert.equal(START_SIZES.reduce((a, b) => a + b, 0), 5000);
    const store = makeStore(50, START_SIZES, nameOf);
    const first = [];
    const kept = [];
    for (let run = 0; run < STARTS; run++) {
        // A first start compiles the sheet and keeps it; a second start, otherwise as fresh,
        // finds it kept and installs it as it stands.
        const cold = await startOnce(store, null);
        assert.equal(cold.marks.compiled, 1, 'a first start compiles the sheet');
        first.push(cold.marks);
        const warm = await startOnce(store, cold.sheet);
        assert.equal(warm.marks.compiled, 0, 'a second start takes the kept sheet');
        assert.equal(warm.sheet, cold.sheet);
        kept.push(warm.marks);
    }
    // The goal holds for the page's own part, from its first bridge call to the painted frame.
    const own = (runs) => median(runs.map((m) => m.painted - m.loadCfg));
    const line = (runs) => spread(runs.map((m) => m.painted)) + '; median ms at ' + steps(runs) + '; loadCfg to painted ' +
        own(runs).toFixed(0) + ' ms';
    const label = 'start-up, navigation to first painted panel frame, 5000 items in 50 groups (1000 in the first, shown), ';
    report(t, label + 'first start (sheet compiled): ' + line(first));
    report(t, label + 'start with the compiled sheet kept: ' + line(kept));
    goal(t, label + 'first start, loadCfg to painted', own(first), '<', GOALS.startup, 'ms');
    goal(t, label + 'sheet kept, loadCfg to painted', own(kept), '<', GOALS.startup, 'ms');
});

// The plain peer of a start: static HTML holding the panel's frame and its compiled sheet as CSS,
// hidden as the panel is until its rows are in, and one small script that reads the same store
// through the same synchronous call once the document is ready, writes the same tabs and rows of
// the first group, shows the page and, after its first frame, sets the icons of the rows in view.
function peerStart() {
    var store = JSON.parse(window.sendMessage('JDB', 'load'));
    var escape = function (text) {
        return String(text).replace(/[&<>"]/g, function (c) { return '&#' + c.charCodeAt(0) + ';'; });
    };
    var byKey = function (map, key) {
        return Object.keys(map).sort(function (a, b) { return map[a][key] - map[b][key] || a - b; });
    };
    var groups = byKey(store.data, 'order');
    var tabs = '';
    for (var g = 0; g < groups.length; g++) {
        tabs += '<li class="list-tab-item' + (g ? '' : ' active') + '" data-id="' + groups[g] + '">' + escape(store.data[groups[g]].name) + '</li>';
    }
    document.getElementById('listTab').innerHTML = tabs;
    var items = store.data[groups[0]].item;
    var ids = byKey(items, 'o');
    var rows = '';
    for (var i = 0; i < ids.length; i++) {
        var item = items[ids[i]];
        var address = 'file:///cache/icon/5eed/' + ids[i] + '||' + ids[i] + '||' + String(item.u).replace(/\\/g, '/') + '|' + item.ico + '/';
        rows += '<div class="list-icon-item" data-cid="' + groups[0] + '" data-id="' + ids[i] + '"><i data-url="' + escape(address) +
            '"></i><p>' + escape(item.n) + '</p></div>';
    }
    document.getElementById('listIcon').innerHTML = rows;
    var hiding = document.getElementById('styleInit');
    hiding.parentNode.removeChild(hiding);
    // As the panel does, the icons are asked for once the rows have been painted.
    requestAnimationFrame(function () {
        setTimeout(function () {
            var icons = document.querySelectorAll('#listIcon .list-icon-item i');
            for (var k = 0; k < icons.length && icons[k].getBoundingClientRect().top < window.innerHeight; k++) {
                icons[k].style.backgroundImage = 'url("' + icons[k].getAttribute('data-url') + '")';
            }
        }, 0);
    });
}

const PEER_URL = 'file:///orva:peer.html';

// The peer's page; with `libraries`, it also reads and runs the libraries the panel must use
// (jQuery, ZUI, Less.js and pinyinjs, as lib.js holds them) where the panel does, and uses none
// of them: what they alone cost at a start.
function peerStartPage(css, libraries) {
    const index = fs.readFileSync(path.join(UI, 'index.html'), 'utf8');
    const body = index.slice(index.indexOf('<body>'), index.indexOf('</body>'));
    return '<!DOCTYPE html><html><head><meta charset="utf-8"><style id="styleInit">body { display: none; }</style><style>' + css +
        '</style>' + (libraries ? '<script src="file:orva:ui/js/lib.js"></script>' : '') + '</head>' + body +
        '<script>document.addEventListener("DOMContentLoaded", ' + peerStart + ');</script></body></html>';
}

// Before the peer's script: its store behind the same synchronous call the panel makes.
function peerBridge(jdb) {
    window.__bridge = {};
    window.sendMessage = function (category, command) {
        return category === 'JDB' && command === 'load' ? jdb : '';
    };
}

// One start of the peer, in a new browser and profile: navigation to its first painted frame.
async function peerStartOnce(store, css, entries, libraries) {
    const started = await launch();
    try {
        const { page } = await newPage(started.context, { clock: false,
            initScript: '(' + peerBridge + ')(' + JSON.stringify(JSON.stringify(store)) + ');(' + watchFirstPaint + ')(null)' });
        const html = peerStartPage(css, libraries);
        await page.route(PEER_URL, (route) => route.fulfill({ body: html, contentType: 'text/html' }));
        await page.goto(PEER_URL);
        const marks = await page.evaluate(() => window.__painted);
        assert.ok(marks.sheet <= marks.painted, 'the peer paints with its rows: ' + JSON.stringify(marks));
        assert.equal(marks.entries, entries, 'the peer shows the first group');
        await page.close();
        return marks;
    } finally {
        await started.close();
    }
}

// The pair at each size: the first group of that many items and four small groups beside it. The
// peer also starts once more with the panel's libraries, which tells what they alone cost.
const PAIR_SIZES = [100, 1000];
const PAIR_STARTS = 5;

test('start-up beside a plain page showing the same rows and icons, 100 and 1,000 items in the first group', async (t) => {
    for (const size of PAIR_SIZES) {
        const store = makeStore(5, [size, 20, 20, 20, 20], nameOf);
        const first = [];
        const usual = [];
        const peer = [];
        const libraries = [];
        for (let run = 0; run < PAIR_STARTS; run++) {
            const cold = await startOnce(store, null, size);
            assert.equal(cold.marks.compiled, 1, 'a first start compiles the sheet');
            first.push(cold.marks.painted);
            const css = JSON.parse(cold.sheet).css;
            // Ours and the peer alternate, so a change in the machine's load meets both.
            const warm = await startOnce(store, cold.sheet, size);
            assert.equal(warm.marks.compiled, 0, 'a usual start takes the kept sheet');
            usual.push(warm.marks.painted);
            peer.push((await peerStartOnce(store, css, size, false)).painted);
            libraries.push((await peerStartOnce(store, css, size, true)).painted);
        }
        const label = 'start-up pair, navigation to first painted panel frame, ' + size + ' items in the first group (+80 in 4 more), ';
        const ratio = (runs, to = peer) => median(runs) / median(to);
        const limit = size <= 100 ? 1.3 : 1.2;
        report(t, label + 'peer (plain page, same rows and icons, sheet as CSS): ' + spread(peer));
        report(t, label + 'peer reading and running the libraries the panel must use (lib.js, used for nothing): ' + spread(libraries) +
            '; the libraries alone ' + (median(libraries) - median(peer)).toFixed(0) + ' ms');
        report(t, label + 'ours, usual start (sheet kept from an earlier start): ' + spread(usual) + '; ours / peer ' + ratio(usual).toFixed(2) +
            ', ours / peer with the libraries ' + ratio(usual, libraries).toFixed(2));
        report(t, label + 'ours, very first start (sheet compiled; no goal): ' + spread(first) + '; ours / peer ' + ratio(first).toFixed(2));
        goal(t, label + 'usual start, ours / peer', ratio(usual), '<=', limit);
        goal(t, label + 'usual start, ours / peer with the libraries', ratio(usual, libraries), '<=', limit);
    }
});

test('one group of 5,000 items rendered to first paint', async (t) => {
    // A small first group, so start-up shows few items; the second holds the 5,000.
    const store = makeStore(2, 5000, nameOf);
    const small = store.data[1000].item;
    for (const id of Object.keys(small).slice(10)) delete small[id];
    const { page } = await openPanel(browser.context, { jdb: store, clock: false });
    const runs = [];
    for (let run = 0; run < 5; run++) {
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
    report(t, 'render 5000 items of one group to first paint: ' + spread(runs));
    goal(t, 'render 5000 items of one group to first paint', median(runs), '<', GOALS.render, 'ms');
    await page.close();
});

// 10,000 distinct names of two to four characters, each character drawn evenly from those the
// dictionary gives a reading, the same on every run.
function dictionaryNames() {
    const context = vm.createContext({});
    vm.runInContext(fs.readFileSync(path.join(OUT, 'js', 'pinyin-dict.js'), 'utf8'), context);
    const { base, last } = vm.runInContext('pinyinTable', context);
    const readingsOf = vm.runInContext('pinyinDict.readingsOf', context);
    const chars = [];
    for (let c = base; c <= last; c++) if (readingsOf(c)) chars.push(String.fromCharCode(c));
    let seed = 20240601;
    const next = (n) => {
        seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
        return (seed >>> 8) % n;
    };
    const names = new Set();
    while (names.size < 10000) {
        let name = '';
        for (let k = 2 + next(3); k > 0; k--) name += chars[next(chars.length)];
        names.add(name);
    }
    return { names: [...names], dictionary: chars.length };
}

test('pinyin forms of 10,000 distinct names drawn from the whole dictionary', async (t) => {
    const { names, dictionary } = dictionaryNames();
    const used = new Set(names.join(''));
    // Once per fresh page, while its dictionary entries are read for the first time; then again
    // in the same page, from the entries already read.
    const pass = (list) => {
        const start = performance.now();
        let forms = 0;
        for (let i = 0; i < list.length; i++) {
            forms += pinyinDict.getFirstLetter(list[i], true).length + pinyinDict.getPinyin(list[i], '', false, true).length;
        }
        return [performance.now() - start, forms];
    };
    const first = [];
    const again = [];
    let forms = 0;
    for (let run = 0; run < 5; run++) {
        const { page } = await openPanel(browser.context, { clock: false });
        const runs = await page.evaluate(([text, list]) => {
            const once = eval('(' + text + ')');
            return [once(list), once(list), once(list)];
        }, [pass.toString(), names]);
        first.push(runs[0][0]);
        again.push(runs[1][0], runs[2][0]);
        forms = runs[0][1];
        assert.ok(runs.every((r) => r[1] === forms));
        await page.close();
    }
    report(t, 'pinyin first letters and full forms of 10000 distinct names (' + used.size + ' of the dictionary\'s ' + dictionary +
        ' characters, ' + forms + ' forms), first pass of a fresh page: ' + spread(first));
    report(t, 'the same, later passes in the same page: ' + spread(again));
    goal(t, 'pinyin forms of 10000 distinct names, first pass of a fresh page', median(first), '<', GOALS.pinyin, 'ms');
    goal(t, 'pinyin forms of 10000 distinct names, later passes', median(again), '<', GOALS.pinyin, 'ms');
});

// Typing and correcting, as a user does: each text is one input event.
const KEYSTROKES = ['j', 'js', 'jsb', 'js', 'j', 'ji', 'jis', 'jish', 'jishi', 'x', 'xi', 'xin', 'yy', 'y', 'z', 'zh', 'bd',
    '\u8bb0', '\u8bb0\u4e8b', 'q', 'qq', 'a', 'ab', 'w', 'wa'];
// Rounds of the whole list typed on each side, the sides taking turns, so a change in the
// machine's load meets both alike.
const KEYSTROKE_ROUNDS = 6;
// Runs in a page: each text typed over into the input, timed from the input event to the rows
// laid out; with the rows each keystroke built and the matches it listed, counted by `listed()`.
async function typeEach(list, inputId, listId, listed) {
    const input = document.getElementById(inputId);
    const times = [];
    let matches = 0;
    let built = 0;
    for (const text of list) {
        const start = performance.now();
        input.value = text;
        input.dispatchEvent(new Event('input'));
        // The icons are set as the rows arrive, then the rows are laid out.
        await Promise.resolve();
        document.body.offsetHeight;
        times.push(performance.now() - start);
        built += document.getElementById(listId).children.length;
        matches += listed();
        // A pause, as between keys, lets the icons and the paint of the last one go.
        await new Promise((resolve) => setTimeout(resolve, 30));
    }
    return { times, matches, built };
}

// The peer: a plain page that indexes each item once, its name and every pinyin form of it in
// one upper-case text, and on each keystroke lists the first 50 items whose text holds the
// typed text, each a row with a picture and the name and group as the panel shows them.
function peerSearchPage(items) {
    const index = items.map((item) => [item.n.toUpperCase()].concat(pinyinDict.getFirstLetter(item.n, true),
        pinyinDict.getPinyin(item.n, '', false, true)).join('\n').toUpperCase());
    const list = document.getElementById('peerList');
    const escape = (text) => text.replace(/[&<>"]/g, (c) => '&#' + c.charCodeAt(0) + ';');
    window.peerMatches = 0;
    document.getElementById('peerInput').addEventListener('input', (e) => {
        const q = e.target.value.toUpperCase();
        const rows = [];
        let matches = 0;
        for (let i = 0; i < index.length; i++) {
            if (q === '' || index[i].indexOf(q) < 0) continue;
            matches++;
            if (rows.length < 50) rows.push('<div class="row"><i></i><p>' + escape(items[i].n) + ' <en>[' + escape(items[i].g) + ']</en></p></div>');
        }
        window.peerMatches = matches;
        list.innerHTML = rows.join('');
    });
}

const PEER_PAGE = '<!DOCTYPE html><html><head><meta charset="utf-8"><style>body{margin:0;font:12px sans-serif}' +
    '#peerList{height:560px;overflow:auto}.row{display:flex;align-items:center;height:32px}' +
    '.row i{width:24px;height:24px;margin:0 6px;background:#ccc}.row p{margin:0;white-space:nowrap;overflow:hidden}</style></head>' +
    '<body><input id="peerInput"><div id="peerList"></div></body></html>';

// The items of a store as the peer lists them: name and group name.
function peerItems(jdb) {
    const items = [];
    for (const group of Object.values(jdb.data)) for (const item of Object.values(group.item)) items.push({ n: item.n, g: group.name });
    return items;
}

// A fresh peer page on the items: its index is built as it starts.
async function openPeer(jdb) {
    const peer = await browser.context.newPage();
    await peer.setContent(PEER_PAGE);
    await peer.addScriptTag({ content: fs.readFileSync(path.join(OUT, 'js', 'pinyin-dict.js'), 'utf8') });
    await peer.evaluate(([setupText, typeText, all]) => {
        eval('(' + setupText + ')')(all);
        const type = eval('(' + typeText + ')');
        window.typeRound = (list) => type(list, 'peerInput', 'peerList', () => window.peerMatches);
    }, [peerSearchPage.toString(), typeEach.toString(), peerItems(jdb)]);
    return peer;
}

// A fresh panel on the store with pinyin on, its typing ready; the search is not opened.
async function openSearchPanel(jdb) {
    const { page } = await openPanel(browser.context, { jdb, clock: false,
        config: { searchCondFirstLetter: true, searchCondPinyin: true } });
    await page.evaluate((typeText) => {
        const type = eval('(' + typeText + ')');
        // Every match, built or not, is a row of the list: the list is as tall as all of them.
        window.typeRound = (list) => type(list, 'searchInput', 'listIconSearch', () => {
            const first = document.querySelector('#listIconSearch .list-icon-item');
            return first ? Math.round(document.getElementById('listIconSearch').offsetHeight / first.offsetHeight) : 0;
        });
    }, typeEach.toString());
    return page;
}

// The search keystroke beside the peer at each size: 20 groups of equal size.
const KEYSTROKE_SIZES = [100, 1000, 10000, 50000];

test('search keystrokes with Chinese names, pinyin on, at 100 to 50,000 items; the peer page on the same items', async (t) => {
    for (const size of KEYSTROKE_SIZES) {
        const jdb = makeStore(20, size / 20, nameOf);
        const page = await openSearchPanel(jdb);
        await page.evaluate(() => Fn.menu.top.searchShow());
        const peer = await openPeer(jdb);
        const ours = { times: [], matches: 0, built: 0 };
        const theirs = { times: [], matches: 0, built: 0 };
        const round = async (side, p) => {
            const r = await p.evaluate((list) => window.typeRound(list), KEYSTROKES);
            side.times.push(...r.times);
            side.matches += r.matches;
            side.built += r.built;
        };
        // Each side goes first in every other round.
        for (let r = 0; r < KEYSTROKE_ROUNDS; r++) {
            if (r % 2 === 0) {
                await round(ours, page);
                await round(theirs, peer);
            } else {
                await round(theirs, peer);
                await round(ours, page);
            }
        }
        await page.close();
        await peer.close();

        // Both find every match: the panel lists them all, the peer counts them and shows 50.
        assert.equal(ours.matches, theirs.matches, 'the same matches at ' + size + ' items');
        const slowest = (v) => Math.max(...v);
        const line = (r) => spread(r.times, false) + ', slowest ' + slowest(r.times).toFixed(1) + ' ms, ' + r.matches + ' matches, ' +
            r.built + ' rows built';
        const label = 'search keystroke over ' + size + ' items, pinyin on, ';
        report(t, label + 'ours (every match listed): ' + line(ours));
        report(t, label + 'peer (a plain page, index built once, rows capped at 50): ' + line(theirs) + ' (' + KEYSTROKE_ROUNDS +
            ' rounds of ' + KEYSTROKES.length + ' keystrokes a side, the sides taking turns)');
        goal(t, label + 'median, ours / peer', median(ours.times) / median(theirs.times), '<=', 1);
        goal(t, label + 'slowest, ours / peer', slowest(ours.times) / slowest(theirs.times), '<=', 1);
        goal(t, label + 'ours, median', median(ours.times), '<', GOALS.keystroke, 'ms');
        goal(t, label + 'ours, slowest', slowest(ours.times), '<', GOALS.keystrokeSlowest, 'ms');
    }
});

// The first keystroke of a fresh page, once it has done what it does after its start: the
// panel's index made ahead (it begins 10 s after the sheet is in), the peer's built as it starts.
const FIRST_SIZES = [10000, 50000];
const FIRST_STARTS = 3;

test('the first search keystroke after start, and opening the search, at 10,000 and 50,000 items; the peer page\'s first', async (t) => {
    for (const size of FIRST_SIZES) {
        const jdb = makeStore(20, size / 20, nameOf);
        const opening = [];
        const ours = [];
        const theirs = [];
        const oursOnce = async () => {
            const page = await openSearchPanel(jdb);
            await page.waitForFunction(() => searchAhead.job && searchAhead.job.done, null, { timeout: 120000, polling: 100 });
            opening.push(await page.evaluate(() => {
                const start = performance.now();
                Fn.menu.top.searchShow();
                document.body.offsetHeight;
                return performance.now() - start;
            }));
            ours.push((await page.evaluate(() => window.typeRound(['j']))).times[0]);
            await page.close();
        };
        const peerOnce = async () => {
            const peer = await openPeer(jdb);
            theirs.push((await peer.evaluate(() => window.typeRound(['j']))).times[0]);
            await peer.close();
        };
        for (let run = 0; run < FIRST_STARTS; run++) {
            if (run % 2 === 0) {
                await oursOnce();
                await peerOnce();
            } else {
                await peerOnce();
                await oursOnce();
            }
        }
        const label = 'first search keystroke after start over ' + size + ' items, pinyin on, ';
        report(t, label + 'ours: ' + spread(ours) + '; opening the search before it: ' + spread(opening));
        report(t, label + 'peer (a plain page, index built as it starts): ' + spread(theirs));
        goal(t, label + 'ours / peer', median(ours) / median(theirs), '<=', 1);
        goal(t, 'opening the search over ' + size + ' items, ours / the peer\'s first keystroke', median(opening) / median(theirs), '<=', 1);
    }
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
    report(t, 'render 50000 items of one group to first paint: ' + ms.toFixed(1) + ' ms, one run (linear growth from the 5000 figure: about 10 times)');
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
    const inPage = median(await page.evaluate((text) => {
        const loop = eval('(' + text + ')');
        return [loop()[0], loop()[0], loop()[0]];
    }, referenceLoop.toString()));
    const inNode = median([referenceLoop()[0], referenceLoop()[0], referenceLoop()[0]]);
    report(t, 'reference loop of 3e7 steps, median of 3: page ' + inPage.toFixed(1) + ' ms, node ' + inNode.toFixed(1) + ' ms (page/node ' +
        (inPage / inNode).toFixed(2) + ')');
    await page.close();
});
