// ---- search ----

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

function fieldMatches(field, query) {
    if (query.letters || query.pinyin) {
        var readings = hanReadings(field);
        if (readings && ((query.letters && lettersContain(readings, query.upper)) ||
                (query.pinyin && readingsContain(readings, query.lower)))) {
            return true;
        }
    }
    if (query.pattern && query.pattern.test(field)) {
        return true;
    }
    return field.toUpperCase().indexOf(query.upper) >= 0;
}

function itemMatches(item, query) {
    var fields = [item.n];
    if (cfg.searchPath === true) {
        fields.push(item.u);
    }
    if (cfg.searchRemark === true) {
        fields.push(item.t);
    }
    for (var i = 0; i < fields.length; i++) {
        var field = textOf(fields[i]);
        if (field !== '' && fieldMatches(field, query)) {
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
        picture = 'file:/images/search/' + action + '.png';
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

function searchItemRow(row, query) {
    var address = Fn.o.getItemIconPath(row.cid, row.id);
    return '<div class="list-icon-item" data-p="" data-cid="' + row.cid + '" data-id="' + row.id + '">' +
        (address ? '<i data-url="' + strEscape(address) + '"></i>' : '<i></i>') +
        '<p>' + markMatches(row.item.n, query) + row.tail + '</p></div>';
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
    var s = searchRows;
    var list = document.getElementById('listIconSearch');
    s.hover = searchHoverIndex();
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
    var box = document.getElementById('searchListWarp');
    var span = searchSpan(box.scrollTop, box.clientHeight);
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
}

// Shows a new list, the first row highlighted, for the box as it was scrolled and sized before
// the list changed (read before, so the old list's end does not move the scroll position).
function searchList(rows, query, scrolled, view) {
    searchClear();
    if (!rows.length) {
        return;
    }
    searchRows = { rows: rows, query: query, from: 0, to: 0, hover: 0 };
    var span = searchPitch > 0 ? searchSpan(scrolled, view) : [0, 0, 0, Math.min(rows.length, 2 * SEARCH_MARGIN)];
    searchMake(span[2], span[3]);
    searchFill();
}

Fn.search.so = function () {
    var text = $('#searchInput').val();
    var box = document.getElementById('searchListWarp');
    var scrolled = box.scrollTop;
    var view = box.clientHeight;
    if (text === '') {
        searchClear();
        return;
    }
    var rows = [];
    var query = null;
    var head = text.charAt(0);
    var arg = text.slice(1);
    if (head === '>' || head === '\u300b') {
        rows.push(searchRow({ action: '@cmd', p: arg }, 'file:/images/search/cmd.png', strEscape('cmd: ' + arg)));
    } else if (head === '<' || head === '\u300a') {
        rows.push(searchRow({ action: '@run', p: arg }, 'file:/images/search/run.png', strEscape('Run: ' + arg)));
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
        query = {
            text: text,
            upper: text.toUpperCase(),
            lower: lower,
            letters: cfg.searchCondFirstLetter === true,
            pinyin: cfg.searchCondPinyin === true,
            pattern: searchPattern(text)
        };
        query.finder = query.pattern ? new RegExp(query.pattern.source, 'gi') : new RegExp(escapeRegExp(text), 'i');
        // Item rows are kept as the items matched and made into markup as they come into view.
        var groups = ascIds(JDB.data);
        for (var g = 0; g < groups.length; g++) {
            var cid = groups[g];
            var group = JDB.data[cid];
            var items = group.item;
            var ids = ascIds(items);
            var tail = ' <en>[' + strEscape(group.name) + ']</en>';
            for (var n = 0; n < ids.length; n++) {
                var item = items[ids[n]];
                if (itemMatches(item, query)) {
                    rows.push({ cid: cid, id: ids[n], item: item, tail: tail });
                }
            }
        }
    }
    searchList(rows, query, scrolled, view);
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

// ---- dialogs ----

var modalSerial = 0;
var openModals = [];
// A key that closed a dialog or ran a search row on key down: its key up goes no further.
var swallowKeyUp = 0;

function modalOpen() {
    return openModals.length > 0;
}

function modal(options) {
    var o = options || {};
    // Field ids take a serial number, put in before any value is filled in; the user texts of
    // `values` go in after it, escaped, so that a "{rand}" of theirs stays text.
    var rand = String(++modalSerial);
    var values = o.values || {};
    function fill(html) {
        return textOf(html).replace(/\{rand\}/gi, rand).replace(/\{([A-Za-z0-9_]+)\}/g, function (placeholder, key) {
            return values.hasOwnProperty(key) ? strEscape(values[key]) : placeholder;
        });
    }
    var $dialog = $('<div class="modal" tabindex="-1"></div>').attr('id', 'modalIndex_' + openModals.length);
    var $box = $('<div tabindex="-1"></div>').attr('class', 'content type-' + textOf(o.type))
        .attr('style', 'opacity: 0; top: 55%; ' + textOf(o.style));
    var $header = $('<div class="header"><h1></h1><span data-id="1002"></span></div>');
    $header.children('h1').html(fill(o.title));
    $header.children('span').html(svg.close);
    var $body = $('<div></div>').attr('class', 'body' + (o.hideBtn ? ' heightFull' : '') + (o.classbody ? ' ' + o.classbody : ''))
        .html(fill(o.html));
    $box.append($header, $body);
    if (!o.hideBtn) {
        $box.append($('<div class="footer"></div>').append(
            $('<span class="btn btn-primary" data-id="1000"></span>').text(T('btn', 'ok')),
            $('<span class="btn" data-id="1001"></span>').text(T('btn', 'cancel'))));
    }
    $dialog.append($box);

    var closed = false;
    var downOutside = false;
    function close(button) {
        if (closed) {
            return;
        }
        closed = true;
        openModals.splice($.inArray($box[0], openModals), 1);
        if (o.hide) {
            o.hide(rand);
        }
        $dialog.off();
        $box.off();
        $dialog.fadeOut(200, function () {
            $dialog.remove();
        });
        if (!modalOpen() && searchOpen()) {
            $('#searchInput')[0].focus();
        }
        if (button !== undefined && o.btnc) {
            o.btnc(button, rand);
        }
    }
    $box.on('mouseup', '.header span[data-id], .footer .btn', function (e) {
        if (e.which === 1) {
            close(Number(this.getAttribute('data-id')));
        }
    });
    $dialog.on('mousedown', function (e) {
        downOutside = e.target === this;
    });
    $dialog.on('click', function (e) {
        if (e.target === this && downOutside) {
            close();
        }
    });
    $box.on('keydown', function (e) {
        if (e.keyCode === 27) {
            swallowKeyUp = 27;
            e.stopPropagation();
            close();
        } else if (e.keyCode === 13 && e.target.tagName !== 'TEXTAREA') {
            swallowKeyUp = 13;
            e.preventDefault();
            e.stopPropagation();
            close(1000);
        }
    });

    $('.container').append($dialog);
    openModals.push($box[0]);
    if (o.show) {
        o.show(rand);
    }
    $box[0].focus();
    $box.animate({ top: '50%', opacity: 1 }, 200);
    if (o.shown) {
        o.shown(rand);
    }
    return rand;
}

Fn.o.alert = function (title, message, callback) {
    return modal({
        type: 'alert',
        title: title,
        html: message,
        btnc: function (button) {
            if (button === 1000 && callback) {
                callback();
            }
        }
    });
};

function label(group, key) {
    return '<p>' + strEscape(T(group, key)) + '</p>';
}

function modalExecute() {
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'run')),
        style: 'height: auto;',
        html: label('modal', 'target') + '<input type="text" class="form-control" id="runTarget{rand}">' +
            label('modal', 'startingPosition') + '<textarea class="form-control" rows="1" id="runDir{rand}"></textarea>' +
            label('modal', 'startupParameter') + '<textarea class="form-control" rows="2" id="runParam{rand}"></textarea>' +
            '<p><label><input type="checkbox" id="runAdmin{rand}"> <span></span></label></p>',
        show: function (rand) {
            $('#runDir' + rand).attr('placeholder', T('tips', 'startPoint'));
            $('#runAdmin' + rand).next('span').text(T('modal', 'adminStartup'));
        },
        shown: function (rand) {
            $('#runTarget' + rand).select();
        },
        btnc: function (button, rand) {
            if (button !== 1000) {
                return;
            }
            sendMsg('listIcon', 'RUN', $('#runAdmin' + rand).prop('checked') ? 'admin' : 'null', $('#runTarget' + rand).val(),
                $('#runParam' + rand).val(), $('#runDir' + rand).val());
        }
    });
}

