'use strict';
// The search: command, run, calculator and engine rows, item matching by text, pattern and
// pinyin, the highlight, running rows, the keys inside the search, and long lists of matches.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel } = require('./harness');
const { store, callsSince, callCount, entry } = require('./panel-helpers');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const NAMES = {
    1000: '\u8bb0\u4e8b\u672c', // notepad
    1001: '\u94f6\u884c', // bank: the second character reads hang, xing or heng
    1002: 'QQ\u97f3\u4e50', // music: the second character reads le or yue
    1003: '\u5973', // nv
    1004: 'a(b',
    1005: '<a>abc a.c',
    1006: 's foo bar',
};
const items = {};
for (const [id, n] of Object.entries(NAMES)) items[id] = { n, u: 'C:\\apps\\' + id + '.exe', t: 'remark ' + id };
const JDB = store({ 1000: { name: 'G<1>', items }, 1001: { name: 'Two', items: { 1007: { n: 'zz', u: 'C:\\hidden\\jsb.exe', t: '\u8bb0\u4e8b' } } } });
const ENGINES = [
    { key: 'wk', name: 'Wiki', encode: true, ico: 'wiki', url: 'https://wiki.example/?q=%s' },
    { key: 'CP', name: 'Caps', encode: false, ico: '', url: 'C:\\tool.exe@@-q %s' },
    { key: 'tw', name: 'Two', encode: false, ico: '', url: 'a@@b@@%s' },
];

// The rows as [action, key, argument, cid, id, text, bold pieces, highlighted].
function rows(page) {
    return page.$$eval('#listIconSearch .list-icon-item', (els) => els.map((e) => [e.getAttribute('data-action'), e.getAttribute('data-key'),
        e.getAttribute('data-p'), e.getAttribute('data-cid'), e.getAttribute('data-id'), e.querySelector('p').textContent,
        Array.prototype.map.call(e.querySelectorAll('p b'), (b) => b.textContent).join('|'), e.classList.contains('hover')]));
}

async function search(page, text) {
    await page.evaluate((t) => {
        Fn.menu.top.searchShow();
        $('#searchInput').val(t).trigger('input');
    }, text);
    return rows(page);
}

const ids = (list) => list.map((r) => r[4]);

const CMD_ROW = (p, text) => ['@cmd', null, p, '', '', text, '', true];
const rowCases = [
    { text: '>', rows: [CMD_ROW('', 'cmd: ')] },
    { text: '>dir /s', rows: [CMD_ROW('dir%20/s', 'cmd: dir /s')] },
    { text: '\u300bdir', rows: [CMD_ROW('dir', 'cmd: dir')] },
    { text: '<notepad', rows: [['@run', null, 'notepad', '', '', 'Run: notepad', '', true]] },
    { text: '\u300a\u8bb0\u4e8b\u672c', rows: [['@run', null, '%E8%AE%B0%E4%BA%8B%E6%9C%AC', '', '', 'Run: \u8bb0\u4e8b\u672c', '', true]] },
    { text: 'calc 1+2*3', rows: [['@tool', 'calc', '1+2*3', '', '', 'Calc\uff1a7', '', true]] },
    { text: 'CALC 2-2', rows: [['@tool', 'calc', '2-2', '', '', 'Calc\uff1a0', '', true]] },
    { text: 'calc abc', rows: [['@tool', 'calc', 'abc', '', '', 'Calc\uff1aabc', '', true]] },
    { text: 'wk a b', rows: [['wkWiki', null, 'a%20b', '', '', 'Wiki\uff1aa b', '', true]] },
    { text: 'bd x', rows: [['@baidu', null, 'x', '', '', 'BaiDu\uff1ax', '', true]] },
];

