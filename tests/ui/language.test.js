'use strict';
// The language tables: the same keys in the same order in both languages, every placeholder in
// both, every text encodable in code page 936, and the embedded forms decoding back to the sources.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { UI, OUT } = require('./harness-paths');

const LANGS = ['zh-CN', 'zh-TW'];
const source = (lang) => fs.readFileSync(path.join(UI, 'language', lang + '.json'), 'utf8');
const tables = Object.fromEntries(LANGS.map((lang) => [lang, JSON.parse(source(lang))]));

// Every text with its dotted key; array rows as "[n]".
function texts(value, prefix = '', out = []) {
    if (typeof value === 'string') {
        out.push([prefix, value]);
    } else {
        for (const [k, v] of Object.entries(value)) {
            texts(v, prefix + (Array.isArray(value) ? '[' + k + ']' : (prefix ? '.' : '') + k), out);
        }
    }
    return out;
}

const placeholders = (text) => (text.match(/\{[A-Za-z0-9_]+\}/g) || []).sort();

test('both tables have the sections exe, main and set with the same keys in the same order', () => {
    assert.deepEqual(Object.keys(tables['zh-CN']), ['exe', 'main', 'set']);
    assert.deepEqual(texts(tables['zh-TW']).map((t) => t[0]), texts(tables['zh-CN']).map((t) => t[0]));
});

const groupSizes = [
    ['main', { menu: 28, modal: 26, btn: 2, tips: 13, tipTool: 9, builtItems: 34 }],
    ['exe', { menu: 13, tips: 17, filter: 2 }],
];
for (const [section, sizes] of groupSizes) {
    test('section ' + section + ' has its groups and key counts', () => {
        for (const lang of LANGS) {
            const got = Object.fromEntries(Object.entries(tables[lang][section]).map(([g, v]) => [g, Object.keys(v).length]));
            assert.deepEqual(got, sizes, lang);
        }
    });
}

test('section set has 103 texts and 22 help rows', () => {
    for (const lang of LANGS) {
        const set = tables[lang].set;
        assert.equal(Object.keys(set).filter((k) => k !== 'helpAry').length, 103, lang);
        assert.equal(set.helpAry.length, 22, lang);
        for (const row of set.helpAry) assert.deepEqual(Object.keys(row), ['a', 'b']);
    }
});

const expectedPlaceholders = [
    ['exe', 'tips.lnkRemarks', ['{name}']],
    ['exe', 'tips.exitBtn', ['{name}']],
    ['main', 'modal.edit', ['{id}']],
    ['main', 'tips.delCategory', ['{name}']],
    ['main', 'tips.delItemAll', ['{name}']],
    ['main', 'tips.delItem', ['{name}']],
    ['main', 'tips.jdbKept', ['{path}']],
    ['main', 'tipTool.startupParameter', ['{p}']],
    ['main', 'tipTool.hotKeys', ['{key}']],
    ['main', 'tipTool.processPriority', ['{level}']],
];

test('every placeholder stands in both languages and nowhere else', () => {
    const cn = texts(tables['zh-CN']);
    const tw = new Map(texts(tables['zh-TW']));
    const found = [];
    for (const [key, text] of cn) {
        assert.deepEqual(placeholders(tw.get(key)), placeholders(text), key);
        if (placeholders(text).length) found.push(key);
    }
    assert.deepEqual(found, expectedPlaceholders.map(([s, k]) => s + '.' + k));
    for (const [section, key, names] of expectedPlaceholders) {
        const text = key.split('.').reduce((v, k) => v[k], tables['zh-CN'][section]);
        assert.deepEqual(placeholders(text), names, key);
    }
});

test('every text is encodable in code page 936 and the embedded tables decode to their sources', () => {
    const { encode936 } = require(path.join(UI, 'tools', 'build.js'));
    for (const lang of LANGS) {
        for (const [key, text] of texts(tables[lang])) {
            assert.doesNotThrow(() => encode936(text, key), lang + ' ' + key);
        }
        const embedded = fs.readFileSync(path.join(OUT, 'language', lang + '.json'));
        assert.equal(new TextDecoder('gbk', { fatal: true }).decode(embedded), source(lang), lang);
    }
    const page = fs.readFileSync(path.join(OUT, 'index.html'));
    const { withPagePolicy } = require(path.join(UI, 'tools', 'page-policy.js'));
    assert.equal(new TextDecoder('gbk', { fatal: true }).decode(page),
        withPagePolicy(fs.readFileSync(path.join(UI, 'index.html'), 'utf8'), 'index.html'));
});

test('a character outside code page 936 fails the encoding', () => {
    const { encode936 } = require(path.join(UI, 'tools', 'build.js'));
    assert.throws(() => encode936('ok\n\u{1F600}', 'x'), /x: not encodable in code page 936 at line 2/);
});