var PRIORITY_OPTIONS = ['2', '1', '0', '4', '5'];

Fn.menu.right.edit = function (cid, id, callback) {
    var item = itemOf(cid, id);
    if (!item) {
        return;
    }
    var options = '';
    for (var i = 0; i < PRIORITY_OPTIONS.length; i++) {
        options += '<option value="' + PRIORITY_OPTIONS[i] + '"' + (PRIORITY_OPTIONS[i] === '0' ? ' selected' : '') + '>' +
            strEscape(T('modal', 'pp' + PRIORITY_OPTIONS[i])) + '</option>';
    }
    modal({
        type: 'edit',
        title: strEscape(formatText(T('modal', 'edit'), { id: id })),
        html: label('modal', 'name') + '<input type="text" class="form-control" id="editName{rand}">' +
            label('modal', 'target') + '<textarea class="form-control" rows="2" id="editTarget{rand}"></textarea>' +
            label('modal', 'startingPosition') + '<textarea class="form-control" rows="1" id="editDir{rand}"></textarea>' +
            label('modal', 'startupParameter') + '<textarea class="form-control" rows="2" id="editParam{rand}"></textarea>' +
            '<p><label><input type="checkbox" id="editAdmin{rand}"> <span></span></label></p><hr>' +
            label('modal', 'hotKeys') + '<input type="text" class="form-control" name="HotKey" id="editHotKey{rand}">' +
            label('modal', 'remarks') + '<textarea class="form-control" rows="1" id="editRemark{rand}"></textarea>' +
            label('modal', 'processPriority') + '<select class="form-control" id="editPc{rand}">' + options + '</select>' +
            label('modal', 'icon') + '<div class="iconField"><textarea class="form-control" rows="4" id="editIcon{rand}"></textarea>' +
            '<div class="iconButtons"><span class="btn" data-icon="select"></span><span class="btn" data-icon="browse"></span>' +
            '<span class="btn" data-icon="clean"></span></div></div>',
        show: function (rand) {
            var u = textOf(item.u);
            $('#editName' + rand).val(textOf(item.n));
            $('#editTarget' + rand).val(u.indexOf('URL:') === 0 ? u.slice(4) : u);
            $('#editDir' + rand).val(textOf(item.d)).attr('placeholder', T('tips', 'startPoint'));
            $('#editParam' + rand).val(textOf(item.p));
            $('#editAdmin' + rand).prop('checked', item.ar === true).next('span').text(T('modal', 'adminStartupEver'));
            $('#editHotKey' + rand).val(textOf(item.key));
            $('#editRemark' + rand).val(textOf(item.t));
            if (item.pc !== undefined && item.pc !== null) {
                $('#editPc' + rand).val(String(item.pc));
            }
            $('#editIcon' + rand).val(textOf(item.ico));
            var buttons = $('#editIcon' + rand).next('.iconButtons');
            buttons.children('[data-icon="select"]').text(T('modal', 'select'));
            buttons.children('[data-icon="browse"]').text(T('modal', 'browse'));
            buttons.children('[data-icon="clean"]').text(T('modal', 'clean'));
            buttons.on('mouseup', '.btn', function (e) {
                if (e.which !== 1) {
                    return;
                }
                var field = $('#editIcon' + rand);
                var what = this.getAttribute('data-icon');
                var reply;
                if (what === 'select') {
                    reply = sendMsg('listIcon', 'editIcon', id, textOf(item.u));
                } else if (what === 'browse') {
                    reply = sendMsg('listIcon', 'editIconView', textOf(item.u) + '|' + field.val());
                } else {
                    reply = '';
                    field.val('');
                }
                if (typeof reply === 'string' && reply !== '') {
                    field.val(reply);
                }
            });
        },
        btnc: function (button, rand) {
            if (button !== 1000 || itemOf(cid, id) !== item) {
                return;
            }
            var name = $('#editName' + rand).val();
            if (name !== '') {
                item.n = name;
                entryOf(cid, id).children('p').first().text(name);
            }
            var target = $('#editTarget' + rand).val();
            var targetChanged = false;
            if (target !== '') {
                var u = isLocalPath(target) ? target : 'URL:' + target;
                targetChanged = u !== item.u;
                item.u = u;
            }
            item.p = $('#editParam' + rand).val();
            item.ar = $('#editAdmin' + rand).prop('checked');
            var dir = $('#editDir' + rand).val();
            if (dir !== '') {
                item.d = dir;
            }
            // A stored level that the list does not offer (3) stays as it is.
            var level = $('#editPc' + rand).val();
            if (level !== null && level !== undefined) {
                item.pc = level;
            }
            item.t = $('#editRemark' + rand).val();
            var key = $('#editHotKey' + rand).val();
            var keyChanged = key !== textOf(item.key);
            item.key = key;
            var ico = $('#editIcon' + rand).val();
            var iconChanged = ico !== textOf(item.ico);
            item.ico = ico;
            if (targetChanged || iconChanged) {
                Fn.o.reIconCache(cid, id);
            }
            if (keyChanged) {
                Fn.o.regHotKeyItem();
            }
            saveCfg();
            if (callback) {
                callback(item);
            }
        }
    });
};

