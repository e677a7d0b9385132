'use strict';
// The store: loading and its check, the exact saved text, ids, sort ties, icon addresses and keys.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel, makeStore, langSection, START_TIME } = require('./harness');

const LOAD_ALERT = '\u9519\u8bef\uff1aJDB\u52a0\u8f7d\u5f02\u5e38\n\n';
const SAVE_ALERT = '\u914d\u7f6e\u4fdd\u5b58\u5931\u8d25\uff01';
const IDS_USED_UP = '\u9519\u8bef\uff1a\u7f16\u53f7\u5df2\u7528\u5c3d\uff0c\u65e0\u6cd5\u518d\u6dfb\u52a0\u5206\u7c7b\u6216\u9879\u76ee\uff01';
const DEFAULT_STORE = { CI: 1001, DI: 1000, data: { 1000: { order: 0, fixed: false, name: 'Group-1', item: {} } } };
// Where native code kept a damaged data file, and the load alert's last line in both languages.
const KEPT = 'C:\\Orva\\JDB.damaged-20231114-221320.json';
const KEPT_TEXT = {
    'zh-CN': '\n\n\u635f\u574f\u7684\u6570\u636e\u6587\u4ef6\u5df2\u539f\u6837\u4fdd\u7559\u4e3a\uff1a' + KEPT +
        '\n\u9762\u677f\u4ece\u7a7a\u767d\u6570\u636e\u5f00\u59cb\uff0c\u4e4b\u540e\u7684\u66f4\u6539\u7167\u5e38\u4fdd\u5b58\u3002',
    'zh-TW': '\n\n\u640d\u58de\u7684\u8cc7\u6599\u6a94\u5df2\u539f\u6a23\u4fdd\u7559\u70ba\uff1a' + KEPT +
        '\n\u9762\u677f\u5f9e\u7a7a\u767d\u8cc7\u6599\u958b\u59cb\uff0c\u4e4b\u5f8c\u7684\u8b8a\u66f4\u7167\u5e38\u5132\u5b58\u3002',
};
const NOT_KEPT_TEXT = '\n\n\u635f\u574f\u7684\u6570\u636e\u6587\u4ef6\u65e0\u6cd5\u79fb\u5230\u4e00\u65c1\u3002' +
    '\u4e3a\u4fdd\u62a4\u5b83\uff0c\u672c\u6b21\u8fd0\u884c\u7684\u66f4\u6539\u90fd\u4e0d\u4f1a\u4fdd\u5b58\u3002';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const valid = makeStore(2, 3);
