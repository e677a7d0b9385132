'use strict';
// Item and group names for the fixtures: Chinese ones made the same way on every run, and
// hostile ones.
const WORDS = ['\u8bb0\u4e8b\u672c', '\u8ba1\u7b97\u5668', '\u753b\u56fe', '\u6d4f\u89c8\u5668', '\u97f3\u4e50', '\u89c6\u9891',
    '\u4e0b\u8f7d', '\u90ae\u4ef6', '\u65e5\u5386', '\u5730\u56fe', '\u5929\u6c14', '\u76f8\u673a', '\u7ffb\u8bd1', '\u8bcd\u5178',
    '\u538b\u7f29', '\u7ec8\u7aef', '\u6570\u636e\u5e93', '\u865a\u62df\u673a', '\u8f93\u5165\u6cd5', '\u8868\u683c', '\u6587\u6863',
    '\u9605\u8bfb\u5668', '\u622a\u56fe', '\u5f55\u97f3', '\u76d1\u89c6\u5668', '\u7f16\u8f91\u5668', '\u64ad\u653e\u5668',
    '\u4f1a\u8bae', '\u94f6\u884c', '\u957f\u6c5f', '\u91cd\u5e86', '\u4e50\u56ed', '\u5b89\u5168\u4e2d\u5fc3', '\u7f51\u76d8'];
const PREFIXES = ['', '\u65b0', '\u5feb\u901f', '\u4e2a\u4eba', '\u8fdc\u7a0b', '\u5728\u7ebf', '\u672c\u5730'];
const GROUPS = ['\u5e38\u7528', '\u5de5\u5177', '\u529e\u516c', '\u5a31\u4e50', '\u5f00\u53d1', '\u7cfb\u7edf', '\u7f51\u7edc',
    '\u8bbe\u8ba1', '\u5b66\u4e60', '\u6e38\u620f'];

function chineseName(n) {
    return PREFIXES[(n * 3) % PREFIXES.length] + WORDS[n % WORDS.length] + (n % 3 === 0 ? WORDS[(n * 5 + 3) % WORDS.length] : '');
}

function groupName(n) {
    return GROUPS[n % GROUPS.length] + (n >= GROUPS.length ? Math.floor(n / GROUPS.length) + 1 : '');
}

// Names that try to become markup, script, attributes, replacement patterns or the dialog
// builder's placeholders: each must show as it stands.
const hostileNames = [
    '<b>bold</b>',
    '<img src=x onerror="window.hit=1">',
    '"double" quotes',
    'it\'s single',
    'a & b &amp; c',
    '$& $1 $$ $\' $`',
    '" onmouseover="window.hit=1',
    '</p><p>',
    '{rand}',
    '{RAND}{name}{id}',
];

module.exports = { chineseName, groupName, hostileNames };