test('command, run, calculator and engine rows', async () => {
    const panel = await openPanel(browser.context, { jdb: JDB, config: { soList: ENGINES } });
    const { page } = panel;
    for (const c of rowCases) assert.deepEqual(await search(page, c.text), c.rows, c.text);

    // "s " lists every engine, presets first, then the items matching the whole text.
    const all = await search(page, 'S foo');
    assert.deepEqual(all.map((r) => [r[0], r[5]]), [['@baidu', 'BaiDu\uff1afoo'], ['@bing', 'Bing\uff1afoo'], ['@google', 'Google\uff1afoo'],
        ['@duckduckgo', 'DuckDuckGo\uff1afoo'], ['wkWiki', 'Wiki\uff1afoo'], ['CPCaps', 'Caps\uff1afoo'], ['twTwo', 'Two\uff1afoo'],
        [null, 's foo bar [G<1>]']]);
    // An engine key with capitals is listed only through "s ".
    assert.deepEqual((await search(page, 'CP x')).concat(await search(page, 'cp x')).map((r) => r[0]), []);
    // Pictures: the command row, a preset, a configured engine, an item.
    await search(page, '>x');
    assert.equal(await page.$eval('#listIconSearch i', (i) => i.style.backgroundImage), 'url("file:///images/search/cmd.png")');
    await search(page, 's q');
    const pictures = await page.$$eval('#listIconSearch i', (els) => els.map((i) => i.style.backgroundImage));
    assert.equal(pictures[0], 'url("file:///images/search/@baidu.png")');
    assert.equal(pictures[4], 'url("file:./cache/search/wiki.png")');
    assert.equal(pictures[5], '', 'an engine without a picture');
    await page.close();
});

const calcCases = [
    ['1+2*3', '7'], ['(1+2)*3', '9'], ['-(1+2)*3', '-9'], ['2*-3', '-6'], ['7 % 4', '3'], ['1e3/4', '250'], ['.5+.5', '1'],
    ['10-2-3', '5'], ['8/2/2', '2'], ['+-+1', '-1'], ['2-2', '0'], ['1/0', 'Infinity'], ['0.1+0.2', '0.30000000000000004'],
    ['', ''], ['   ', ''], ['abc', ''], ['(1+2', ''], ['1 2', ''], ['2^3', ''], ['alert(1)', ''], ['1+', ''], ['()', ''],
    ['0x10', ''], ['1..2', ''], ['Math.PI', ''], ['('.repeat(20000) + '1' + ')'.repeat(20000), ''],
];

test('the calculator is arithmetic only', async () => {
    const panel = await openPanel(browser.context);
    const got = await panel.page.evaluate((cases) => cases.map((c) => calcValue(c[0])), calcCases);
    assert.deepEqual(got, calcCases.map((c) => c[1]));
    await panel.page.close();
});

test('running rows: command window, run line, calculator copy, engines with @@ and encoding', async () => {
    const panel = await openPanel(browser.context, { jdb: JDB, config: { soList: ENGINES } });
    const { page, dialogs } = panel;
    const runCases = [
        ['>', [['listIcon', 'RUN', 'null', '@cmd', '', '%HOMEDRIVE%%HOMEPATH%\\']]],
        ['>ping a&b', [['listIcon', 'RUN', 'null', '@cmd', 'ping a&b', '%HOMEDRIVE%%HOMEPATH%\\']]],
        ['\u300anotepad %23', [['listIcon', 'RUN', 'null', 'notepad %23', '', '']]],
        ['calc 1+2*3', [['cmd', 'copy', '7', 'undefined', 'undefined', 'undefined']]],
        ['calc 2-2', [['cmd', 'copy', '0', 'undefined', 'undefined', 'undefined']]],
        ['calc abc', []],
        ['calc alert(1)', []],
        ['wk a&b $& \u8bb0', [['listIcon', 'RUN', 'null', 'https://wiki.example/?q=a%26b%20%24%26%20%E8%AE%B0', '', '']]],
        ['s $&$1 x', [['listIcon', 'RUN', 'null', 'https://www.baidu.com/s?wd=%24%26%241%20x', '', '']]],
        ['tw q', [['listIcon', 'RUN', 'null', 'a@@b@@q', '', '']]],
    ];
    for (const [text, want] of runCases) {
        await search(page, text);
        const from = await callCount(panel);
        await page.press('#searchInput', 'Enter');
        assert.deepEqual(await callsSince(panel, from), want, text);
        assert.equal(await page.evaluate(() => $('#search').is(':visible')), false, 'the search closes after ' + text);
    }
    // The configured engine with capitals, through "s ": program and parameters split at "@@".
    await search(page, 's $1 y');
    await page.evaluate(() => { $('#listIconSearch .list-icon-item').removeClass('hover').eq(5).addClass('hover'); });
    const from = await callCount(panel);
    await page.press('#searchInput', 'Enter');
    assert.deepEqual(await callsSince(panel, from), [['listIcon', 'RUN', 'null', 'C:\\tool.exe', '-q $1 y', '']]);
    assert.deepEqual(dialogs, []);
    await page.close();
});

