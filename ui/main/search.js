// The search: the calculator, the search engines, matching items (by pinyin too), the result
// rows made as they come into view, and running a row.

Fn.search = {};

// The calculator: decimal numbers, parentheses, unary + and -, and + - * / % with the usual
// precedence. Our own small parser: the typed text is never run as script.
function calcValue(text) {
    var src = String(text);
    var pos = 0;
    var NUMBER = /(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+\-]?[0-9]+)?/g;
    function peek() {
        while (pos < src.length && ' \t\r\n'.indexOf(src.charAt(pos)) >= 0) {
            pos++;
        }
        return src.charAt(pos);
    }
    function fail() {
        throw new Error('not arithmetic');
    }
    function primary() {
        var c = peek();
        if (c === '(') {
            pos++;
            var inner = sum();
            if (peek() !== ')') {
                fail();
            }
            pos++;
            return inner;
        }
        NUMBER.lastIndex = pos;
        var m = NUMBER.exec(src);
        if (!m || m.index !== pos) {
            fail();
        }
        pos += m[0].length;
        return parseFloat(m[0]);
    }
    function unary() {
        var c = peek();
        if (c === '+' || c === '-') {
            pos++;
            var v = unary();
            return c === '-' ? -v : v;
        }
        return primary();
    }
    function product() {
        var v = unary();
        for (;;) {
            var c = peek();
            if (c !== '*' && c !== '/' && c !== '%') {
                return v;
            }
            pos++;
            var r = unary();
            v = c === '*' ? v * r : c === '/' ? v / r : v % r;
        }
    }
    function sum() {
        var v = product();
        for (;;) {
            var c = peek();
            if (c !== '+' && c !== '-') {
                return v;
            }
            pos++;
            var r = product();
            v = c === '+' ? v + r : v - r;
        }
    }
    try {
        if (peek() === '') {
            return '';
        }
        var value = sum();
        return peek() === '' ? String(value) : '';
    } catch (e) {
        return '';
    }
}

Fn.search.tool = [
    { key: 'calc', name: 'Calc', action: 'copy', fn: function (mode, text) {
        return calcValue(text);
    } }
];

function engineAction(engine) {
    return engine.action ? String(engine.action) : textOf(engine.key) + textOf(engine.name);
}

// Lone surrogates cannot be URI-encoded; they carry nothing a run could use.
function uriSafe(text) {
    return String(text).replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|([^\uD800-\uDBFF]|^)[\uDC00-\uDFFF]/g, '$1');
}

function escapeRegExp(text) {
    return String(text).replace(/[\\^$.*+?()[\]{}|\/-]/g, '\\$&');
}

// Longer typed patterns are matched as plain text, so a typed pattern stays cheap to run.
var SEARCH_PATTERN_MAX = 100;

function searchPattern(text) {
    if (text.length > SEARCH_PATTERN_MAX) {
        return null;
    }
    try {
        return new RegExp(text, 'i');
    } catch (e) {
        return null;
    }
}

var HAN_CHARS = /[\u4e00-\u9fa5]/g;

Fn.o.getPinYin = function (text, firstLetters) {
    var han = String(text).match(HAN_CHARS);
    if (!han) {
        return [];
    }
    var joined = han.join('');
    return firstLetters ? pinyinDict.getFirstLetter(joined, true) : pinyinDict.getPinyin(joined, '', false, true);
};

// The search asks whether one of a text's pinyin forms contains the query. It walks the
// readings of each character instead of listing every combination, which gives the same answer
// without the combinations' growth, so a long polyphonic text stays cheap.
// The readings of the text's Chinese characters in order ({ letters, full } each); a character
// without a reading stands for itself. Null when the text has none.
function hanReadings(text) {
    var out = null;
    for (var i = 0; i < text.length; i++) {
        var code = text.charCodeAt(i);
        if (code < 0x4e00 || code > 0x9fa5) {
            continue;
        }
        var r = pinyinDict.readingsOf(code);
        if (!r) {
            var self = [text.charAt(i)];
            r = { letters: self, full: self };
        }
        (out = out || []).push(r);
    }
    return out;
}