// Entries of a dialog's list fade once used and lose their id, so each is added once per opening.
function spendEntry(el) {
    el.setAttribute('data-id', '');
    $(el).animate({ opacity: 0.5 }, 100);
}

function dialogEntry(id, address, name) {
    return '<div class="list-icon-item" data-id="' + strEscape(id) + '">' +
        (address ? '<i data-url="' + strEscape(address) + '"></i>' : '<i></i>') + '<p np>' + strEscape(name) + '</p></div>';
}

Fn.menu.top.addBuiltItems = function () {
    var html = '';
    for (var i = 0; i < builtItems.length; i++) {
        html += dialogEntry(String(i), enUri(jsonEscape('file:/cache/icon/||0||' + builtItems[i].u + '/')), builtItems[i].n);
    }
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'addBuiltItems')),
        hideBtn: true,
        html: '<div class="list-icon" id="builtList{rand}">' + html + '</div>',
        show: function (rand) {
            $('#builtList' + rand).on('mouseup', '.list-icon-item', function (e) {
                var at = this.getAttribute('data-id');
                if (e.which !== 1 || at === '' || !builtItems[at]) {
                    return;
                }
                var row = builtItems[at];
                var fields = { n: row.n, u: row.u };
                if (row.p !== undefined) {
                    fields.p = row.p;
                }
                if (row.d !== undefined) {
                    fields.d = row.d;
                }
                if (row.t !== undefined) {
                    fields.t = row.t;
                }
                Fn.h.addIconItem(fields);
                spendEntry(this);
            });
        }
    });
};

