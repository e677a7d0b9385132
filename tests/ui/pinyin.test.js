'use strict';
// The pinyin dictionary script as the page gets it: readings, combinations and their cap; in the
// panel, read on its first need.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { OUT } = require('./harness-paths');
const { launch, openPanel } = require('./harness');
const { store } = require('./panel-helpers');

const script = fs.readFileSync(path.join(OUT, 'js', 'pinyin-dict.js'), 'utf8');
const context = vm.createContext({});
vm.runInContext(script, context);
const pinyinDict = vm.runInContext('pinyinDict', context);
// Arrays made in the script's context compare by value after copying.
const plain = (value) => (Array.isArray(value) ? Array.from(value) : value);

const cases = [
    // text, first letters with polyphones, full readings with polyphones
    ['\u8bb0\u4e8b\u672c', ['JSB'], ['jishiben']],
    ['\u94f6\u884c', ['YX', 'YH'], ['yinxing', 'yinhang', 'yinheng']],
    ['\u7eff\u5973', ['LN', 'LR'], ['lvnv', 'lvru', 'lunv', 'luru']],
    ['\u55ef', ['N'], ['ng']],
    ['a1 \u8bb0', ['a1 J'], ['a1 ji']],
    ['', [''], ['']],
];

for (const [text, letters, full] of cases) {
    test('readings of ' + JSON.stringify(text), () => {
        assert.deepEqual(plain(pinyinDict.getFirstLetter(text, true)), letters);
        assert.deepEqual(plain(pinyinDict.getPinyin(text, '', false, true)), full);
        assert.equal(pinyinDict.getFirstLetter(text, false), letters[0]);
        assert.equal(pinyinDict.getPinyin(text, '', false, false), full[0]);
    });
}

test('the splitter goes between the readings', () => {
    assert.equal(pinyinDict.getPinyin('\u8bb0\u4e8b\u672c', ' ', false, false), 'ji shi ben');
});

test('a long polyphonic text is capped at 256 forms, later characters taking their first reading', () => {
    const text = '\u884c'.repeat(20);
    const forms = plain(pinyinDict.getPinyin(text, '', false, true));
    assert.equal(forms.length, 243);
    assert.equal(new Set(forms).size, forms.length);
    assert.ok(forms.every((f) => f.endsWith('xing'.repeat(15))));
    assert.equal(plain(pinyinDict.getFirstLetter(text, true)).length, 256);
});

test('the table covers U+4E00 to U+9FA5 in ASCII', () => {
    assert.equal(script.search(/[^\x00-\x7f]/), -1);
    assert.equal(pinyinDict.getPinyin('\u4e00\u9f99', '', false, false), 'yilong');
    assert.equal(pinyinDict.getPinyin('\u9fa6', '', false, false), '\u9fa6');
});

test('the panel reads the dictionary when a search first needs it: typed right after start, pinyin finds its items', async () => {
    const browser = await launch();
    try {
        const jdb = store({ 1000: { name: 'G', items: { 1000: { n: '\u8bb0\u4e8b\u672c', u: 'C:\\a.exe' }, 1001: { n: '\u94f6\u884c', u: 'C:\\b.exe' } } } });
        const panel = await openPanel(browser.context, { jdb, config: { searchCondFirstLetter: true, searchCondPinyin: true },
            libraryRuns: true });
        assert.equal((await panel.libraryRuns()).pinyinLibrary || 0, 0, 'not read at start');
        const found = await panel.page.evaluate((queries) => queries.map((q) => {
            Fn.menu.top.searchShow();
            $('#searchInput').val(q).trigger('input');
            return Array.prototype.map.call(document.querySelectorAll('#listIconSearch .list-icon-item[data-id]'), (e) => e.getAttribute('data-id'));
        }), ['jsb', 'yinhang', 'YH', 'jishiben']);
        assert.deepEqual(found, [['1000'], ['1001'], ['1001'], ['1000']]);
        assert.equal((await panel.libraryRuns()).pinyinLibrary, 1, 'read once, by the first search');
        const inPage = await panel.page.evaluate((texts) => texts.map((t) => [pinyinDict.getFirstLetter(t, true), pinyinDict.getPinyin(t, '', false, true)]),
            cases.map((c) => c[0]));
        assert.deepEqual(inPage, cases.map((c) => [c[1], c[2]]));
        await panel.page.close();
    } finally {
        await browser.close();
    }
});