const loadCases = [
    { name: 'no data file', jdb: '', store: DEFAULT_STORE },
    { name: 'a blank data file', jdb: ' \r\n\t ', store: DEFAULT_STORE },
    { name: 'an empty object', jdb: '{ }\r\n', store: DEFAULT_STORE },
    // Short texts are stores like any other: what does not read strictly is damaged.
    { name: 'a short text without groups', jdb: '{"CI":5000,"DI":5000}', store: DEFAULT_STORE, alert: 'Error:no groups' },
    { name: 'a short store with counters only', jdb: '{"CI":1001}', store: DEFAULT_STORE, alert: 'Error:no groups' },
    { name: 'a short text only a lenient reader takes', jdb: '{data:{1:{item:{2:{}}}}}', store: DEFAULT_STORE, alert: 'SyntaxError:' },
    // Native code's answer for a file it cannot read as a text whole.
    { name: 'a file holding a zero byte', jdb: '"the data file holds a zero byte at offset 7"', store: DEFAULT_STORE,
        alert: 'Error:the data file holds a zero byte at offset 7' },
    { name: 'bad JSON', jdb: '{"CI":1001,"DI":1000,"data":{"1000":', store: DEFAULT_STORE, alert: 'SyntaxError:' },
    { name: 'no group', jdb: '{"CI":1001,"DI":1000,"data":{}}', store: DEFAULT_STORE, alert: 'Error:no groups' },
    { name: 'CI not above the group ids', jdb: Object.assign({}, valid, { CI: 1001 }), store: DEFAULT_STORE,
        alert: 'Error:CI is not above the largest group id' },
    { name: 'DI not above the item ids', jdb: Object.assign({}, valid, { DI: 1005 }), store: DEFAULT_STORE,
        alert: 'Error:DI is not above the largest item id' },
    { name: 'a group id that is not decimal', jdb: { CI: 2000, DI: 2000, data: { '1e3': { order: 0, name: 'x', item: {} } } },
        store: DEFAULT_STORE, alert: 'Error:group id is not decimal: 1e3' },
    { name: 'a valid store', jdb: valid, store: valid },
    // The JSON reader keeps the last copy of a repeated member: such a file is refused.
    { name: 'a repeated group id', jdb: '{"CI":1002,"DI":1000,"data":{"1000":{"order":0,"name":"a","item":{}},"1000":{"order":1,"name":"b","item":{}}}}',
        store: DEFAULT_STORE, alert: 'Error:repeated group id 1000' },
    { name: 'a repeated item id in a group', jdb: '{"CI":1001,"DI":1002,"data":{"1000":{"order":0,"name":"a","item":' +
        '{"1001":{"n":"x"},"1000":{"n":"y"},"1001":{"n":"z"}}}}}', store: DEFAULT_STORE, alert: 'Error:repeated item id 1001' },
    { name: 'a group id repeated through an escape', jdb: '{"CI":1002,"DI":1000,"data":{"1000":{"order":0,"name":"a","item":{}},' +
        '"\\u0031000" :  {"order":1,"name":"b","item":{}}}}', store: DEFAULT_STORE, alert: 'Error:repeated group id 1000' },
    { name: 'a repeated item map', jdb: '{"CI":1001,"DI":1002,"data":{"1000":{"order":0,"name":"a","item":{"1000":{}},"item":{"1001":{}}}}}',
        store: DEFAULT_STORE, alert: 'Error:repeated member item' },
    { name: 'an item id in two groups', jdb: store2(), store: DEFAULT_STORE, alert: 'Error:item id repeated: 1000' },
    { name: 'a counter past the safe integers', jdb: Object.assign({}, valid, { CI: 1e300 }), store: DEFAULT_STORE,
        alert: 'Error:CI and DI are not safe integers' },
    { name: 'a fractional counter', jdb: Object.assign({}, valid, { DI: 1006.5 }), store: DEFAULT_STORE, alert: 'Error:CI and DI are not safe integers' },
    { name: 'a counter as text', jdb: Object.assign({}, valid, { DI: '2000' }), store: DEFAULT_STORE, alert: 'Error:CI and DI are not safe integers' },
];

// Item 1000 in both groups.
function store2() {
    const s = makeStore(2, 1);
    s.data[1001].item = { 1000: s.data[1001].item[1001] };
    return s;
}

// Ids look like numbers elsewhere in the text too; a text with no repeat loads.
const lookalike = JSON.stringify(makeStore(1, 2)).replace('"p":""', '"p":"\\"1000\\":{"').replace('"t":""', '"t":{"1000":{"n":1}}');
loadCases.push({ name: 'id-like texts and members that repeat nothing', jdb: lookalike, store: JSON.parse(lookalike) });

const jdbCalls = async (panel) => (await panel.calls()).filter((call) => call[0] === 'JDB').map((call) => call[1]);

for (const c of loadCases) {
    test('store load: ' + c.name, async () => {
        const panel = await openPanel(browser.context, { jdb: c.jdb, replies: { 'JDB keepDamaged': KEPT } });
        const { page, dialogs } = panel;
        assert.deepEqual(await page.evaluate(() => JDB), c.store);
        if (c.alert) {
            assert.equal(dialogs.length, 1);
            assert.ok(dialogs[0].startsWith(LOAD_ALERT + c.alert), dialogs[0]);
            assert.ok(dialogs[0].endsWith(KEPT_TEXT['zh-CN']), dialogs[0]);
        } else {
            assert.deepEqual(dialogs, []);
        }
        const tabs = await page.$$eval('#listTab .list-tab-item', (els) => els.map((e) => [e.getAttribute('data-id'), e.className]));
        assert.deepEqual(tabs[0], [Object.keys(c.store.data)[0], 'list-tab-item active']);
        assert.equal(tabs.length, Object.keys(c.store.data).length);
        // A damaged file is moved aside at once, before anything could be saved over it.
        assert.deepEqual(await jdbCalls(panel), c.alert ? ['load', 'keepDamaged'] : ['load']);

        // Then the panel saves as usual.
        await page.evaluate(() => Fn.h.addTabItem('Group-2'));
        assert.deepEqual(await jdbCalls(panel), c.alert ? ['load', 'keepDamaged', 'save'] : ['load', 'save']);
        assert.equal(dialogs.length, c.alert ? 1 : 0);
        await page.close();
    });
}