Fn.menu.top.addAppxItems = function () {
    var apps = [];
    var timer = 0;
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'Appx')),
        hideBtn: true,
        classbody: 'colorPrimary',
        html: '<ul class="list-tab direction-top"><li class="list-tab-item active" data-user="true">User</li>' +
            '<li class="list-tab-item" data-user="false">All</li></ul><div class="list-icon type-list" id="appxList{rand}">Loading...</div>',
        show: function (rand) {
            var $list = $('#appxList' + rand);
            var $tabs = $list.prev('.list-tab');
            function showTab(user) {
                var html = '';
                for (var i = 0; i < apps.length; i++) {
                    if (isPlainObject(apps[i]) && String(apps[i].IsUser) === user) {
                        html += dialogEntry(textOf(apps[i].Cmd), 'file:/$local/' + enUri(jsonEscape(textOf(apps[i].Icon))) + '/',
                            textOf(apps[i].Name));
                    }
                }
                $list.html(html);
            }
            $tabs.on('mouseup', '.list-tab-item', function (e) {
                if (e.which !== 1) {
                    return;
                }
                $(this).addClass('active').siblings().removeClass('active');
                showTab(this.getAttribute('data-user'));
            });
            $list.on('mouseup', '.list-icon-item', function (e) {
                var cmd = this.getAttribute('data-id');
                if (e.which !== 1 || cmd === '') {
                    return;
                }
                for (var i = 0; i < apps.length; i++) {
                    if (isPlainObject(apps[i]) && textOf(apps[i].Cmd) === cmd) {
                        Fn.h.addIconItem({ n: textOf(apps[i].Name), u: 'URL:' + cmd, ico: textOf(apps[i].Icon) + ',0' });
                        spendEntry(this);
                        return;
                    }
                }
            });
            timer = setTimeout(function () {
                timer = 0;
                var reply = sendMsg('Appx', 'get');
                if (typeof reply !== 'string' || reply === '') {
                    return;
                }
                try {
                    var list = JSON.parse(reply);
                    apps = $.isArray(list) ? list : [];
                } catch (e) {
                    $list.empty();
                    alert('\u9519\u8bef\uff1aAppx\u52a0\u8f7d\u5f02\u5e38\n\n' + e.name + ':' + e.message);
                    return;
                }
                showTab('true');
            }, 500);
        },
        hide: function () {
            clearTimeout(timer);
        }
    });
};

