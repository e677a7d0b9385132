'use strict';
// The pinyin dictionary script as the page gets it: readings, combinations and their cap.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { OUT } = require('./harness-paths');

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