// Item matching: [options, query, matching item ids].
const matchCases = [
    [{}, 'jsb', []],
    [{}, 'jishi', []],
    [{ searchCondFirstLetter: true }, 'jsb', ['1000']],
    [{ searchCondFirstLetter: true }, 'JSB', ['1000']],
    [{ searchCondFirstLetter: true }, 'jishi', []],
    [{ searchCondPinyin: true }, 'jishi', ['1000']],
    [{ searchCondPinyin: true }, 'JSB', []],
    [{ searchCondFirstLetter: true }, 'yh', ['1001']],
    [{ searchCondFirstLetter: true }, 'yx', ['1001']],
    [{ searchCondPinyin: true }, 'yinhang', ['1001']],
    [{ searchCondPinyin: true }, 'yinxing', ['1001']],
    [{ searchCondPinyin: true }, 'yinyue', ['1002']],
    [{ searchCondFirstLetter: true }, 'yy', ['1002']],
    [{ searchCondPinyin: true }, 'qqyinyue', []],
    [{ searchCondPinyin: true }, 'nv', ['1003']],
    [{}, 'qq', ['1002']],
    [{}, '(', ['1004']],
    [{}, 'a.c', ['1005']],
    [{}, 'A', ['1004', '1005', '1006']],
    [{}, 'apps', []],
    [{ searchPath: true }, 'jsb.exe', ['1007']],
    [{ searchRemark: true }, 'remark 1003', ['1003']],
    [{ searchRemark: true, searchCondFirstLetter: true }, 'js', ['1000', '1007']],
];

test('items match by text, pattern, first letters and full pinyin', async () => {
    const panel = await openPanel(browser.context, { jdb: JDB });
    for (const [options, query, want] of matchCases) {
        // The options as a settings save hands them over.
        await panel.page.evaluate((o) => {
            window.__bridge.state.pageConfig = JSON.stringify(Object.assign(JSON.parse(window.__bridge.state.pageConfig),
                { searchPath: false, searchRemark: false, searchCondFirstLetter: false, searchCondPinyin: false }, o));
            loadCfg();
        }, options);
        const got = await search(panel.page, query);
        assert.deepEqual(ids(got.filter((r) => r[0] === null)), want, JSON.stringify([options, query]));
    }
    await panel.page.close();
});

test('the index follows every change of the items, with the search open and after it opens again', async () => {
    const panel = await openPanel(browser.context, { jdb: JDB, config: { searchCondFirstLetter: true, searchCondPinyin: true } });
    const { page } = panel;
    const found = async (query) => (await search(page, query)).filter((r) => r[0] === null).map((r) => r[3] + '/' + r[4]);
    assert.deepEqual(await found('jsb'), ['1000/1000']);
    // A rename and a new item while the search is open, as an edit and an addition leave them.
    await page.evaluate(() => {
        JDB.data['1000'].item['1000'].n = '\u97f3\u4e50';
        JDB.data['1001'].item['1010'] = { n: '\u8bb0\u4e8b\u672c', u: 'C:\\n.exe' };
    });
    const changed = [['jsb', ['1001/1010']], ['jishiben', ['1001/1010']], ['yy', ['1000/1000', '1000/1002']], ['yinyue', ['1000/1000', '1000/1002']]];
    for (const [query, want] of changed) assert.deepEqual(await found(query), want, query);
    await page.evaluate(() => Fn.menu.top.searchHide());
    for (const [query, want] of changed) assert.deepEqual(await found(query), want, 'opened again: ' + query);
    // Moved to another group and deleted, through the page's own operations.
    await page.evaluate(() => {
        Fn.menu.top.searchHide();
        Fn.menu.right.moveCategory('1001', '1000', '1010');
        delete JDB.data['1000'].item['1002'];
    });
    assert.deepEqual(await found('jsb'), ['1000/1010']);
    assert.deepEqual(await found('yy'), ['1000/1000']);
    await page.close();
});