Fn.menu.top.HotKeyView = function () {
    var html = '';
    var groups = ascIds(JDB.data);
    for (var g = 0; g < groups.length; g++) {
        var items = JDB.data[groups[g]].item;
        var ids = ascIds(items);
        for (var i = 0; i < ids.length; i++) {
            var key = textOf(items[ids[i]].key);
            if (key !== '') {
                html += Fn.part.iconItem(groups[g], ids[i], false, false, '<p np>' + strEscape(key) + '</p>', true);
            }
        }
    }
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'viewHotKeys')),
        hideBtn: true,
        html: '<div class="list-icon type-list type-icon-small type-sub" id="hotKeyList{rand}"></div>',
        show: function (rand) {
            // The names and keys go in once the placeholders are filled.
            $('#hotKeyList' + rand).html(html).on('mouseup', '.list-icon-item', function (e) {
                if (e.which !== 1) {
                    return;
                }
                var entry = $(this);
                var cid = this.getAttribute('data-cid');
                var id = this.getAttribute('data-id');
                Fn.menu.right.edit(cid, id, function (item) {
                    var key = textOf(item.key);
                    if (key === '') {
                        entry.remove();
                    } else {
                        entry.children('p').eq(1).text(key);
                    }
                });
            });
        }
    });
};

// ---- new-version check ----

// Our release service: its query answers the newest release; its page offers the download.
var RELEASE_QUERY_URL = 'https://orva-launcher.example/api/releases/latest';
var RELEASE_PAGE_URL = 'https://orva-launcher.example/releases';

// Versions compare as plain text, except dotted numbers (with or without a leading "v"), which
// compare part by part as numbers, so "1.10.0" is newer than "1.9.9".
function isNewerVersion(tag, version) {
    var dotted = /^[vV]?([0-9]+(?:\.[0-9]+)*)$/;
    var a = dotted.exec(tag);
    var b = dotted.exec(version);
    if (!a || !b) {
        return tag > version;
    }
    var x = a[1].split('.');
    var y = b[1].split('.');
    for (var i = 0; i < Math.max(x.length, y.length); i++) {
        var d = Number(x[i] || 0) - Number(y[i] || 0);
        if (d !== 0) {
            return d > 0;
        }
    }
    return false;
}

