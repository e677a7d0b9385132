/* Panel page: its state, the store `JDB` and its text form, the group and item lists with their
 * icon addresses and cache keys, the bridge to native code, and applying the page configuration.
 * The engine is an older Blink: ES5 only, and sorts break ties by numeric id because its sort
 * is not stable. Nothing from items, settings, the data file or a remote reply is put into the
 * page as markup: texts are escaped, icon addresses go in through attribute and style calls. */

var LANG = {};
var cfg = {};
var JDB = defaultStore();
var cID = -1;
var itemIconSuffix = {};
// The stored data file failed its check: keep it on disk rather than save over it.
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

function svgIcon(name, drawing) {
    return '<svg class="icon ' + name + '" width="36" height="26" viewBox="0 0 36 26">' + drawing + '</svg>';
}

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

var HTML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', '\'': '&#39;' };

function strEscape(text) {
    return (text === undefined || text === null ? '' : String(text)).replace(/[&<>"']/g, function (c) {
        return HTML_ESCAPES[c];
    });
}

function jsonEscape(text) {
    return String(text).replace(/(['"])/g, '\\$1');
}

function enUri(text) {
    return String(text).replace(/#/g, '%23');
}

function isLocalPath(text) {
    var head = String(text).substr(0, 3).toLowerCase();
    return /^[a-z]:[\/|\\]/.test(head) || /^[%$]/.test(head) || /[.\\]/.test(head);
}

function getNowTimeS() {
    return String(new Date().getTime());
}

function isDebug() {
    return typeof Debug === 'function';
}

function isPlainObject(value) {
    return Object.prototype.toString.call(value) === '[object Object]';
}

function parseObject(text) {
    try {
        var value = JSON.parse(text);
        return isPlainObject(value) ? value : null;
    } catch (e) {
        return null;
    }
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

// ---- the store ----

function defaultStore() {
    return { CI: 1001, DI: 1000, data: { '1000': { order: 0, fixed: false, name: 'Group-1', item: {} } } };
}

// Throws unless the store has a group, decimal ids only, and counters above every id in use.
function checkStore(store) {
    function fail(why) {
        throw new Error(why);
    }
    if (!isPlainObject(store) || !isPlainObject(store.data)) {
        fail('no groups');
    }
    var groups = 0;
    var maxGroup = -1;
    var maxItem = -1;
    for (var cid in store.data) {
        var group = store.data[cid];
        if (!/^[0-9]+$/.test(cid)) {
            fail('group id is not decimal: ' + cid);
        }
        if (!isPlainObject(group) || !isPlainObject(group.item)) {
            fail('group ' + cid + ' has no item list');
        }
        groups++;
        maxGroup = Math.max(maxGroup, Number(cid));
        for (var id in group.item) {
            if (!/^[0-9]+$/.test(id)) {
                fail('item id is not decimal: ' + id);
            }
            if (!isPlainObject(group.item[id])) {
                fail('item ' + id + ' is not an object');
            }
            maxItem = Math.max(maxItem, Number(id));
        }
    }
    if (groups === 0) {
        fail('no groups');
    }
    if (typeof store.CI !== 'number' || !(store.CI > maxGroup)) {
        fail('CI is not above the largest group id');
    }
    if (typeof store.DI !== 'number' || !(store.DI > maxItem)) {
        fail('DI is not above the largest item id');
    }
}

function loadStore() {
    var reply = sendMsg('JDB', 'load');
    if (typeof reply !== 'string' || reply.length < 25) {
        return;
    }
    try {
        var store = JSON.parse(reply);
        checkStore(store);
        JDB = store;
    } catch (e) {
        jdbReadOnly = true;
        alert('\u9519\u8bef\uff1aJDB\u52a0\u8f7d\u5f02\u5e38\n\n' + e.name + ':' + e.message);
        if (isDebug() && window.console) {
            console.error(e);
        }
    }
}

function saveCfg() {
    if (jdbReadOnly || sendMsg('JDB', 'save', JSON.stringify(JDB)) !== true) {
        alert('\u914d\u7f6e\u4fdd\u5b58\u5931\u8d25\uff01');
    }
}

function getCacheKey() {
    return JSON.stringify(itemIconSuffix);
}

// Ids of a group map or item map by their sort key, ties in ascending numeric id.
function sortedIds(map, key) {
    var ids = [];
    for (var id in map) {
        ids.push(id);
    }
    ids.sort(function (a, b) {
        return (map[a][key] - map[b][key]) || (a - b);
    });
    return ids;
}

// ---- icon addresses and cache keys ----

Fn.c.MemoryCacheKey = function (id, renew) {
    if (renew || !itemIconSuffix[id]) {
        itemIconSuffix[id] = String(id) + getNowTimeS();
    }
    return itemIconSuffix[id];
};

Fn.o.getItemIconPath = function (cid, id, renew, noCache, escape, specOnly) {
    var group = JDB.data[cid];
    var item = group && group.item[id];
    if (!item || !item.u) {
        return '';
    }
    var u = String(item.u);
    var ico = item.ico ? String(item.ico) : '';
    var spec = u.indexOf('URL:') === 0 ? 'URL:|' + ico : u + '|' + ico;
    var text = specOnly ? spec : 'file:/cache/icon/' + Fn.c.MemoryCacheKey(id, renew) + '||' +
        (noCache ? '0' : id) + '||' + spec.replace(/\\/g, '/') + '/';
    return escape === false ? text : enUri(jsonEscape(text));
};

// The icon addresses hold quotes escaped with a backslash (no other backslash is left in them),
// which is the form a CSS string needs; a URL needs the quotes bare.
function cssUrl(address) {
    return 'url(\'' + address + '\')';
}

function showIcon(el, address) {
    el.style.backgroundImage = cssUrl(address);
}

// Icons are requested only once their entries are in the document, each by its own image;
// direct icons are shown at once.
function takeIcon(el) {
    var address = el.getAttribute('data-url');
    if (el.getAttribute('lazy') !== 'true') {
        el.removeAttribute('data-url');
        showIcon(el, address);
        return;
    }
    var loading = address.replace(/\./g, '%46');
    var image = new Image();
    image.onload = function () {
        image.onload = image.onerror = null;
        el.removeAttribute('lazy');
        el.removeAttribute('data-url');
        el.classList.remove('load');
        if (!el.className) {
            el.removeAttribute('class');
        }
        showIcon(el, loading);
    };
    image.onerror = function () {
        image.onload = image.onerror = null;
    };
    image.src = loading.replace(/\\(['"])/g, '$1');
}

// Lazy icons wait until the list has been painted, so a long list shows at once; a timer backs
// up the frame callback, which a hidden view may never run.
var pendingIcons = [];

function takePendingIcons() {
    var list = pendingIcons;
    pendingIcons = [];
    for (var i = 0; i < list.length; i++) {
        if (document.documentElement.contains(list[i])) {
            takeIcon(list[i]);
        }
    }
}

function queueIcon(el) {
    if (el.getAttribute('lazy') !== 'true') {
        takeIcon(el);
        return;
    }
    if (pendingIcons.push(el) === 1) {
        requestAnimationFrame(function () {
            setTimeout(takePendingIcons, 0);
        });
        setTimeout(takePendingIcons, 50);
    }
}

function takeIcons(node) {
    if (node.nodeType !== 1) {
        return;
    }
    if (node.tagName === 'I' && node.hasAttribute('data-url')) {
        queueIcon(node);
        return;
    }
    var icons = node.getElementsByTagName('i');
    for (var i = 0; i < icons.length; i++) {
        if (icons[i].hasAttribute('data-url')) {
            queueIcon(icons[i]);
        }
    }
}

new MutationObserver(function (records) {
    for (var r = 0; r < records.length; r++) {
        var added = records[r].addedNodes;
        for (var n = 0; n < added.length; n++) {
            takeIcons(added[n]);
        }
    }
}).observe(document.documentElement, { childList: true, subtree: true });

// ---- rendering ----

Fn.part.tabItem = function (cid) {
    return '<li class="list-tab-item" data-id="' + strEscape(cid) + '">' + strEscape(JDB.data[cid].name) + '</li>';
};

Fn.part.iconItem = function (cid, id, lazy, noCache, extra, np) {
    var item = JDB.data[cid].item[id];
    var address = Fn.o.getItemIconPath(cid, id, false, noCache);
    var icon = '<i></i>';
    if (address) {
        icon = '<i' + (lazy === false ? '' : ' lazy="true" class="load"') + ' data-url="' + strEscape(address) + '"></i>';
    }
    return '<div class="list-icon-item" data-cid="' + strEscape(cid) + '" data-id="' + strEscape(id) + '">' + icon +
        '<p' + (np ? ' np' : '') + '>' + strEscape(item.n) + '</p>' + (extra || '') + '</div>';
};

Fn.h.loadTabList = function () {
    var ids = sortedIds(JDB.data, 'order');
    var html = '';
    for (var i = 0; i < ids.length; i++) {
        html += Fn.part.tabItem(ids[i]);
    }
    $('#listTab').html(html);
    $('#listTab .list-tab-item').filter(function () {
        return this.getAttribute('data-id') === String(cID);
    }).addClass('active');
};

Fn.h.loadIconList = function () {
    var group = JDB.data[cID];
    var html = '';
    if (group) {
        var ids = sortedIds(group.item, 'o');
        for (var i = 0; i < ids.length; i++) {
            html += Fn.part.iconItem(cID, ids[i]);
        }
    }
    $('#listIcon').html(html);
    $('#right').scrollTop(0);
};

Fn.h.addTabItem = function (name) {
    var cid = String(JDB.CI++);
    JDB.data[cid] = { order: new Date().getTime(), name: name, item: {} };
    $('#listTab').append(Fn.part.tabItem(cid));
    saveCfg();
    return cid;
};

var ITEM_MEMBERS = ['o', 'oc', 'ar', 'n', 'u', 'p', 'd', 'pc', 't', 'ico'];

Fn.h.addIconItem = function (fields, noSave) {
    var group = JDB.data[cID];
    if (!group) {
        return '';
    }
    fields = fields || {};
    var item = { o: new Date().getTime(), oc: 0, ar: false, n: '', u: '', p: '', d: '', pc: 0, t: '', ico: '' };
    for (var i = 0; i < ITEM_MEMBERS.length; i++) {
        if (fields[ITEM_MEMBERS[i]] !== undefined) {
            item[ITEM_MEMBERS[i]] = fields[ITEM_MEMBERS[i]];
        }
    }
    if (fields.key !== undefined) {
        item.key = fields.key;
    }
    var id = String(JDB.DI++);
    group.item[id] = item;
    $('#listIcon').append(Fn.part.iconItem(cID, id));
    if (!noSave) {
        saveCfg();
    }
    return id;
};

// Selecting a tab shows its group; programmatic selection sends the tab a left release.
function selectTab(tab) {
    $('#listTab .list-tab-item').removeClass('active');
    $(tab).addClass('active');
    cID = tab.getAttribute('data-id');
    Fn.h.loadIconList();
}

function releaseTab(tab) {
    $(tab).trigger($.Event('mouseup', { which: 1 }));
}

function startTab() {
    var fixed = null;
    for (var cid in JDB.data) {
        if (JDB.data[cid].fixed === true) {
            fixed = cid;
            break;
        }
    }
    var tabs = $('#listTab .list-tab-item');
    var start = tabs.filter(function () {
        return fixed !== null && this.getAttribute('data-id') === fixed;
    });
    if (start.length || tabs.length) {
        releaseTab((start.length ? start : tabs)[0]);
    }
}

// ---- page configuration ----

function langText(group, key) {
    var texts = LANG && LANG[group];
    return texts && typeof texts[key] === 'string' ? texts[key] : undefined;
}

function setClasses(el, all, chosen) {
    $(el).removeClass(all.join(' ')).addClass(chosen || '');
}

var LAYOUT_CLASSES = { 0: 'type-none', 2: 'type-right', 3: 'type-top', 4: 'type-bottom' };
var LIST_CLASSES = { 1: 'type-list', 2: 'type-autolist' };
var ICON_CLASSES = { 1: 'type-icon-small', 2: 'type-icon-big' };
var NAME_CLASSES = { '-1': 'type-name0x', 1: 'type-name2x', 2: 'type-name3x' };

function classOf(table, value) {
    return typeof value === 'number' && table.hasOwnProperty(value) ? table[value] : '';
}

function allClasses(table) {
    var list = [];
    for (var k in table) {
        list.push(table[k]);
    }
    return list;
}

// Tab rows of the top and bottom layouts: below 200 px one tab a row, else one per 100 px
// (at most 45), each stretched to fill the row (8 px is a tab's horizontal padding).
function tabRowRules() {
    var rules = '';
    for (var n = 1; n <= 45; n++) {
        rules += '@media ' + (n === 1 ? '(max-width: 200px)' : '(min-width: ' + n * 100 + 'px)') +
            ' { .type-top .list-tab-item, .type-bottom .list-tab-item { width: ~"calc((100% - ' + 8 * n + 'px) / ' + n + ')"; } }\n';
    }
    return rules;
}

// Style text is never code: a sheet's @plugin rule fails to compile instead of running a
// script with the bridge in reach.
var LESS_OPTIONS = {
    plugins: [{
        install: function (less, pluginManager) {
            pluginManager.Loader.loadPlugin = function () {
                return Promise.reject(new Error('@plugin is not allowed'));
            };
        }
    }]
};

Fn.o.loadCss = function (config) {
    var width = Number(config.layoutLeftWidth);
    if (config.layoutLeftWidth === undefined || config.layoutLeftWidth === null || !isFinite(width)) {
        width = 100;
    }
    var source = '@import "file:orva:ui/main.less";\n' +
        '@import "file:orva:skin/theme.less?' + getNowTimeS() + '";\n' +
        '@layoutLeftWidth: ' + width + 'px;\n';
    if (config.layoutType === 3 || config.layoutType === 4) {
        source += tabRowRules();
    }
    function failed() {
        alert('\u4e3b\u9898\u6587\u4ef6\u65e0\u6cd5\u89e3\u6790');
    }
    try {
        less.render(source, LESS_OPTIONS).then(function (output) {
            document.getElementById('themeStyle').textContent = output.css;
            $('#styleInit').remove();
        }, failed);
    } catch (e) {
        failed();
    }
};

Fn.o.applyLayout = function () {
    $('#listButton .list-button-item[data-id="1004"]').toggle(cfg.topBtnSearch === true);
    $('#listButton .list-button-item[data-id="1001"]').toggle(cfg.topBtnMenu === true);
    $('#listButton .list-button-item[data-id="1003"]').toggle(cfg.topBtnClose === true);

    var title = cfg.getTitle === undefined || cfg.getTitle === null ? '' : String(cfg.getTitle);
    if (cfg.topGroupTip === true && cfg.isAdmin === true) {
        title += ' - Admin';
    }
    if (isDebug()) {
        title += ' - Dev';
    }
    $('#title span').text(title + '\u000B');

    setClasses($('.container'), allClasses(LAYOUT_CLASSES), classOf(LAYOUT_CLASSES, cfg.layoutType));
    var list = $('#listIcon');
    setClasses(list, allClasses(LIST_CLASSES), classOf(LIST_CLASSES, cfg.listType));
    setClasses(list, allClasses(ICON_CLASSES), classOf(ICON_CLASSES, cfg.listTypeIcon));
    setClasses(list, allClasses(NAME_CLASSES), cfg.listType === 0 ? classOf(NAME_CLASSES, cfg.layouNameLine) : '');

    var opacity = Number(cfg.winOpacity);
    opacity = isFinite(opacity) && cfg.winOpacity !== null && cfg.winOpacity !== '' ? Math.min(100, Math.max(30, opacity)) : 100;
    cfg.winOpacity = opacity;
    $('body').css('opacity', opacity / 100);

    Fn.o.loadCss(cfg);
};

function loadCfg() {
    var config = parseObject(sendMsg('loadCfg', 'getJson')) || {};
    for (var key in config) {
        cfg[key] = config[key];
    }

    var reply = sendMsg('LANG', 'get');
    if (reply) {
        try {
            LANG = JSON.parse(reply);
        } catch (e) {
            alert('\u9519\u8bef\uff1aLANG\u52a0\u8f7d\u5f02\u5e38\n\n' + e.name + ':' + e.message);
        }
    }
    for (var i = 0; i < builtItems.length; i++) {
        var name = builtItems[i].l && langText('builtItems', builtItems[i].l);
        if (name !== undefined && name !== '') {
            builtItems[i].n = name;
        }
    }
    var placeholder = langText('tips', 'search');
    if (placeholder !== undefined) {
        $('#searchInput').attr('placeholder', placeholder);
    }
    soList = soListPreset.concat($.isArray(config.soList) ? config.soList : []);

    Fn.o.applyLayout();
}

// ---- start-up ----

$(function () {
    $('#listButton .list-button-item').each(function () {
        var picture = buttonIcons[this.getAttribute('data-id')];
        if (picture) {
            $(this).html(picture);
        }
    });
    $('#listTab').on('mouseup', '.list-tab-item', function (e) {
        if (e.which === 1 && !sortableLeftStart && !$(this).hasClass('active')) {
            selectTab(this);
        }
    });

    loadCfg();
    loadStore();
    itemIconSuffix = parseObject(sendMsg('loadCfg', 'getMemoryCacheKey')) || {};
    Fn.h.loadTabList();
    startTab();
});