test('with the search open, moves, deletions, new groups and renamed groups show at the next keystroke', async () => {
    const panel = await openPanel(browser.context, { jdb: JDB, config: { searchCondFirstLetter: true, searchCondPinyin: true } });
    const { page } = panel;
    const found = async (query) => (await search(page, query)).filter((r) => r[0] === null).map((r) => r[3] + '/' + r[4] + ' ' + r[5]);
    assert.deepEqual(await found('jsb'), ['1000/1000 \u8bb0\u4e8b\u672c [G<1>]']);
    await page.evaluate(() => {
        Fn.menu.right.moveCategory('1000', '1001', '1000');
        JDB.data['1001'].name = 'Renamed';
        delete JDB.data['1000'].item['1003'];
        JDB.data['999'] = { order: 9, name: 'First', item: { 2000: { n: '\u8bb0\u53f7', u: 'C:\\m.exe' } } };
    });
    assert.deepEqual(await found('jsb'), ['1001/1000 \u8bb0\u4e8b\u672c [Renamed]']);
    assert.deepEqual(await found('j'), ['999/2000 \u8bb0\u53f7 [First]', '1001/1000 \u8bb0\u4e8b\u672c [Renamed]']);
    assert.deepEqual(await found('nv'), []);
    await page.close();
});

test('the highlight: matched on the raw text, escaped, empty matches skipped, plain text past the bound', async () => {
    const panel = await openPanel(browser.context, { jdb: JDB });
    const { page } = panel;
    const marked = async (query, id) => {
        await search(page, query);
        return page.$eval('#listIconSearch .list-icon-item[data-id="' + id + '"] p', (p) => [p.innerHTML, p.textContent]);
    };
    assert.deepEqual(await marked('a.c', '1005'), ['&lt;a&gt;<b>abc</b> <b>a.c</b> <en>[G&lt;1&gt;]</en>', '<a>abc a.c [G<1>]']);
    assert.deepEqual(await marked('a>A', '1005'), ['&lt;<b>a&gt;a</b>bc a.c <en>[G&lt;1&gt;]</en>', '<a>abc a.c [G<1>]']);
    assert.deepEqual(await marked('(', '1004'), ['a<b>(</b>b <en>[G&lt;1&gt;]</en>', 'a(b [G<1>]']);
    assert.deepEqual(await marked('b|', '1004'), ['a(<b>b</b> <en>[G&lt;1&gt;]</en>', 'a(b [G<1>]']);
    // A pattern past 100 characters counts as plain text: "." no longer matches any character.
    const long = 'a.c' + '|zz'.repeat(40);
    assert.deepEqual(ids(await search(page, long)), []);
    assert.deepEqual(ids(await search(page, long.slice(0, 99))), ['1005', '1007']);
    await page.close();
});

test('keys and clicks in the search', async () => {
    const jdb = store({ 1000: { items: { 1000: { n: 'alpha one' }, 1001: { n: 'alpha two' }, 1002: { n: 'alpha three' } } } });
    const panel = await openPanel(browser.context, { jdb });
    const { page } = panel;
    await page.click('#listButton [data-id="1004"]');
    assert.deepEqual(await page.evaluate(() => [$('#search').is(':visible'), document.activeElement.id,
        $('#listButton [data-id="1004"]').hasClass('hover')]), [true, 'searchInput', true]);
    await page.keyboard.type('alpha');
    const highlighted = () => page.$$eval('#listIconSearch .hover', (els) => els.map((e) => e.getAttribute('data-id')));
    assert.deepEqual(await highlighted(), ['1000']);
    for (const [key, want] of [['ArrowDown', '1001'], ['ArrowDown', '1002'], ['ArrowDown', '1000'], ['ArrowUp', '1002']]) {
        await page.keyboard.press(key);
        assert.deepEqual(await highlighted(), [want], key);
    }
    // The input keeps the focus while the panel is shown.
    await page.evaluate(() => document.getElementById('searchInput').blur());
    await page.waitForFunction(() => document.activeElement.id === 'searchInput');

    // A middle release runs the row with noHide and keeps the search open.
    let from = await callCount(panel);
    await page.click('#listIconSearch .list-icon-item[data-id="1001"]', { button: 'middle' });
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 4)), [['listIcon', 'RUN', 'null|noHide', 'C:\\app.exe']]);
    assert.equal(await page.evaluate(() => $('#search').is(':visible')), true);

    // Enter runs the highlighted row; its key up does not reach the item list.
    await page.evaluate(() => $('#listIcon .list-icon-item').first().addClass('hover'));
    await page.hover('#searchInput');
    await page.keyboard.press('ArrowDown');
    from = await callCount(panel);
    await page.keyboard.press('Enter');
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 3)), [['listIcon', 'RUN', 'null']]);
    assert.deepEqual(await page.evaluate(() => [$('#search').is(':visible'), $('#searchInput').val(), $('#listIconSearch').children().length]),
        [false, '', 0]);

    // Esc closes only the search; the panel stays.
    await page.keyboard.type('alpha');
    from = await callCount(panel);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => $('#search').is(':visible')), false);
    assert.deepEqual(await callsSince(panel, from), []);

    // A left release runs and closes; the button toggles the search.
    await page.keyboard.type('alpha');
    from = await callCount(panel);
    await page.click('#listIconSearch .list-icon-item[data-id="1002"]');
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 3)), [['listIcon', 'RUN', 'null']]);
    assert.equal(await page.evaluate(() => $('#search').is(':visible')), false);
    await page.click('#listButton [data-id="1004"]');
    await page.click('#listButton [data-id="1004"]');
    assert.equal(await page.evaluate(() => $('#search').is(':visible')), false);
    await page.close();
});