test('a damaged store that cannot be moved aside is never saved over, and the alert says so', async () => {
    const panel = await openPanel(browser.context, { jdb: '{"CI":1001}', replies: { 'JDB keepDamaged': '' } });
    const { page, dialogs } = panel;
    assert.deepEqual(dialogs, [LOAD_ALERT + 'Error:no groups' + NOT_KEPT_TEXT]);
    await page.evaluate(() => { Fn.h.addTabItem('Group-2'); saveCfg(); });
    assert.deepEqual(await jdbCalls(panel), ['load', 'keepDamaged']);
    assert.deepEqual(dialogs.slice(1), [SAVE_ALERT, SAVE_ALERT]);
    assert.equal(await page.evaluate(() => JDB.data['1001'].name), 'Group-2');
    await page.close();
});

test('the kept file is named in the page language, "$" and braces in its path as they stand', async () => {
    const odd = 'D:\\$&{path}$1\\JDB.damaged-20231114-221320.json';
    const { page, dialogs } = await openPanel(browser.context, {
        jdb: '{"CI":1001}', lang: langSection('zh-TW', 'main'), replies: { 'JDB keepDamaged': odd } });
    assert.deepEqual(dialogs, [LOAD_ALERT + 'Error:no groups' + KEPT_TEXT['zh-TW'].replace(KEPT, () => odd)]);
    await page.close();
});

test('saved text after adding a group and an item: member order, fixed and key appended', async () => {
    const { page, saved, calls } = await openPanel(browser.context);
    const now = START_TIME + 5000;
    await page.clock.setFixedTime(now);
    const ids = await page.evaluate(() => {
        var cid = Fn.h.addTabItem('Group-2');
        var id = Fn.h.addIconItem({ n: '\u8bb0\u4e8b\u672c', u: 'C:\\Windows\\notepad.exe' });
        JDB.data[cid].fixed = true;
        JDB.data['1000'].item[id].key = 'Alt+Q';
        saveCfg();
        return [cid, id];
    });
    assert.deepEqual(ids, ['1001', '1000']);
    assert.equal(await saved(), '{"CI":1002,"DI":1001,"data":{' +
        '"1000":{"order":0,"fixed":false,"name":"Group-1","item":{"1000":{"o":' + now +
        ',"oc":0,"ar":false,"n":"\u8bb0\u4e8b\u672c","u":"C:\\\\Windows\\\\notepad.exe","p":"","d":"","pc":0,"t":"","ico":"","key":"Alt+Q"}}},' +
        '"1001":{"order":' + now + ',"name":"Group-2","item":{},"fixed":true}}}');
    assert.equal((await calls()).filter((c) => c[0] === 'JDB' && c[1] === 'save').length, 3);
    assert.deepEqual(await page.$$eval('#listIcon .list-icon-item', (els) => els.map((e) => e.getAttribute('data-id'))), ['1000']);
    await page.close();
});

test('dropped items are added without saving until saveCfg', async () => {
    const { page, calls } = await openPanel(browser.context);
    await page.evaluate(() => { Fn.h.addIconItem({ n: 'a', u: 'C:\\a.exe' }, true); Fn.h.addIconItem({ n: 'b', u: 'C:\\b.exe' }, true); });
    assert.equal((await calls()).filter((c) => c[0] === 'JDB' && c[1] === 'save').length, 0);
    await page.evaluate(() => saveCfg());
    const saves = (await calls()).filter((c) => c[0] === 'JDB' && c[1] === 'save');
    assert.equal(saves.length, 1);
    assert.deepEqual(Object.keys(JSON.parse(saves[0][2]).data['1000'].item), ['1000', '1001']);
    await page.close();
});

