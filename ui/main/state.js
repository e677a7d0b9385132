/* Panel page: its state, the store `JDB` and its text form, the group and item lists with their
 * icon addresses and cache keys, the bridge to native code, applying the page configuration,
 * the menus, group operations, drag sorting and runs, the search, the dialogs, keyboard and
 * mouse input, the item tip and the new-version check.
 * Written as parts by concern in ui/main/, which tools/build.js joins in a fixed order, after
 * the parts both pages share (ui/shared/), into the one script the page loads; this first part
 * holds the page's global state, the small functions every part uses, the bridge and the texts.
 * The engine is an older Blink: ES5 only, and sorts break ties by numeric id because its sort
 * is not stable. Nothing from items, settings, the data file or a remote reply is put into the
 * page as markup: texts are escaped, icon addresses go in through attribute and style calls,
 * dialog fields get their values after the dialog is built. */

var cfg = {};
var JDB = defaultStore();
var cID = -1;
var itemIconSuffix = {};
// The stored data file failed its check and could not be moved aside: keep it on disk rather
// than save over it.
var jdbReadOnly = false;

var builtItems = [
    { l: 'shutdown', n: '\u5173\u673a', u: '$$shutdown' },
    { l: 'reboot', n: '\u91cd\u542f', u: '$$reboot' },
    { l: 'dormancy', n: '\u4f11\u7720', u: '$$dormancy' },
    { l: 'sleep', n: '\u7761\u7720', u: '$$sleep' },
    { l: 'cancellation', n: '\u6ce8\u9500', u: '$$cancellation' },
    { l: 'lockscreen', n: '\u9501\u5c4f', u: '$$lockscreen' },
    { l: 'closescreen', n: '\u5173\u95ed\u663e\u793a\u5668', u: '$$closescreen' },
    { l: 'disableCloseScreen', n: '\u7981\u6b62\u606f\u5c4f', u: '$$disableCloseScreen', t: '\u5c4f\u5e55\u5e38\u4eae\uff0c\u963b\u6b62\u663e\u793a\u5668\u606f\u5c4f' },
    { l: 'enableCloseScreen', n: '\u5141\u8bb8\u606f\u5c4f', u: '$$enableCloseScreen', t: '\u5173\u95ed\u5c4f\u5e55\u5e38\u4eae\uff0c\u5141\u8bb8\u663e\u793a\u5668\u606f\u5c4f' },
    { l: 'volumeUp', n: '\u97f3\u91cf+', u: '$$volumeUp' },
    { l: 'volumeDown', n: '\u97f3\u91cf-', u: '$$volumeDown' },
    { l: 'volumeMute', n: '\u9759\u97f3', u: '$$volumeMute' },
    { l: 'mediaLast', n: '\u4e0a\u4e00\u9996', u: '$$mediaLast' },
    { l: 'mediaPlay', n: '\u64ad\u653e\u6682\u505c', u: '$$mediaPlay' },
    { l: 'mediaNext', n: '\u4e0b\u4e00\u9996', u: '$$mediaNext' },
    { l: 'computer', n: '\u6b64\u7535\u8111', u: '$computer' },
    { l: 'recycle', n: '\u56de\u6536\u7ad9', u: '$recycle' },
    { l: 'controls', n: '\u63a7\u5236\u9762\u677f', u: '$controls' },
    { l: 'connections', n: '\u7f51\u7edc\u8fde\u63a5', u: '$connections' },
    { l: 'network', n: '\u7f51\u7edc', u: '$network' },
    { l: 'printers', n: '\u6253\u5370\u673a', u: '$printers' },
    { l: 'startup', n: '\u542f\u52a8\u76ee\u5f55', u: '$startup' },
    { l: 'altstartup', n: '\u7cfb\u7edf\u542f\u52a8\u76ee\u5f55', u: '$altstartup' },
    { l: 'ComSpec', n: '\u547d\u4ee4\u63d0\u793a\u7b26', u: '%ComSpec%', d: '%HOMEDRIVE%%HOMEPATH%' },
    { l: 'calc', n: '\u8ba1\u7b97\u5668', u: '%windir%/System32/calc.exe' },
    { l: 'mspaint', n: '\u753b\u677f', u: '%windir%/System32/mspaint.exe' },
    { l: 'notepad', n: '\u8bb0\u4e8b\u672c', u: '%windir%/System32/notepad.exe' },
    { n: 'hosts', u: '%windir%/System32/notepad.exe', p: '%windir%/system32/drivers/etc/hosts' },
    { l: 'mstsc', n: '\u8fdc\u7a0b\u684c\u9762\u8fde\u63a5', u: '%windir%/System32/mstsc.exe' },
    { l: 'SndVol', n: '\u97f3\u91cf\u5408\u6210\u5668', u: '%windir%/System32/SndVol.exe', p: '-m 50726205' },
    { l: 'regedit', n: '\u6ce8\u518c\u8868\u7f16\u8f91\u5668', u: '%windir%/regedit.exe' },
    { l: 'gpedit', n: '\u7ec4\u7b56\u7565', u: '%windir%/System32/gpedit.msc' },
    { l: 'services', n: '\u670d\u52a1', u: '%windir%/System32/services.msc', d: '%HOMEDRIVE%%HOMEPATH%' },
    { l: 'perfmon', n: '\u8d44\u6e90\u76d1\u89c6\u5668', u: '%windir%/System32/perfmon.exe', p: '/res' },
    { l: 'compmgmt', n: '\u8ba1\u7b97\u673a\u7ba1\u7406', u: '%windir%/System32/compmgmt.msc', p: '/s', d: '%HOMEDRIVE%%HOMEPATH%' }
];