test('walking the readings answers as the listed pinyin forms do', async () => {
    const { chineseName } = require('./names');
    // The last ones have more forms than the index joins: the index walks their readings.
    const texts = Array.from({ length: 120 }, (_, i) => chineseName(i * 13 + 5)).concat(['\u94f6\u884c\u957f\u4e50', '\u91cd\u5e86\u4e50\u56ed',
        'a\u4e50b\u884c', '\u9f98\u9fa6\u4e00', '\u884c\u4e50\u91cd\u957f\u884c\u4e50', '\u884c'.repeat(7)]);
    const panel = await openPanel(browser.context);
    const mismatches = await panel.page.evaluate((list) => {
        const bad = [];
        const contains = (forms, q) => forms.some((f) => f.indexOf(q) >= 0);
        for (const text of list) {
            for (const letters of [true, false]) {
                const forms = Fn.o.getPinYin(text, letters);
                // Queries: pieces of the forms, pieces across them, and near misses.
                const queries = new Set(['x', 'zz', 'ng', 'hang', 'yue', 'LE', 'YH', 'CQ']);
                for (const f of forms) {
                    for (let a = 0; a < f.length; a++) {
                        for (let b = a + 1; b <= Math.min(f.length, a + 9); b++) queries.add(f.slice(a, b));
                    }
                    queries.add(f + 'a');
                }
                const readings = hanReadings(text);
                const entry = indexEntry(text);
                const kind = letters ? 'letters' : 'full';
                const walk = letters ? lettersContain : readingsContain;
                for (const q0 of queries) {
                    const q = letters ? q0.toUpperCase() : q0.toLowerCase();
                    const want = contains(forms, q);
                    const got = !!readings && walk(readings, q);
                    const indexed = !!entry.readings && formsContain(entry, kind, q, walk);
                    if (want !== got || want !== indexed) bad.push([text, letters, q, want, got, indexed]);
                }
            }
        }
        return bad;
    }, texts);
    assert.deepEqual(mismatches.slice(0, 10), []);
    await panel.page.close();
});

