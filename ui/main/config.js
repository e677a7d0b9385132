// The page configuration: the layout classes and the style sheet compiled with the theme (kept
// once compiled), and loadCfg, which takes the configuration and the language texts.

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

// Compiled style sheets are kept in the page's local storage under the texts they came from:
// while the sheet, the theme and the generated rules stay the same, a start installs the kept
// CSS instead of compiling again. A theme that imports further files is always compiled.
var CSS_CACHE_KEY = 'orva.panel.css';

function readText(url, done) {
    var request = new XMLHttpRequest();
    request.onload = function () {
        done(request.status === 0 || request.status === 200 ? request.responseText : null);
    };
    request.onerror = function () {
        done(null);
    };
    try {
        request.open('GET', url, true);
        request.send();
    } catch (e) {
        done(null);
    }
}

function cachedCss(key) {
    try {
        var kept = JSON.parse(window.localStorage.getItem(CSS_CACHE_KEY) || 'null');
        return kept && kept.key === key && typeof kept.css === 'string' ? kept.css : null;
    } catch (e) {
        return null;
    }
}

function keepCss(key, css) {
    try {
        window.localStorage.setItem(CSS_CACHE_KEY, JSON.stringify({ key: key, css: css }));
    } catch (e) {
        // Without storage every start compiles.
    }
}

// With the sheet in, the panel is drawn: its icons are asked for after that frame, and the
// search index is made a while later.
function installCss(css) {
    document.getElementById('themeStyle').textContent = css;
    $('#styleInit').remove();
    iconsAfterSheet();
    indexAheadLater();
}

var cssSerial = 0;

Fn.o.loadCss = function (config) {
    var width = Number(config.layoutLeftWidth);
    if (config.layoutLeftWidth === undefined || config.layoutLeftWidth === null || !isFinite(width)) {
        width = 100;
    }
    var themeUrl = 'file:orva:skin/theme.less?' + getNowTimeS();
    var tail = '@layoutLeftWidth: ' + width + 'px;\n';
    if (config.layoutType === 3 || config.layoutType === 4) {
        tail += tabRowRules();
    }
    var serial = ++cssSerial;
    function failed() {
        alert('\u4e3b\u9898\u6587\u4ef6\u65e0\u6cd5\u89e3\u6790');
    }
    function compile(key, themeText) {
        var source = '@import "file:orva:ui/main.less";\n' +
            (themeText === undefined ? '@import "' + themeUrl + '";\n' : themeText + '\n') + tail;
        try {
            less.render(source, LESS_OPTIONS).then(function (output) {
                if (serial === cssSerial) {
                    installCss(output.css);
                }
                if (key) {
                    keepCss(key, output.css);
                }
            }, failed);
        } catch (e) {
            failed();
        }
    }
    var texts = {};
    var waiting = 2;
    function gotText(name, text) {
        texts[name] = text;
        if (--waiting > 0 || serial !== cssSerial) {
            return;
        }
        if (texts.main === null || texts.theme === null || /@import/i.test(texts.theme)) {
            compile('', undefined);
            return;
        }
        var key = LESS_VERSION + '\n' + texts.main + '\n/* theme */\n' +
            texts.theme + '\n/* rules */\n' + tail;
        var css = cachedCss(key);
        if (css !== null) {
            installCss(css);
        } else {
            compile(key, texts.theme);
        }
    }
    readText('file:orva:ui/main.less', function (text) {
        gotText('main', text);
    });
    readText(themeUrl, function (text) {
        gotText('theme', text);
    });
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

    loadLang();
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