test('a refused save shows the save alert and keeps the change', async () => {
    const { page, dialogs } = await openPanel(browser.context, { saveReply: false });
    await page.evaluate(() => Fn.h.addTabItem('Group-2'));
    assert.deepEqual(dialogs, [SAVE_ALERT]);
    assert.equal(await page.evaluate(() => JDB.data['1001'].name), 'Group-2');
    await page.close();
});

test('equal sort keys keep ascending id order for more than ten groups and items', async () => {
    const store = makeStore(12, 12);
    for (const cid of Object.keys(store.data)) {
        store.data[cid].order = 7;
        for (const id of Object.keys(store.data[cid].item)) store.data[cid].item[id].o = 3;
    }
    const { page } = await openPanel(browser.context, { jdb: store });
    const tabIds = await page.$$eval('#listTab .list-tab-item', (els) => els.map((e) => e.getAttribute('data-id')));
    assert.deepEqual(tabIds, Object.keys(store.data));
    const itemIds = await page.$$eval('#listIcon .list-icon-item', (els) => els.map((e) => e.getAttribute('data-id')));
    assert.deepEqual(itemIds, Object.keys(store.data['1000'].item));

    // Items added in the same millisecond, then rendered again.
    await page.clock.setFixedTime(START_TIME + 9000);
    const added = await page.evaluate(() => {
        var out = [];
        for (var i = 0; i < 12; i++) out.push(Fn.h.addIconItem({ n: 'n' + i, u: 'C:\\x.exe' }, true));
        Fn.h.loadIconList();
        return out;
    });
    const rendered = await page.$$eval('#listIcon .list-icon-item', (els) => els.map((e) => e.getAttribute('data-id')));
    assert.deepEqual(rendered.slice(12), added);
    await page.close();
});

const K = 'K1';
const iconItems = {
    1000: { u: 'C:\\Windows\\notepad.exe', ico: '' },
    1001: { u: 'D:\\x.exe', ico: 'D:\\icons\\i.ico,2' },
    1002: { u: 'URL:https://example.org/a#b', ico: '' },
    1003: { u: 'URL:Shell:AppsFolder\\App!x', ico: 'C:\\p.png,0' },
    1004: { u: 'C:\\it\'s #1\\"a".exe', ico: '' },
    1005: { u: '', ico: 'C:\\ignored.ico' },
    1006: { u: '$computer' },
    1007: { u: 'C:\\%DB2HOME%\\a%41#.exe', ico: 'D:\\%2546.ico,0' },
};
const iconCases = [
    { id: 1000, args: [], want: 'file:///cache/icon/5eed/K1||1000||C:/Windows/notepad~2Eexe|/' },
    { id: 1001, args: [], want: 'file:///cache/icon/5eed/K1||1001||D:/x~2Eexe|D:/icons/i~2Eico~2C2/' },
    { id: 1002, args: [], want: 'file:///cache/icon/5eed/K1||1002||URL:|/' },
    { id: 1003, args: [], want: 'file:///cache/icon/5eed/K1||1003||URL:|C:/p~2Epng~2C0/' },
    { id: 1004, args: [], want: 'file:///cache/icon/5eed/K1||1004||C:/it~27s~20~231/~22a~22~2Eexe|/' },
    { id: 1004, args: [false, false, false], want: 'file:///cache/icon/5eed/K1||1004||C:/it~27s~20~231/~22a~22~2Eexe|/' },
    { id: 1004, args: [false, false, true, true], want: String.raw`C:\it\'s %231\\"a\".exe|` },
    { id: 1004, args: [false, false, false, true], want: String.raw`C:\it's #1\"a".exe|` },
    { id: 1000, args: [false, true], want: 'file:///cache/icon/5eed/K1||0||C:/Windows/notepad~2Eexe|/' },
    { id: 1005, args: [], want: '' },
    { id: 1006, args: [], want: 'file:///cache/icon/5eed/K1||1006||~24computer|/' },
    // Every byte but letters, digits and "/:|-_" is "~" and two hex digits: the address holds
    // no "%", so the engine's one decoding, done by some builds, changes nothing in it.
    { id: 1007, args: [], want: 'file:///cache/icon/5eed/K1||1007||C:/~25DB2HOME~25/a~2541~23~2Eexe|D:/~252546~2Eico~2C0/' },
    { id: 1007, args: [false, false, false], want: 'file:///cache/icon/5eed/K1||1007||C:/~25DB2HOME~25/a~2541~23~2Eexe|D:/~252546~2Eico~2C0/' },
];

