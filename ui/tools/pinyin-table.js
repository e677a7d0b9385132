'use strict';
// Builds the page's per-character reading table from pinyin-pro: every reading of every
// character from U+4E00 to U+9FA5, toneless, "v" for the umlaut vowel, as ES5 ASCII text.
const { pinyin } = require('pinyin-pro');

const FIRST = 0x4e00;
const LAST = 0x9fa5;
// 64 digits that need no escaping inside a JavaScript string.
const DIGITS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_';

function readingsOf(ch) {
    const found = pinyin(ch, { toneType: 'none', type: 'array', multiple: true, v: true });
    const out = [];
    for (const r of found) {
        // The one non-ASCII toneless reading left is the bare circumflex e.
        const ascii = r.replace(/\u00ea/g, 'e');
        if (ascii === ch || !/^[a-z]+$/.test(ascii)) continue;
        if (out.indexOf(ascii) < 0) out.push(ascii);
    }
    return out;
}

function digits(n, width) {
    let s = '';
    for (let i = 0; i < width; i++) {
        s = DIGITS[n % 64] + s;
        n = Math.floor(n / 64);
    }
    return s;
}

// Returns the table script: pinyinTable.syllables (index 0 unused), .first (two digits per
// character: its first reading), .more ("ooo" character offset + two digits per further reading,
// records joined by ",").
function buildPinyinTable() {
    const perChar = [];
    const syllables = new Set();
    for (let c = FIRST; c <= LAST; c++) {
        const r = readingsOf(String.fromCharCode(c));
        perChar.push(r);
        r.forEach((s) => syllables.add(s));
    }
    const list = [''].concat([...syllables].sort());
    if (list.length > 64 * 64) throw new Error('too many syllables for two digits');
    const index = new Map(list.map((s, i) => [s, i]));
    let first = '';
    const more = [];
    perChar.forEach((r, offset) => {
        first += digits(r.length ? index.get(r[0]) : 0, 2);
        if (r.length > 1) more.push(digits(offset, 3) + r.slice(1).map((s) => digits(index.get(s), 2)).join(''));
    });
    const text = 'var pinyinTable = {\n' +
        '    digits: "' + DIGITS + '",\n' +
        '    base: ' + FIRST + ',\n' +
        '    last: ' + LAST + ',\n' +
        '    syllables: "' + list.join(',') + '".split(","),\n' +
        '    first: "' + first + '",\n' +
        '    more: "' + more.join(',') + '"\n' +
        '};\n';
    return { text, characters: perChar.length, polyphonic: more.length, syllables: list.length - 1 };
}

module.exports = { buildPinyinTable };