function newVersionDialog(release) {
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'newVersion')),
        style: 'height: auto;',
        html: '<input type="text" class="form-control" readonly id="newTag{rand}"><p></p>' +
            '<input type="text" class="form-control" readonly id="newDate{rand}"><p></p>' +
            '<textarea class="form-control" rows="8" readonly id="newBody{rand}"></textarea>',
        show: function (rand) {
            $('#newTag' + rand).val(textOf(release.tag_name));
            $('#newDate' + rand).val(String(new Date(release.published_at)));
            $('#newBody' + rand).val(textOf(release.body));
        },
        btnc: function (button) {
            if (button === 1000) {
                sendMsg('cmd', 'open', RELEASE_PAGE_URL);
            }
        }
    });
}

// Reads the release reply and at most offers our release page: nothing is downloaded or run.
Fn.o.newVersionCheck = function () {
    if (sendMsg('loadCfg', 'newVersionCheck') !== true || sendMsg('loadCfg', 'isAllowUpdates') !== true) {
        return;
    }
    $.ajax({ url: RELEASE_QUERY_URL, type: 'GET', dataType: 'json', cache: false }).done(function (release) {
        if (!isPlainObject(release) || release.id === undefined || release.id === null ||
                release.draft === true || release.prerelease === true || typeof release.tag_name !== 'string') {
            return;
        }
        var version = sendMsg('loadCfg', 'getVersion');
        if (typeof version === 'string' && isNewerVersion(release.tag_name, version)) {
            newVersionDialog(release);
        }
    });
};

// ---- panel shown and hidden (native calls) ----

var panelShown = true;

Fn.winEvent = {
    show: function () {
        panelShown = true;
        swallowKeyUp = 0;
    },
    hide: function () {
        panelShown = false;
        // The key up a run was waiting for went to another window.
        swallowKeyUp = 0;
        Fn.menu.top.searchHide();
        Fn.o.hideFloatComponents();
        Fn.o.tabFixed();
    }
};

// ---- input ----

// Keys that open the search when typed: digits, letters, keypad digits, keypad and punctuation
// keys, space, and 229 while the input method composes.
var SEARCH_KEYS = [110, 111, 106, 109, 107, 192, 189, 187, 219, 221, 186, 222, 220, 188, 190, 191, 32, 229];

function opensSearch(code) {
    return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 96 && code <= 105) ||
        $.inArray(code, SEARCH_KEYS) >= 0;
}

function isTextField(el) {
    if (!el || !el.tagName) {
        return false;
    }
    if (el.tagName === 'TEXTAREA') {
        return true;
    }
    return el.tagName === 'INPUT' && /^(text|search|password|)$/i.test(el.getAttribute('type') || '');
}

// The engine's own menu never shows; text fields get the native edit menu.
$(document).on('contextmenu', function (e) {
    e.preventDefault();
    if (isTextField(e.target)) {
        sendMsg('menu', 'text');
    }
});