// Each character gives one letter: the query must take one of each character's letters in turn.
function lettersContain(readings, q) {
    for (var k = 0; k + q.length <= readings.length; k++) {
        var j = 0;
        while (j < q.length && readings[k + j].letters.indexOf(q.charAt(j)) >= 0) {
            j++;
        }
        if (j === q.length) {
            return true;
        }
    }
    return false;
}

// Full readings: the query starts inside one reading and runs on through whole readings of the
// following characters, ending inside the last one.
function readingsContain(readings, q) {
    var n = readings.length;
    var m = q.length;
    var tried = null;
    function onward(i, j) {
        if (i === n) {
            return false;
        }
        tried = tried || {};
        var key = i * (m + 1) + j;
        if (tried[key]) {
            return false;
        }
        tried[key] = true;
        var list = readings[i].full;
        for (var c = 0; c < list.length; c++) {
            var r = list[c];
            // Cheap first: a reading must begin with the query's next character.
            if (r.charCodeAt(0) !== q.charCodeAt(j)) {
                continue;
            }
            if (r.length >= m - j) {
                if (r.substr(0, m - j) === q.substr(j)) {
                    return true;
                }
            } else if (q.substr(j, r.length) === r && onward(i + 1, j + r.length)) {
                return true;
            }
        }
        return false;
    }
    for (var k = 0; k < n; k++) {
        var list = readings[k].full;
        for (var c = 0; c < list.length; c++) {
            var r = list[c];
            if (r.indexOf(q) >= 0) {
                return true;
            }
            for (var o = Math.max(0, r.length - m + 1); o < r.length; o++) {
                if (r.charCodeAt(o) !== q.charCodeAt(0)) {
                    continue;
                }
                var tail = r.substr(o);
                if (tail.length < m && q.substr(0, tail.length) === tail && onward(k + 1, tail.length)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The search index: for each text the search compares, what a keystroke needs of it, made once
// per text: its upper-case form, its readings, and, unless its polyphones make more than
// SEARCH_FORMS_MAX of them, its pinyin forms joined by a line break, which no form holds, so a
// keystroke is a few plain searches. The items' texts are indexed a while after start and again
// after each change of the settings, in slices between the page's other work, and whatever is
// left when the search opens; a text an edit brings later is indexed when first met.
var SEARCH_FORMS_MAX = 64;
var FORM_SEPARATOR = '\n';
var searchIndex = Object.create(null);

// The forms of one kind ('letters' or 'full') joined, or null when there are too many.
function joinedForms(readings, kind) {
    var forms = [''];
    for (var i = 0; i < readings.length; i++) {
        var list = readings[i][kind];
        if (forms.length * list.length > SEARCH_FORMS_MAX) {
            return null;
        }
        var next = [];
        for (var f = 0; f < forms.length; f++) {
            for (var c = 0; c < list.length; c++) {
                next.push(forms[f] + list[c]);
            }
        }
        forms = next;
    }
    return forms.join(FORM_SEPARATOR);
}

function indexEntry(text) {
    var readings = hanReadings(text);
    return {
        text: text,
        upper: text.toUpperCase(),
        readings: readings,
        letters: readings && joinedForms(readings, 'letters'),
        full: readings && joinedForms(readings, 'full'),
        plain: '',
        plainKinds: -1
    };
}

function searchEntry(text) {
    var entry = searchIndex[text];
    if (!entry) {
        entry = searchIndex[text] = indexEntry(text);
    }
    return entry;
}

// The members of an item the search compares now, as places in SEARCH_MEMBERS: its name and,
// as the settings ask, its path and remark.
var SEARCH_MEMBERS = ['n', 'u', 't'];

function searchMembers() {
    var members = [0];
    if (cfg.searchPath === true) {
        members.push(1);
    }
    if (cfg.searchRemark === true) {
        members.push(2);
    }
    return members;
}

// ---- the items in the order of the rows ----
// Every item of the store as the rows list them (groups, then their items, by ascending id),
// each with the index entries of the members it was compared by, so that a keystroke reads one
// list instead of the groups' maps. Every change of the groups and items, and of an item's
// members, reaches them through the store's `data` member: the page's edits find what they
// change through it and end in a save, which reads it, and so do the items a drop adds and
// script run in the page. So that member is watched: whatever reads it but the search marks
// the list stale, and the next keystroke walks the store again and reads every member anew.
var searchItems = { store: null, data: null, stale: true, list: [], plains: null };
// The search's own reads of the store change nothing.
var searchReading = false;
// What an item's member is taken to be before it was first read: no member value is this.
var UNREAD = {};

// Makes the store's `data` an accessor that marks the list stale; answers a reader of the
// member that marks nothing.
function watchStore(store) {
    var data = store.data;
    Object.defineProperty(store, 'data', {
        configurable: true,
        enumerable: true,
        get: function () {
            if (!searchReading) {
                searchItems.stale = true;
            }
            return data;
        },
        set: function (value) {
            searchItems.stale = true;
            data = value;
        }
    });
    return function () {
        return data;
    };
}

function itemRecord(cid, id, item) {
    return { cid: cid, id: id, c: Number(cid), i: Number(id), item: item, group: null,
        raws: [UNREAD, UNREAD, UNREAD], entries: [null, null, null] };
}

function isObject(value) {
    return value !== null && typeof value === 'object';
}

// The records of the store's items in row order; a record of the last walk is kept, with what
// it has indexed, while its item stays where it was.
function walkItems(data, old) {
    var list = [];
    var o = 0;
    var groups = ascIds(data);
    for (var g = 0; g < groups.length; g++) {
        var cid = groups[g];
        var group = data[cid];
        var items = isObject(group) ? group.item : null;
        var ids = ascIds(items);
        var c = Number(cid);
        for (var n = 0; n < ids.length; n++) {
            var id = ids[n];
            var item = items[id];
            if (!isObject(item)) {
                continue;
            }
            var record = old[o];
            if (record !== undefined && record.item === item && record.id === id && record.cid === cid) {
                o++;
            } else {
                var i = Number(id);
                while (o < old.length && (old[o].c < c || (old[o].c === c && old[o].i < i))) {
                    o++;
                }
                record = o < old.length && old[o].item === item && old[o].id === id && old[o].cid === cid ? old[o++] : itemRecord(cid, id, item);
            }
            record.group = group;
            list.push(record);
        }
    }
    return list;
}

// The records of the store as it is now.
function searchItemsNow() {
    var s = searchItems;
    if (s.store !== JDB) {
        s.store = JDB;
        s.data = watchStore(JDB);
        s.stale = true;
    }
    if (s.stale) {
        s.stale = false;
        s.list = walkItems(s.data(), s.list);
        s.plains = null;
    }
    return s.list;
}

// For a plain query, each record's plain forms of the members compared now, joined by the line
// break that no plain query holds, so that one search of the text answers for all of them; and
// whether one of them has more pinyin forms than were joined, which the walk of its readings
// answers. Made anew for new records or settings, reading every member as it is then.
function searchPlains(query) {
    var s = searchItems;
    if (s.plains !== null && s.plains.key === query.key) {
        return s.plains;
    }
    var texts = [];
    var walks = [];
    for (var r = 0; r < s.list.length; r++) {
        var text = null;
        var walk = false;
        for (var k = 0; k < query.members.length; k++) {
            var entry = memberEntry(s.list[r], query.members[k]);
            if (entry !== null) {
                var plain = plainForms(entry, query);
                text = text === null ? plain : text + FORM_SEPARATOR + plain;
                walk = walk || (entry.readings !== null && ((query.letters && entry.letters === null) || (query.pinyin && entry.full === null)));
            }
        }
        texts.push(text === null ? '' : text);
        walks.push(walk);
    }
    s.plains = { key: query.key, texts: texts, walks: walks };
    return s.plains;
}

// The records of the items that match, in row order.
function matchingRecords(query) {
    var records = searchItemsNow();
    var found = [];
    var r;
    if (query.plain && !query.patternAdds) {
        var plains = searchPlains(query);
        var texts = plains.texts;
        var walks = plains.walks;
        var q = query.upper;
        for (r = 0; r < records.length; r++) {
            if (texts[r].indexOf(q) >= 0 || (walks[r] && recordMatches(records[r], query))) {
                found.push(records[r]);
            }
        }
    } else {
        for (r = 0; r < records.length; r++) {
            if (recordMatches(records[r], query)) {
                found.push(records[r]);
            }
        }
    }
    return found;
}

// The index entry of the item's member as it reads now; null for an empty one.
function memberEntry(record, m) {
    var raw = record.item[SEARCH_MEMBERS[m]];
    if (raw !== record.raws[m]) {
        var text = textOf(raw);
        record.raws[m] = raw;
        record.entries[m] = text === '' ? null : searchEntry(text);
    }
    return record.entries[m];
}

// ---- indexing ahead ----
// Indexes every item's compared members with their plain forms for the settings now; what no
// item shows any longer is let go when a whole pass ends. A pass is a job, done in slices of
// SEARCH_SLICE_MS between the page's other work, and begun anew when the items or the settings
// it indexes for change under it. It begins SEARCH_AHEAD_MS after the panel's sheet is in, well
// after the start has drawn the panel and asked for its icons, and reads the pinyin dictionary
// then rather than at the start.
var SEARCH_AHEAD_MS = 10000;
var SEARCH_SLICE_MS = 8;
var searchAhead = { job: null, timer: 0 };

// Works on the pass for `ms` at most (Infinity: to its end); answers whether it has ended.
function indexAhead(ms) {
    var list = searchItemsNow();
    var query = searchQuery('');
    var job = searchAhead.job;
    if (!job || job.list !== list || job.key !== query.key) {
        job = searchAhead.job = { list: list, key: query.key, at: 0, index: Object.create(null), done: false };
    }
    var until = new Date().getTime() + ms;
    while (job.at < list.length) {
        var record = list[job.at++];
        for (var k = 0; k < query.members.length; k++) {
            var entry = memberEntry(record, query.members[k]);
            if (entry !== null) {
                job.index[entry.text] = entry;
                plainForms(entry, query);
            }
        }
        if ((job.at & 127) === 0 && new Date().getTime() >= until) {
            return false;
        }
    }
    if (!job.done) {
        job.done = true;
        searchIndex = job.index;
    }
    searchPlains(query);
    return true;
}

// Works on the pass a slice at a time from SEARCH_AHEAD_MS from now; a pass under way waits as
// long again.
function indexAheadLater() {
    clearTimeout(searchAhead.timer);
    searchAhead.timer = setTimeout(function slice() {
        if (!indexAhead(SEARCH_SLICE_MS)) {
            searchAhead.timer = setTimeout(slice, 0);
        }
    }, SEARCH_AHEAD_MS);
}

// One kind of pinyin form contains the query: a search of the joined forms, or, where they were
// too many to join or the query holds their separator, the walk of the readings.
function formsContain(entry, kind, q, walk) {
    var joined = entry[kind];
    if (joined !== null && q.indexOf(FORM_SEPARATOR) < 0) {
        return joined.indexOf(q) >= 0;
    }
    return walk(entry.readings, q);
}

// Whether every character of the text is an ASCII one that `ascii` matches or has no case, as
// Chinese characters and their signs have none; half of a pair of units counts as cased, as the
// character it is part of may be.
function asciiOrCaseless(text, ascii) {
    for (var i = 0; i < text.length; i++) {
        var code = text.charCodeAt(i);
        var c = text.charAt(i);
        if (code < 0x80 ? !ascii.test(c) : (code >= 0xd800 && code <= 0xdfff) || c.toUpperCase() !== c || c.toLowerCase() !== c) {
            return false;
        }
    }
    return true;
}

// A plain query: ASCII but the line break, and characters without case. One search of an
// entry's plain forms answers for its upper-case text and its joined pinyin forms.
var PLAIN_ASCII = /[^\n]/;

// The upper-case text and, after a line break each, the joined forms of the kinds compared now,
// the full ones upper-cased: they hold only a-z and Chinese characters, which have no case, so
// for a plain query this finds exactly what the lower-case search of them finds. Made with the
// index for the settings then, and again for an entry a keystroke meets with other settings.
function plainForms(entry, query) {
    if (entry.plainKinds !== query.kinds) {
        var text = entry.upper;
        if (query.letters && entry.letters !== null) {
            text += FORM_SEPARATOR + entry.letters;
        }
        if (query.pinyin && entry.full !== null) {
            text += FORM_SEPARATOR + entry.full.toUpperCase();
        }
        entry.plain = text;
        entry.plainKinds = query.kinds;
    }
    return entry.plain;
}

// Whether a kind of forms is still to be searched after the first search: always, but for a
// plain query when that kind was joined into the entry's plain forms.
function formsLeft(entry, kind, query) {
    return !query.plain || entry[kind] === null;
}

function entryMatches(entry, query) {
    if ((query.plain ? plainForms(entry, query) : entry.upper).indexOf(query.upper) >= 0) {
        return true;
    }
    if (entry.readings && ((query.letters && formsLeft(entry, 'letters', query) &&
            formsContain(entry, 'letters', query.upper, lettersContain)) ||
            (query.pinyin && formsLeft(entry, 'full', query) && formsContain(entry, 'full', query.lower, readingsContain)))) {
        return true;
    }
    return query.patternAdds && query.pattern.test(entry.text);
}

function fieldMatches(field, query) {
    return entryMatches(searchEntry(field), query);
}

// What a keystroke compares the items with, for the search text and the settings now.
function searchQuery(text) {
    var letters = cfg.searchCondFirstLetter === true;
    var pinyin = cfg.searchCondPinyin === true;
    var query = {
        text: text,
        upper: text.toUpperCase(),
        lower: text.toLowerCase(),
        letters: letters,
        pinyin: pinyin,
        kinds: (letters ? 1 : 0) + (pinyin ? 2 : 0),
        plain: asciiOrCaseless(text, PLAIN_ASCII),
        pattern: searchPattern(text),
        members: searchMembers()
    };
    // What the plain forms and the compared members are for.
    query.key = query.kinds + ' ' + query.members.join();
    // Letters, digits and spaces of ASCII and characters without case match as a pattern only
    // where they match as plain text: the test would add nothing.
    query.patternAdds = !!query.pattern && !asciiOrCaseless(text, /[ 0-9A-Za-z]/);
    query.finder = query.pattern ? new RegExp(query.pattern.source, 'gi') : new RegExp(escapeRegExp(text), 'i');
    return query;
}

function recordMatches(record, query) {
    var members = query.members;
    for (var k = 0; k < members.length; k++) {
        var entry = memberEntry(record, members[k]);
        if (entry !== null && entryMatches(entry, query)) {
            return true;
        }
    }
    return false;
}

// The name with the matches in bold: matched on the raw text, each piece escaped, empty matches
// skipped; a text that is no pattern marks its first plain occurrence.
function markMatches(name, query) {
    var text = textOf(name);
    var finder = query.finder;
    finder.lastIndex = 0;
    var html = '';
    var last = 0;
    var m;
    while ((m = finder.exec(text))) {
        if (m[0] === '') {
            finder.lastIndex = m.index + 1;
            if (finder.lastIndex > text.length) {
                break;
            }
            continue;
        }
        html += strEscape(text.slice(last, m.index)) + '<b>' + strEscape(m[0]) + '</b>';
        last = m.index + m[0].length;
        if (!finder.global) {
            break;
        }
    }
    return html + strEscape(text.slice(last));
}

function searchRow(attrs, picture, html) {
    var row = '<div class="list-icon-item" data-action="' + strEscape(attrs.action) + '"' +
        (attrs.key !== undefined ? ' data-key="' + strEscape(attrs.key) + '"' : '') +
        ' data-p="' + strEscape(encodeURI(uriSafe(attrs.p))) + '" data-cid="" data-id="">';
    return row + (picture ? '<i data-url="' + strEscape(picture) + '"></i>' : '<i></i>') + '<p>' + html + '</p></div>';
}

function engineRow(engine, query) {
    var action = engineAction(engine);
    var picture = '';
    if (engine.action) {
        picture = 'file:///images/search/' + action + '.png';
    } else if (textOf(engine.ico) !== '') {
        picture = 'file:./cache/search/' + textOf(engine.ico) + '.png';
    }
    return searchRow({ action: action, p: query }, enUri(jsonEscape(picture)),
        strEscape(textOf(engine.name) + '\uff1a' + query));
}

// The result rows. Every match is listed, in order, but only the rows in view and a margin
// around them are in the document; space above and below them stands for the others, so the
// scroll bar and every row's place are those of the whole list. Rows are made as they come into
// view, by scrolling or by the highlight. The rows are of one height, measured on those made.
var SEARCH_MARGIN = 10;
var searchRows = { rows: [], query: null, from: 0, to: 0, hover: -1 };
var searchPitch = 0;
var searchOrigin = 0;
// The box's scroll position and the height of its view as last read where the page had been
// laid out anyway (the rows shown or scrolled), or null: a keystroke takes them from here, so
// that it does not lay the page out once more before it changes the list.
var searchBox = null;

function readSearchBox() {
    var box = document.getElementById('searchListWarp');
    searchBox = { scrolled: box.scrollTop, view: box.clientHeight };
    return searchBox;
}

function searchItemRow(row, query) {
    searchReading = true;
    try {
        var address = Fn.o.getItemIconPath(row.cid, row.id);
    } finally {
        searchReading = false;
    }
    return '<div class="list-icon-item" data-p="" data-cid="' + row.cid + '" data-id="' + row.id + '">' +
        (address ? '<i data-url="' + strEscape(address) + '"></i>' : '<i></i>') +
        '<p>' + markMatches(row.item.n, query) + ' <en>[' + strEscape(row.group.name) + ']</en></p></div>';
}

function searchRowHtml(at) {
    var row = searchRows.rows[at];
    return typeof row === 'string' ? row : searchItemRow(row, searchRows.query);
}

// The highlighted row's place in the whole list, or -1: the made row marked "hover", else the
// row the highlight was on when it left the made rows.
function searchHoverIndex() {
    var s = searchRows;
    var made = document.getElementById('listIconSearch').children;
    for (var k = 0; k < made.length; k++) {
        if ($(made[k]).hasClass('hover')) {
            return s.from + k;
        }
    }
    return s.hover < s.from || s.hover >= s.to ? s.hover : -1;
}

// An element's top in the scrolled content of the box.
function searchTopIn(el, box) {
    return el.getBoundingClientRect().top - box.getBoundingClientRect().top - box.clientTop + box.scrollTop;
}

function searchSpace(list) {
    var s = searchRows;
    list.style.setProperty('--rows-above', s.from * searchPitch + 'px');
    list.style.setProperty('--rows-below', (s.rows.length - s.to) * searchPitch + 'px');
}

// Makes rows from..to-1 in place of the ones made, keeping the highlight.
function searchMake(from, to) {
    searchRows.hover = searchHoverIndex();
    searchPut(from, to);
}

// Makes rows from..to-1 in place of whatever the list holds, the highlight on row
// searchRows.hover.
function searchPut(from, to) {
    var s = searchRows;
    var list = document.getElementById('listIconSearch');
    var html = [];
    for (var i = from; i < to; i++) {
        html.push(searchRowHtml(i));
    }
    // The rows carry no data or handlers of their own, so they are replaced directly.
    list.innerHTML = html.join('');
    s.from = from;
    s.to = to;
    if (s.hover >= from && s.hover < to) {
        $(list.children[s.hover - from]).addClass('hover');
    }
    searchSpace(list);
    var made = list.children;
    if (made.length > 1) {
        var box = document.getElementById('searchListWarp');
        var top = searchTopIn(made[0], box);
        var pitch = (searchTopIn(made[made.length - 1], box) - top) / (made.length - 1);
        searchOrigin = top - from * searchPitch;
        if (pitch > 0 && pitch !== searchPitch) {
            searchPitch = pitch;
            searchSpace(list);
        }
    }
}

// The rows to make for a view of the box scrolled to `scrolled`: those in view, and a view's
// worth (at least SEARCH_MARGIN rows) on either side; the margin comes last.
function searchSpan(scrolled, view) {
    var n = searchRows.rows.length;
    var top = scrolled - searchOrigin;
    var first = Math.min(n - 1, Math.max(0, Math.floor(top / searchPitch)));
    var last = Math.min(n, Math.max(first + 1, Math.ceil((top + view) / searchPitch)));
    var margin = Math.max(SEARCH_MARGIN, last - first);
    return [first, last, Math.max(0, first - margin), Math.min(n, last + margin), margin];
}

// Once the view comes within half a margin of the made rows' edge, makes the rows around it.
function searchFill() {
    var s = searchRows;
    var n = s.rows.length;
    if (n === 0 || !(searchPitch > 0)) {
        return;
    }
    var at = readSearchBox();
    var span = searchSpan(at.scrolled, at.view);
    var slack = span[4] >> 1;
    if ((s.from === 0 || span[0] - s.from >= slack) && (s.to === n || s.to - span[1] >= slack)) {
        return;
    }
    searchMake(span[2], span[3]);
}

function searchClear() {
    var list = document.getElementById('listIconSearch');
    list.innerHTML = '';
    list.style.removeProperty('--rows-above');
    list.style.removeProperty('--rows-below');
    searchRows = { rows: [], query: null, from: 0, to: 0, hover: -1 };
    searchBox = null;
}

// Shows a new list, the first row highlighted, for the box as it was scrolled and sized before
// the list changed (so the old list's end does not move the scroll position).
function searchList(rows, query) {
    if (!rows.length) {
        searchClear();
        return;
    }
    var at = searchPitch > 0 ? searchBox || readSearchBox() : null;
    // The new rows replace the old ones in one change of the list.
    searchRows = { rows: rows, query: query, from: 0, to: 0, hover: 0 };
    var span = at ? searchSpan(at.scrolled, at.view) : [0, 0, 0, Math.min(rows.length, 2 * SEARCH_MARGIN)];
    searchPut(span[2], span[3]);
    searchFill();
}

Fn.search.so = function () {
    var text = $('#searchInput').val();
    if (text === '') {
        searchClear();
        return;
    }
    var rows = [];
    var query = null;
    var head = text.charAt(0);
    var arg = text.slice(1);
    if (head === '>' || head === '\u300b') {
        rows.push(searchRow({ action: '@cmd', p: arg }, 'file:///images/search/cmd.png', strEscape('cmd: ' + arg)));
    } else if (head === '<' || head === '\u300a') {
        rows.push(searchRow({ action: '@run', p: arg }, 'file:///images/search/run.png', strEscape('Run: ' + arg)));
    } else {
        var lower = text.toLowerCase();
        var i;
        for (i = 0; i < Fn.search.tool.length; i++) {
            var tool = Fn.search.tool[i];
            if (lower.indexOf(tool.key + ' ') === 0) {
                var toolArg = text.slice(tool.key.length + 1);
                var shown = tool.fn('list', toolArg);
                rows.push(searchRow({ action: '@tool', key: tool.key, p: toolArg }, '',
                    strEscape(tool.name + '\uff1a' + (shown === '' ? toolArg : shown))));
            }
        }
        var all = lower.indexOf('s ') === 0;
        for (i = 0; i < soList.length; i++) {
            var engine = soList[i];
            if (!isPlainObject(engine)) {
                continue;
            }
            if (all) {
                rows.push(engineRow(engine, text.slice(2)));
            } else if (lower.indexOf(textOf(engine.key) + ' ') === 0) {
                rows.push(engineRow(engine, text.slice(textOf(engine.key).length + 1)));
            }
        }
        query = searchQuery(text);
        // Item rows are kept as the records of the items matched and made into markup as they
        // come into view.
        rows = rows.concat(matchingRecords(query));
    }
    searchList(rows, query);
};

function decodeArg(text) {
    try {
        return decodeURI(text);
    } catch (e) {
        return text;
    }
}

Fn.search.run = function (keepOpen) {
    var at = searchHoverIndex();
    if (at < 0) {
        return;
    }
    var s = searchRows;
    // A highlighted row scrolled away from is no longer made: its markup stands for it.
    var row = $(at >= s.from && at < s.to ? document.getElementById('listIconSearch').children[at - s.from] : searchRowHtml(at));
    var action = row.attr('data-action') || '';
    var key = row.attr('data-key') || '';
    var arg = decodeArg(row.attr('data-p') || '');
    var cid = row.attr('data-cid') || '';
    var id = row.attr('data-id') || '';
    var i;
    if (action === '@cmd') {
        sendMsg('listIcon', 'RUN', 'null', '@cmd', arg, '%HOMEDRIVE%%HOMEPATH%\\');
    } else if (action === '@run') {
        sendMsg('listIcon', 'RUN', 'null', arg, '', '');
    } else if (action === '@tool') {
        for (i = 0; i < Fn.search.tool.length; i++) {
            var tool = Fn.search.tool[i];
            if (tool.key === key) {
                var result = tool.fn('run', arg);
                if (tool.action === 'copy' && result !== '') {
                    sendMsg('cmd', 'copy', result);
                }
                break;
            }
        }
    } else if (action !== '') {
        for (i = 0; i < soList.length; i++) {
            var engine = soList[i];
            if (isPlainObject(engine) && engineAction(engine) === action) {
                var query = engine.encode === true ? encodeURIComponent(uriSafe(arg)) : arg;
                var line = textOf(engine.url).replace('%s', function () {
                    return query;
                });
                var parts = line.split('@@');
                if (parts.length === 2) {
                    sendMsg('listIcon', 'RUN', 'null', parts[0], parts[1], '');
                } else {
                    sendMsg('listIcon', 'RUN', 'null', line, '', '');
                }
                break;
            }
        }
    } else if (cid !== '' && id !== '') {
        Fn.menu.right.run(cid, id, undefined, keepOpen === true);
    }
    if (keepOpen !== true) {
        Fn.menu.top.searchHide();
    }
};

function searchOpen() {
    return $('#search').is(':visible');
}

Fn.menu.top.searchShow = function () {
    if (!searchOpen()) {
        indexAhead(Infinity);
    }
    Fn.o.hideFloatComponents();
    $('#search').show();
    $('#listButton .list-button-item[data-id="1004"]').addClass('hover');
    $('#searchInput')[0].focus();
};

Fn.menu.top.searchHide = function () {
    var input = $('#searchInput')[0];
    if (document.activeElement === input) {
        input.blur();
    }
    $('#search').hide();
    $('#listButton .list-button-item[data-id="1004"]').removeClass('hover');
    $('#searchInput').val('');
    searchClear();
};

Fn.menu.top.searchBtn = function () {
    if (searchOpen()) {
        Fn.menu.top.searchHide();
    } else {
        Fn.menu.top.searchShow();
    }
};

function searchRoll(step) {
    var s = searchRows;
    var n = s.rows.length;
    if (!n) {
        return;
    }
    var at = searchHoverIndex();
    var next = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
    var list = document.getElementById('listIconSearch');
    $(list.children).removeClass('hover');
    s.hover = next;
    if (next < s.from || next >= s.to) {
        searchMake(Math.max(0, next - SEARCH_MARGIN), Math.min(n, next + SEARCH_MARGIN + 1));
    } else {
        $(list.children[next - s.from]).addClass('hover');
    }
    var el = list.children[next - s.from];
    var box = document.getElementById('searchListWarp');
    var r = el.getBoundingClientRect();
    var b = box.getBoundingClientRect();
    if (r.top < b.top) {
        box.scrollTop -= b.top - r.top;
    } else if (r.bottom > b.bottom) {
        box.scrollTop += r.bottom - b.bottom;
    }
    searchFill();
}