test('a keystroke finds in a text what its upper-case form, its pinyin forms and its pattern find, for every choice of forms', async () => {
    const { chineseName } = require('./names');
    // Chinese names, polyphones past the joined bound, Latin and mixed texts, a line break, and
    // characters whose case maps to ASCII letters.
    const texts = Array.from({ length: 40 }, (_, i) => chineseName(i * 37 + 11)).concat(['\u94f6\u884c\u957f\u4e50', '\u884c'.repeat(7),
        'Visual Studio \u8bb0\u4e8b\u672c', 'a\u4e50b\u884c', 'x\ny\u4e50', '\u212a\u4e50 \u0131\u017f', 'Stra\u00dfe', 'a.c (1)']);
    const panel = await openPanel(browser.context);
    const mismatches = await panel.page.evaluate((list) => {
        const bad = [];
        const contains = (forms, q) => forms.some((f) => f.indexOf(q) >= 0);
        for (const text of list) {
            const letterForms = Fn.o.getPinYin(text, true);
            const fullForms = Fn.o.getPinYin(text, false);
            const queries = new Set(['jl', 'K', 'k', '\u212a', 'I', 'S', 'SS', '\u00df', '\u4e50', 'a.c', '(', 'y\u4e50', 'x\ny', 'LE', 'Le']);
            for (const f of letterForms.concat(fullForms, [text])) {
                for (let a = 0; a < f.length; a++) {
                    for (let b = a + 1; b <= Math.min(f.length, a + 6); b++) {
                        queries.add(f.slice(a, b));
                        queries.add(f.slice(a, b).toUpperCase());
                    }
                }
            }
            for (const [letters, pinyin] of [[true, true], [true, false], [false, true], [false, false]]) {
                cfg.searchCondFirstLetter = letters;
                cfg.searchCondPinyin = pinyin;
                for (const q of queries) {
                    let pattern = null;
                    try {
                        pattern = new RegExp(q, 'i');
                    } catch (e) {}
                    const want = text.toUpperCase().indexOf(q.toUpperCase()) >= 0 || (letters && contains(letterForms, q.toUpperCase())) ||
                        (pinyin && contains(fullForms, q.toLowerCase())) || (!!pattern && pattern.test(text));
                    const got = fieldMatches(text, searchQuery(q));
                    if (want !== got) bad.push([text, letters, pinyin, q, want, got]);
                }
            }
        }
        return bad;
    }, texts);
    assert.deepEqual(mismatches.slice(0, 10), []);
    await panel.page.close();
});

// A long list of matches: [made rows, the ids of the rows in view, whether they fill the view].
function inView(page) {
    return page.evaluate(() => {
        const box = document.getElementById('searchListWarp').getBoundingClientRect();
        const seen = [];
        let top = Infinity;
        let bottom = -Infinity;
        for (const el of document.querySelectorAll('#listIconSearch .list-icon-item')) {
            const r = el.getBoundingClientRect();
            if (r.bottom <= box.top || r.top >= box.bottom) continue;
            seen.push(el.getAttribute('data-id'));
            top = Math.min(top, r.top);
            bottom = Math.max(bottom, r.bottom);
        }
        const list = document.getElementById('searchListWarp');
        const atEnd = list.scrollTop + list.clientHeight >= list.scrollHeight - 1;
        const made = document.querySelectorAll('#listIconSearch .list-icon-item');
        return { made: made.length, seen, filled: top <= box.top + 3 && (bottom >= box.bottom - 3 || atEnd),
            rows: list.scrollHeight / (made[1].getBoundingClientRect().top - made[0].getBoundingClientRect().top) };
    });
}

const highlightedId = (page) => page.$$eval('#listIconSearch .hover', (els) => els.map((e) => e.getAttribute('data-id')));