var soListPreset = [
    { key: 'bd', action: '@baidu', name: 'BaiDu', encode: true, url: 'https://www.baidu.com/s?wd=%s' },
    { key: 'b', action: '@bing', name: 'Bing', encode: true, url: 'https://www.bing.com/search?q=%s' },
    { key: 'g', action: '@google', name: 'Google', encode: true, url: 'https://www.google.com/search?q=%s' },
    { key: 'd', action: '@duckduckgo', name: 'DuckDuckGo', encode: true, url: 'https://duckduckgo.com/?q=%s' }
];
var soList = [];
var rTime = { bodyDisplay: 0, tabHover: 0, itemTip: 0 };
var sortableLeftStart = false;
var sortableRightStart = false;

var svg = {
    search: svgIcon('search', '<path d="M16.5 6a5.5 5.5 0 1 0 0 11a5.5 5.5 0 1 0 0-11zm0 1.4a4.1 4.1 0 1 1 0 8.2a4.1 4.1 0 1 1 0-8.2z"/>' +
        '<path d="M19.9 16.4l1-1l4.6 4.6l-1 1z"/>'),
    menu: svgIcon('menu', '<path d="M12 8h12v1.4H12zM12 12.3h12v1.4H12zM12 16.6h12v1.4H12z"/>'),
    mini: svgIcon('mini', '<path d="M12 12.3h12v1.4H12z"/>'),
    close: svgIcon('close', '<path d="M13.5 8.5l1-1l3.5 3.5l3.5-3.5l1 1l-3.5 3.5l3.5 3.5l-1 1l-3.5-3.5l-3.5 3.5l-1-1l3.5-3.5z"/>')
};
var buttonIcons = { '1001': svg.menu, '1002': svg.mini, '1003': svg.close, '1004': svg.search };

var Fn = { h: {}, part: {}, o: {}, c: {} };

// ---- small page functions ----

function jsonEscape(text) {
    return String(text).replace(/(['"])/g, '\\$1');
}

// "%" first, so that decoding the address gives back exactly the text.
function enUri(text) {
    return String(text).replace(/%/g, '%25').replace(/#/g, '%23');
}

// A text as the page's own addresses carry it (icons, local pictures): every character but
// letters, digits, "/", ":", "|", "-" and "_" as "~" and the two hex digits of each of its
// UTF-8 bytes. With no "%" in it the address reads the same whether or not the engine decodes
// its escapes once before the program sees it.
function addressText(text) {
    var escaped;
    try {
        escaped = encodeURIComponent(String(text));
    } catch (e) {
        escaped = encodeURIComponent(String(text).replace(/[\uD800-\uDFFF]/g, '\uFFFD'));
    }
    return escaped.replace(/[!'()*.~]/g, function (c) {
        return '%' + c.charCodeAt(0).toString(16).toUpperCase();
    }).replace(/%2F/g, '/').replace(/%3A/g, ':').replace(/%7C/g, '|').replace(/%/g, '~');
}

function isLocalPath(text) {
    var head = String(text).substr(0, 3).toLowerCase();
    return /^[a-z]:[\/|\\]/.test(head) || /^[%$]/.test(head) || /[.\\]/.test(head);
}

function isDebug() {
    return typeof Debug === 'function';
}

// ---- bridge ----

function sendMsg(category, command, a, b, c, d) {
    if (typeof sendMessage !== 'function') {
        if (window.console) {
            console.log(category, command, a, b, c, d);
        }
        return '';
    }
    return sendMessage(category, command, a, b, c, d);
}

// ---- texts ----

function T(group, key) {
    var text = langText(group, key);
    return text === undefined ? '' : text;
}

// The placeholder format replaces with String.replace and a text, which reads "$&", "$1" and
// "$$" in the values as patterns: a doubled "$" keeps them literal.
function formatText(template, values) {
    var safe = {};
    for (var key in values) {
        safe[key] = String(values[key]).replace(/\$/g, '$$$$');
    }
    return $.zui.formatString(String(template), safe);
}

// Ids are decimal texts: only these reach selectors and the texts native code runs.
function isDecimalId(value) {
    return /^[0-9]+$/.test(String(value));
}

function itemOf(cid, id) {
    var group = JDB.data[cid];
    return group && isPlainObject(group.item) && group.item.hasOwnProperty(id) ? group.item[id] : null;
}

function textOf(value) {
    return value === undefined || value === null ? '' : String(value);
}

// Ids of a group or item map in ascending numeric order (the engine lists small integer keys
// in that order already; larger ones would come in insertion order).
function ascIds(map) {
    var ids = [];
    var sorted = true;
    for (var id in map) {
        if (ids.length && Number(id) < Number(ids[ids.length - 1])) {
            sorted = false;
        }
        ids.push(id);
    }
    if (!sorted) {
        ids.sort(function (a, b) {
            return a - b;
        });
    }
    return ids;
}

function entryOf(cid, id) {
    if (!isDecimalId(cid) || !isDecimalId(id)) {
        return $();
    }
    return $('#listIcon .list-icon-item[data-cid="' + cid + '"][data-id="' + id + '"]');
}

function tabOf(cid) {
    return isDecimalId(cid) ? $('#listTab .list-tab-item[data-id="' + cid + '"]') : $();
}