function attachInput() {
    var $doc = $(document);

    // A key that goes down anew has come up since, wherever its key up went; seen before any
    // handler that may wait for the key up again.
    document.addEventListener('keydown', function (e) {
        if (!e.repeat && e.keyCode === swallowKeyUp) {
            swallowKeyUp = 0;
        }
    }, true);

    $doc.on('keydown', function (e) {
        if (modalOpen() || e.altKey || e.ctrlKey) {
            return;
        }
        if (e.keyCode === 9 && !searchOpen()) {
            e.preventDefault();
            return;
        }
        if (opensSearch(e.keyCode) && (!searchOpen() || document.activeElement !== $('#searchInput')[0])) {
            Fn.menu.top.searchShow();
        }
    });
    $doc.on('keyup', function (e) {
        var code = e.keyCode;
        if (swallowKeyUp === code) {
            swallowKeyUp = 0;
            return;
        }
        if (modalOpen()) {
            return;
        }
        if (code === 27) {
            if (searchOpen()) {
                Fn.menu.top.searchHide();
            } else {
                sendMsg('button', '1002');
            }
            return;
        }
        if (searchOpen()) {
            return;
        }
        if (code === 9) {
            Fn.o.hideFloatComponents();
            cycleTab(e.shiftKey ? -1 : 1);
        } else if (code >= 37 && code <= 40) {
            arrowKey(code);
        } else if (code === 13) {
            var el = $('#listIcon .list-icon-item.hover')[0];
            if (el) {
                Fn.menu.right.run(el.getAttribute('data-cid'), el.getAttribute('data-id'));
            }
        }
    });

    // Hotkey fields: native code captures the keys and writes the field.
    $doc.on('keydown keyup keypress', 'input[name="HotKey"]', function (e) {
        e.stopPropagation();
        if (e.type !== 'keyup') {
            e.preventDefault();
        }
    });
    $doc.on('focusin', 'input[name="HotKey"]', function () {
        if (/^[A-Za-z0-9_-]+$/.test(this.id)) {
            sendMsg('cmd', 'keyCapture', '1', this.id);
        }
    });
    $doc.on('focusout', 'input[name="HotKey"]', function () {
        sendMsg('cmd', 'keyCapture', '0');
    });

    $doc.on('click', 'open', function (e) {
        e.preventDefault();
        sendMsg('cmd', 'open', textOf(this.getAttribute('href')));
    });

    // Title bar.
    $('#title').on('mousedown', function (e) {
        if (e.which === 1) {
            Fn.o.hideFloatComponents();
            sendMsg('resize', 'move');
        }
    });
    $('#listButton').on('mouseup', '.list-button-item', function (e) {
        if (e.which !== 1) {
            return;
        }
        var id = this.getAttribute('data-id');
        if (id === '1001') {
            titleMenu(this);
        } else if (id === '1004') {
            Fn.menu.top.searchBtn();
        } else {
            sendMsg('button', id);
        }
    });

    // Group column and tabs.
    $('#left').on('mouseup', function (e) {
        if (e.which === 3 && e.target === this && !sortableLeftStart && !sortableRightStart) {
            columnMenu(e);
        }
    }).on('dblclick', function (e) {
        if (e.target === this && cfg.dblclickNewCategory === true) {
            Fn.menu.left.newCategory(true);
        }
    });
    $('#listTab').on('mouseup', '.list-tab-item', function (e) {
        if (sortableLeftStart || sortableRightStart) {
            return;
        }
        if (e.which === 1) {
            if (!$(this).hasClass('active')) {
                selectTab(this);
            }
        } else if (e.which === 3) {
            groupMenu(this, e);
        } else if (e.which === 2 && cfg.mouseMiddleRunAll === true) {
            Fn.menu.right.runAll(this.getAttribute('data-id'));
        }
    }).on('mousedown', '.list-tab-item', function (e) {
        if (e.which === 2) {
            e.preventDefault();
        }
    }).on('mouseenter', '.list-tab-item', function () {
        tabEntered(this);
    }).on('mouseleave', '.list-tab-item', function () {
        if (hoverTab === this) {
            hoverTab = null;
        }
    }).on('dblclick', '.list-tab-item', function () {
        if (cfg.dblclickReName === true) {
            Fn.menu.left.reName(this.getAttribute('data-id'));
        }
    });
    document.getElementById('listTab').addEventListener('wheel', function (e) {
        if (cfg.mouseWheelTab !== true || e.deltaY === 0) {
            return;
        }
        switchTab(e.deltaY < 0 ? -1 : 1);
    });

    // Item area and items.
    $('#right').on('mouseup', function (e) {
        if (e.which === 3 && (e.target === this || e.target.id === 'listIcon') && !sortableLeftStart && !sortableRightStart) {
            areaMenu(e);
        }
    }).on('dblclick', function (e) {
        if ((e.target === this || e.target.id === 'listIcon') && cfg.rightDoublelclickHide === true) {
            sendMsg('button', '1002');
        }
    });
    $('#listIcon').on('mouseup', '.list-icon-item', function (e) {
        if (sortableLeftStart || sortableRightStart || $(this).hasClass('drag-shadow')) {
            return;
        }
        var cid = this.getAttribute('data-cid');
        var id = this.getAttribute('data-id');
        if (e.which === 1) {
            Fn.o.mTrigger(this, 'mouseout');
            if (cfg.disableDoubleClickRun !== true) {
                Fn.menu.right.run(cid, id);
            }
        } else if (e.which === 2) {
            Fn.o.mTrigger(this, 'mouseout', 2);
            Fn.menu.right.run(cid, id, undefined, true);
        } else if (e.which === 3) {
            itemMenu(this, e);
        }
    }).on('dblclick', '.list-icon-item', function () {
        if (cfg.disableDoubleClickRun === true && !$(this).hasClass('drag-shadow')) {
            Fn.menu.right.run(this.getAttribute('data-cid'), this.getAttribute('data-id'));
        }
    }).on('mousedown', '.list-icon-item', function (e) {
        if (e.which === 2) {
            e.preventDefault();
        }
    }).on('mouseenter', '.list-icon-item', function () {
        if (!$(this).hasClass('drag-shadow')) {
            itemEntered(this);
        }
    }).on('mouseleave', '.list-icon-item', function () {
        itemLeft();
    });
    $doc.on('mousemove', trackDragTab);

    // Search.
    $('#searchInput').on('input', function () {
        Fn.search.so();
    }).on('keydown', function (e) {
        if (e.keyCode === 13) {
            swallowKeyUp = 13;
            e.preventDefault();
            Fn.search.run(false);
        } else if (e.keyCode === 38 || e.keyCode === 40) {
            e.preventDefault();
        }
    }).on('keyup', function (e) {
        if (e.keyCode === 27) {
            e.stopPropagation();
            Fn.menu.top.searchHide();
        } else if (e.keyCode === 38 || e.keyCode === 40) {
            searchRoll(e.keyCode === 38 ? -1 : 1);
        }
    }).on('blur', function () {
        var input = this;
        setTimeout(function () {
            if (searchOpen() && panelShown && !modalOpen() && document.activeElement !== input) {
                input.focus();
            }
        }, 0);
    });
    $('#listIconSearch').on('mouseenter', '.list-icon-item', function () {
        $(this).addClass('hover').siblings().removeClass('hover');
    }).on('mouseleave', '.list-icon-item', function () {
        // Every row counts, made or not.
        if (searchRows.rows.length > 1) {
            $('#listIconSearch .list-icon-item').removeClass('hover');
            searchRows.hover = -1;
        }
    }).on('mousedown', '.list-icon-item', function (e) {
        if (e.which === 2) {
            e.preventDefault();
        }
    }).on('mouseup', '.list-icon-item', function (e) {
        if (e.which === 1 && cfg.disableDoubleClickRun !== true) {
            $(this).addClass('hover').siblings().removeClass('hover');
            Fn.search.run(false);
        } else if (e.which === 2) {
            $(this).addClass('hover').siblings().removeClass('hover');
            Fn.search.run(true);
        }
    }).on('dblclick', '.list-icon-item', function () {
        if (cfg.disableDoubleClickRun === true) {
            $(this).addClass('hover').siblings().removeClass('hover');
            Fn.search.run(false);
        }
    });
    // The rows coming into view are made as the list scrolls or the panel grows.
    $('#searchListWarp').on('scroll', searchFill);
    $(window).on('resize', searchFill);
}

// ---- start-up ----

$(function () {
    $('#listButton .list-button-item').each(function () {
        var picture = buttonIcons[this.getAttribute('data-id')];
        if (picture) {
            $(this).html(picture);
        }
    });
    attachInput();
    makeSortable();

    loadCfg();
    loadStore();
    itemIconSuffix = parseObject(sendMsg('loadCfg', 'getMemoryCacheKey')) || {};
    Fn.h.loadTabList();
    startTab();
    Fn.o.regHotKeyItem();
    setTimeout(Fn.o.newVersionCheck, 3000);
});