test('icon addresses', async () => {
    const store = { CI: 1001, DI: 1008, data: { 1000: { order: 0, name: 'g', item: {} } } };
    for (const [id, fields] of Object.entries(iconItems)) {
        store.data[1000].item[id] = Object.assign({ o: 0, oc: 0, ar: false, n: 'n' + id, p: '', d: '', pc: 0, t: '' }, fields);
    }
    const keys = {};
    for (const id of Object.keys(iconItems)) keys[id] = K;
    const { page } = await openPanel(browser.context, { jdb: store, cacheKey: JSON.stringify(keys) });
    for (const c of iconCases) {
        const got = await page.evaluate(([id, args]) => Fn.o.getItemIconPath.apply(null, ['1000', String(id)].concat(args)), [c.id, c.args]);
        assert.equal(got, c.want, 'item ' + c.id + ' ' + JSON.stringify(c.args));
    }
    // An item without a target shows the placeholder and requests nothing.
    assert.deepEqual(await page.$eval('.list-icon-item[data-id="1005"] i', (e) => e.getAttributeNames()), []);
    await page.close();
});

test('cache keys: made once, renewed on request, returned whole by getCacheKey', async () => {
    const { page } = await openPanel(browser.context, { jdb: makeStore(1, 2), cacheKey: '{"1000":"saved"}' });
    await page.clock.setFixedTime(START_TIME + 7000);
    const result = await page.evaluate(() => {
        var kept = Fn.c.MemoryCacheKey('1000');
        var made = Fn.c.MemoryCacheKey('1005');
        var again = Fn.c.MemoryCacheKey('1005');
        var address = Fn.o.getItemIconPath('1000', '1000', true);
        return [kept, made, again, address, JSON.parse(getCacheKey())];
    });
    const fresh = '1000' + (START_TIME + 7000);
    assert.deepEqual(result.slice(0, 3), ['saved', '1005' + (START_TIME + 7000), '1005' + (START_TIME + 7000)]);
    assert.ok(result[3].startsWith('file:///cache/icon/5eed/' + fresh + '||1000||'), result[3]);
    assert.deepEqual(result[4], { 1000: fresh, 1001: result[4]['1001'], 1005: '1005' + (START_TIME + 7000) });
    await page.close();
});

test('an unreadable cache-key reply gives an empty map', async () => {
    const { page } = await openPanel(browser.context, { cacheKey: 'not json' });
    assert.equal(await page.evaluate(() => getCacheKey()), '{}');
    await page.close();
});

test('a counter at the end of the safe integers makes no new id and says so', async () => {
    const full = makeStore(1, 1);
    full.DI = 9007199254740991;
    full.CI = 9007199254740990;
    const { page, dialogs, calls } = await openPanel(browser.context, { jdb: full });
    const ids = await page.evaluate(() => [Fn.h.addTabItem('g'), Fn.h.addIconItem({ n: 'x' }), Fn.h.addTabItem('h'), JDB.CI, JDB.DI]);
    assert.deepEqual(ids, ['9007199254740990', '', '', 9007199254740991, 9007199254740991]);
    // Nothing failed to save: the alert says that no more ids can be given.
    assert.deepEqual(dialogs, [IDS_USED_UP, IDS_USED_UP]);
    assert.equal((await calls()).filter((c) => c[0] === 'JDB' && c[1] === 'save').length, 1);
    await page.close();
});