test('a long list: every match in order by scrolling and by the arrows; Enter and clicks run far rows', async () => {
    const MANY = 1500;
    const items = {};
    const want = [];
    for (let i = 0; i < MANY; i++) {
        items[20000 + i] = { n: 'far ' + i, u: 'C:\\far\\' + i + '.exe' };
        want.push(String(20000 + i));
    }
    // The second group comes first by order, but rows follow the groups' ids.
    const jdb = store({ 1000: { name: 'A', order: 1, items }, 1001: { name: 'B', order: 0, items: { 30000: { n: 'far last', u: 'C:\\last.exe' } } } });
    want.push('30000');
    const panel = await openPanel(browser.context, { jdb });
    const { page } = panel;
    await search(page, 'far');
    const start = await inView(page);
    assert.deepEqual(start.seen, want.slice(0, start.seen.length));
    assert.ok(start.filled && start.seen.length > 5, JSON.stringify(start));
    // The rows are made as they come into view, so a keystroke does not make them all; the
    // scroll bar is that of the whole list.
    assert.ok(start.made < want.length / 10, 'rows made: ' + start.made);
    assert.ok(Math.abs(start.rows - want.length) < 1, 'the list is as tall as ' + start.rows + ' rows');
    assert.deepEqual(await highlightedId(page), ['20000']);

    // Scrolled through half a view at a time, as with the scroll bar: every match comes into
    // view, in order, with no gap in the view.
    const walk = await page.evaluate(async () => {
        const box = document.getElementById('searchListWarp');
        const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        const seen = [];
        const gaps = [];
        let most = 0;
        for (let top = 0; ; top += box.clientHeight / 2) {
            const from = box.scrollTop;
            box.scrollTop = top;
            // The page makes the rows on the scroll event, which the browser sends in a frame
            // of its choosing, not always the next one.
            if (box.scrollTop !== from) await new Promise((resolve) => box.addEventListener('scroll', resolve, { once: true }));
            await frame();
            const view = box.getBoundingClientRect();
            let covered = 0;
            for (const el of document.querySelectorAll('#listIconSearch .list-icon-item')) {
                const r = el.getBoundingClientRect();
                if (r.bottom <= view.top || r.top >= view.bottom) continue;
                covered += Math.min(r.bottom, view.bottom) - Math.max(r.top, view.top);
                const id = el.getAttribute('data-id');
                if (seen[seen.length - 1] !== id && seen.indexOf(id) < 0) seen.push(id);
            }
            most = Math.max(most, document.querySelectorAll('#listIconSearch .list-icon-item').length);
            if (covered < box.clientHeight - 3 * 4 && box.scrollTop + box.clientHeight < box.scrollHeight - 1) gaps.push(box.scrollTop);
            if (box.scrollTop + box.clientHeight >= box.scrollHeight - 1) break;
        }
        return { seen, gaps, most };
    });
    assert.deepEqual(walk.gaps, []);
    assert.equal(walk.seen.length, want.length);
    assert.deepEqual(walk.seen, want);
    assert.ok(walk.most < want.length / 10, 'rows made at most: ' + walk.most);
    // The wheel scrolls back up, past the rows made at the end.
    const end = await page.$eval('#searchListWarp', (box) => box.scrollTop);
    await page.hover('#searchListWarp');
    for (let i = 0; i < 10; i++) await page.mouse.wheel(0, -300);
    await page.waitForFunction((from) => document.getElementById('searchListWarp').scrollTop <= from - 2000, end);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    const wheeled = await inView(page);
    assert.ok(wheeled.filled && wheeled.seen.length > 5, JSON.stringify(wheeled));
    const at = want.indexOf(wheeled.seen[0]);
    assert.deepEqual(wheeled.seen, want.slice(at, at + wheeled.seen.length));
    // A middle click on a far row runs it and keeps the search open; the highlight is on it.
    const far = wheeled.seen[2];
    let from = await callCount(panel);
    await page.click('#listIconSearch .list-icon-item[data-id="' + far + '"]', { button: 'middle' });
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 4)),
        [['listIcon', 'RUN', 'null|noHide', 'C:\\far\\' + (Number(far) - 20000) + '.exe']]);
    assert.deepEqual(await highlightedId(page), [far]);
    // A taller panel shows more rows at once: they are made.
    await page.mouse.move(1, 1);
    await page.evaluate(() => { window.__resized = new Promise((resolve) => window.addEventListener('resize', resolve, { once: true })); });
    await page.setViewportSize({ width: 800, height: 1800 });
    await page.evaluate(() => window.__resized.then(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)))));
    const tall = await inView(page);
    assert.ok(tall.filled && tall.seen.length > 30, JSON.stringify(tall));
    await page.close();
});

test('a long list: the arrows walk every match in order, wrapping, each in view; Enter runs it', async () => {
    const MANY = 700;
    const items = {};
    const want = [];
    for (let i = 0; i < MANY; i++) {
        items[20000 + i] = { n: 'far ' + i, u: 'C:\\far\\' + i + '.exe' };
        want.push(String(20000 + i));
    }
    const panel = await openPanel(browser.context, { jdb: store({ 1000: { items } }) });
    const { page } = panel;
    await page.mouse.move(1, 1);
    await search(page, 'far');
    // Up from the first row wraps to the last, which comes into view; Down wraps back.
    await page.keyboard.press('ArrowUp');
    assert.deepEqual(await highlightedId(page), [want[MANY - 1]]);
    let view = await inView(page);
    assert.ok(view.filled && view.seen[view.seen.length - 1] === want[MANY - 1], JSON.stringify(view));
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await highlightedId(page), [want[0]]);
    assert.equal((await inView(page)).seen[0], want[0]);

    // Every match by Down, in order, each in view when highlighted, then around to the first.
    const walk = await page.evaluate((count) => {
        const box = document.getElementById('searchListWarp').getBoundingClientRect();
        const got = [];
        const hidden = [];
        for (let k = 0; k < count; k++) {
            $('#searchInput').trigger($.Event('keyup', { keyCode: 40 }));
            const rows = document.querySelectorAll('#listIconSearch .hover');
            const id = rows.length === 1 ? rows[0].getAttribute('data-id') : String(rows.length) + ' rows';
            got.push(id);
            const r = rows.length ? rows[0].getBoundingClientRect() : null;
            if (!r || r.top < box.top - 0.5 || r.bottom > box.bottom + 0.5) hidden.push(id);
        }
        return { got, hidden };
    }, MANY);
    assert.deepEqual(walk.hidden, []);
    assert.deepEqual(walk.got, want.slice(1).concat(want[0]));
    // And back by Up, from the first: the last, then each before it.
    const back = await page.evaluate((count) => {
        const got = [];
        for (let k = 0; k < count; k++) {
            $('#searchInput').trigger($.Event('keyup', { keyCode: 38 }));
            got.push($('#listIconSearch .hover').attr('data-id'));
        }
        return got;
    }, 3);
    assert.deepEqual(back, [want[MANY - 1], want[MANY - 2], want[MANY - 3]]);

    // Enter on a far row reached by the keys runs it and closes the search.
    for (let k = 0; k < 40; k++) await page.keyboard.press('ArrowUp');
    const target = MANY - 3 - 40;
    assert.deepEqual(await highlightedId(page), [want[target]]);
    let from = await callCount(panel);
    await page.keyboard.press('Enter');
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 4)), [['listIcon', 'RUN', 'null', 'C:\\far\\' + target + '.exe']]);
    assert.equal(await page.evaluate(() => $('#search').is(':visible')), false);

    // The highlight stays on its row while the list is scrolled away from it: Enter runs that row.
    await search(page, 'far');
    for (let k = 0; k < 3; k++) await page.keyboard.press('ArrowDown');
    await page.evaluate(() => {
        const box = document.getElementById('searchListWarp');
        box.scrollTop = box.scrollHeight;
    });
    await page.waitForFunction(() => document.querySelector('#listIconSearch .list-icon-item:last-child').getAttribute('data-id') === '20699', null, { timeout: 10000 });
    assert.deepEqual(await highlightedId(page), []);
    from = await callCount(panel);
    await page.keyboard.press('Enter');
    assert.deepEqual((await callsSince(panel, from)).map((c) => c.slice(0, 4)), [['listIcon', 'RUN', 'null', 'C:\\far\\3.exe']]);
    // Down from there goes on from that row and brings it back into view.
    await search(page, 'far');
    for (let k = 0; k < 3; k++) await page.keyboard.press('ArrowDown');
    await page.evaluate(() => {
        const box = document.getElementById('searchListWarp');
        box.scrollTop = box.scrollHeight;
    });
    await page.waitForFunction(() => document.querySelector('#listIconSearch .list-icon-item:last-child').getAttribute('data-id') === '20699', null, { timeout: 10000 });
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await highlightedId(page), [want[4]]);
    view = await inView(page);
    assert.ok(view.seen.indexOf(want[4]) >= 0 && view.filled, JSON.stringify(view));

    // The pointer takes the highlight from a row scrolled away from; leaving the rows, nothing
    // is highlighted and Enter runs nothing.
    await page.evaluate(() => {
        const box = document.getElementById('searchListWarp');
        box.scrollTop = box.scrollHeight;
    });
    await page.waitForFunction(() => document.querySelector('#listIconSearch .list-icon-item:last-child').getAttribute('data-id') === '20699', null, { timeout: 10000 });
    await page.hover('#listIconSearch .list-icon-item[data-id="20695"]');
    assert.deepEqual(await highlightedId(page), ['20695']);
    await page.mouse.move(1, 1);
    assert.deepEqual(await highlightedId(page), []);
    from = await callCount(panel);
    await page.keyboard.press('Enter');
    assert.deepEqual(await callsSince(panel, from), []);
    await page.close();
});
