/* Settings page: one tab per area, one row per setting built from the values native code hands
 * over, and every change saved at once through the settings bridge. Rows are built once per page
 * load. The engine is an older Blink: ES5 only. Setting values, theme names and replies go into
 * the page through .val(), .text() and attribute calls, never as markup: this page's bridge can
 * open programs. Only the page's own texts and the language tables carry markup. The script the
 * page loads is this file after the parts both pages share (ui/shared/), which tools/build.js
 * puts in front of it. */

var svg = {
    menu: svgIcon('menu', '<path d="M12 8h12v1.4H12zM12 12.3h12v1.4H12zM12 16.6h12v1.4H12z"/>'),
    close: svgIcon('close', '<path d="M13.5 8.5l1-1l3.5 3.5l3.5-3.5l1 1l-3.5 3.5l3.5 3.5l-1 1l-3.5-3.5l-3.5 3.5l-1-1l3.5-3.5z"/>')
};
var buttonIcons = { '1001': svg.close, '1002': svg.menu };

var Fn = { h: {}, part: {}, o: {}, lang: {} };

// ---- options of the select rows (text, language key, value) ----

var LANGUAGES = [
    { n: '\u81ea\u52a8', l: 'auto', v: '0' },
    { n: '\u7b80\u4f53\u4e2d\u6587', l: 'ChineseSimplified', v: '1' },
    { n: '\u7e41\u4f53\u4e2d\u6587', l: 'ChineseTraditional', v: '2' }
];
var NOTIFY_ICONS = [
    { n: '\u5f69\u8272', l: 'colour', v: '0' },
    { n: '\u767d\u8272', l: 'white', v: '1' },
    { n: '\u9ed1\u8272', l: 'black', v: '2' }
];
var MOUSE_KEYS = [
    { n: '\u5de6\u952e', l: 'LeftKey', v: '514' },
    { n: '\u4e2d\u952e', l: 'MiddleKey', v: '520' },
    { n: '\u53f3\u952e', l: 'RightKey', v: '517' },
    { n: '\u4fa7\u952e\u524d', l: 'SideBeforeKey', v: '523' },
    { n: '\u4fa7\u952e\u540e', l: 'SideAfterKey', v: '524' }
];
var LAYOUT_TYPES = [
    { n: '\u4e0d\u663e\u793a', l: 'notShow', v: '0' },
    { n: '\u5de6\u4fa7', l: 'LeftSide', v: '1' },
    { n: '\u53f3\u4fa7', l: 'RightSide', v: '2' },
    { n: '\u9876\u90e8', l: 'TopSide', v: '3' },
    { n: '\u5e95\u90e8', l: 'TopBottonm', v: '4' }
];
var LIST_TYPES = [
    { n: 'icon', v: '0' },
    { n: 'list', v: '1' },
    { n: 'autolist', v: '2' }
];
var ICON_SIZES = [
    { n: '\u9ed8\u8ba4', l: 'default', v: '0' },
    { n: '\u5c0f\u56fe\u6807', l: 'smallIcon', v: '1' },
    { n: '\u5927\u56fe\u6807', l: 'bigIcon', v: '2' }
];
var NAME_LINES = [
    { n: '\u4e0d\u663e\u793a', l: 'notShow', v: '-1' },
    { n: '\u9ed8\u8ba4', l: 'default', v: '0' },
    { n: '2x', v: '1' },
    { n: '3x', v: '2' }
];

// The theme row lists the skin files native code finds.
function themeList() {
    var names;
    try {
        names = JSON.parse(sendMsg('cfg', 'load', 'themeList'));
    } catch (e) {
        names = [];
    }
    var list = [];
    for (var i = 0; $.isArray(names) && i < names.length; i++) {
        if (typeof names[i] === 'string') {
            list.push({ n: names[i], v: names[i] });
        }
    }
    return list;
}

// ---- the rows of each tab, in order; labels are the built-in (zh-CN) texts ----

var ROWS = [
    ['1002', [
        { kind: 'title', key: 'routine', label: '\u5e38\u89c4' },
        { kind: 'select', key: 'language', list: LANGUAGES, label: '\u8bed\u8a00' },
        { kind: 'checkbox', key: 'autoStart', label: '\u5f00\u673a\u65f6\u81ea\u52a8\u542f\u52a8' },
        { kind: 'checkbox', key: 'hidePanelStart', label: '\u542f\u52a8\u65f6\u5728\u540e\u53f0\u8fd0\u884c' },
        { kind: 'checkbox', key: 'winTop', label: '\u7f6e\u4e8e\u9876\u5c42' },
        { kind: 'checkbox', key: 'fullScreenMode', label: '\u5168\u5c4f\u52ff\u6270' },
        { kind: 'title', key: 'notifyIcon', label: '\u6258\u76d8' },
        { kind: 'checkbox', key: 'hideNotifyIcon', label: '\u9690\u85cf\u6258\u76d8\u56fe\u6807' },
        { kind: 'select', key: 'NotifyIcon', child: true, list: NOTIFY_ICONS, label: '\u6258\u76d8\u56fe\u6807\u989c\u8272' },
        { kind: 'title', key: 'data', label: '\u6570\u636e' },
        { kind: 'checkbox', key: 'priorityRelativePath', label: '\u4f18\u5148\u4f7f\u7528\u76f8\u5bf9\u8def\u5f84' },
        { kind: 'checkbox', key: 'autoBack', label: '\u81ea\u52a8\u5907\u4efd\u6570\u636e\u6587\u4ef6 <h>(\u4e0a\u9650\uff1a10\uff1b \u9891\u7387\uff1a10\u5206\u949f)</h>' },
        { kind: 'title', key: 'other', label: '\u5176\u4ed6' },
        { kind: 'checkbox', key: 'newVersionCheck', label: '\u5f00\u542f\u65b0\u7248\u672c\u68c0\u67e5 <h>(\u5468\u671f\uff1a3 \u5929)</h>' },
        { kind: 'checkbox', key: 'enableActiveMemoryManagement', label: '\u5f00\u542f\u4e3b\u52a8\u5185\u5b58\u7ba1\u7406' },
        { kind: 'checkbox', key: 'MemoryCache', label: '\u5f00\u542f\u5185\u5b58\u7f13\u5b58 <h>(\u91cd\u542f\u751f\u6548\uff0c\u5982\u9047\u65e0\u6cd5\u6253\u5f00/\u95ea\u9000\u8bf7\u624b\u52a8\u5220\u9664\u7f13\u5b58\u6587\u4ef6)</h>' }
    ]],
    ['1003', [
        { kind: 'title', key: 'action', label: '\u52a8\u4f5c' },
        { kind: 'checkbox', key: 'ThreadRun', label: '\u591a\u7ebf\u7a0b\u8fd0\u884c <h>(\u4f7f\u7528\u591a\u7ebf\u7a0b\u8fd0\u884c\u9879\u76ee)</h>' },
        { kind: 'checkbox', key: 'disableDoubleClick', label: '\u53cc\u51fb\u8fd0\u884c\u9879\u76ee' },
        { kind: 'checkbox', key: 'mouseMiddleRunAll', label: '\u9f20\u6807\u4e2d\u952e\u5355\u51fb\u5206\u7c7b\u8fd0\u884c\u5168\u90e8' },
        { kind: 'checkbox', key: 'dblclickNewCategory', label: '\u53cc\u51fb\u7a7a\u767d\u65b0\u5efa\u5206\u7c7b' },
        { kind: 'checkbox', key: 'dblclickReName', label: '\u53cc\u51fb\u5206\u7c7b\u91cd\u547d\u540d' },
        { kind: 'title', key: 'switchGroup', label: '\u5207\u6362\u5206\u7ec4' },
        { kind: 'checkbox', key: 'mouseWheelTab', label: '\u9f20\u6807\u6eda\u8f6e' },
        { kind: 'checkbox', key: 'disableTabHover', label: '\u9f20\u6807\u60ac\u505c' },
        { kind: 'text', key: 'tabHoverDelay', child: true, label: '\u9f20\u6807\u60ac\u505c\u5ef6\u65f6 [\u6beb\u79d2]' },
        { kind: 'title', key: 'ShowAndHide', label: '\u663e\u793a\u4e0e\u9690\u85cf' },
        { kind: 'checkboxAndText', key: 'HotKeyEnable', key2: 'HotKey', label: '\u5feb\u6377\u952e' },
        { kind: 'checkboxAndSelect', key: 'mouseHotKeyEnable', key2: 'mouseHotKey', list: MOUSE_KEYS, label: '\u9f20\u6807\u5feb\u6377\u952e' },
        { kind: 'checkbox', key: 'mouseMiddleTogglePanel', child: true, label: 'X\u952e\u5355\u51fb' },
        { kind: 'checkbox', key: 'mouseMiddleDesktopShow', child: true, label: 'X\u952e\u5355\u51fb\u684c\u9762' },
        { kind: 'checkbox', key: 'dblclickShowTask', label: '\u5de6\u952e\u53cc\u51fb\u4efb\u52a1\u680f <h>(\u5b9e\u9a8c\u6027)</h>' },
        { kind: 'checkbox', key: 'mouseNotifyIconShow', label: '\u9f20\u6807\u60ac\u505c\u6258\u76d8\u56fe\u6807' },
        { kind: 'text', key: 'mouseNotifyIconShowDelay', hint: '0 ~ 255', child: true, label: '\u9f20\u6807\u60ac\u505c\u6258\u76d8\u5ef6\u65f6 [\u6beb\u79d2]' },
        { kind: 'checkbox', key: 'deskCornerShow', label: '\u505c\u9760\u5c4f\u5e55\u56db\u89d2\u65f6\u5438\u9644 <h>(\u6b64\u529f\u80fd\u4f1a\u5f3a\u5236\u5173\u95ed\u505c\u9760\u5c4f\u5e55\u8fb9\u7f18\u65f6\u5438\u9644)</h>' },
        { kind: 'checkbox', key: 'edgeHide', label: '\u505c\u9760\u5c4f\u5e55\u8fb9\u7f18\u65f6\u5438\u9644' },
        { kind: 'checkbox', key: 'edgeHideAnimate', child: true, label: '\u8fb9\u7f18\u5438\u9644\u52a8\u6548' },
        { kind: 'text', key: 'edgeShowDelay', hint: '0 ~ 500', child: true, label: '\u8fb9\u7f18\u5438\u9644\u663e\u793a\u5ef6\u65f6 [\u6beb\u79d2]' },
        { kind: 'checkbox', key: 'winFollowMouse', label: '\u663e\u793a\u65f6\u8ddf\u968f\u9f20\u6807\u4f4d\u7f6e' },
        { kind: 'title', key: 'hide', label: '\u9690\u85cf' },
        { kind: 'checkbox', key: 'hidePanelKillFocus', label: '\u5931\u53bb\u7126\u70b9\u540e' },
        { kind: 'checkbox', key: 'hidePanelMouseOut', label: '\u9f20\u6807\u79fb\u51fa\u540e' },
        { kind: 'checkbox', key: 'rightDoublelclickHide', label: '\u5de6\u952e\u53cc\u51fb\u7a7a\u767d\u533a\u57df' },
        { kind: 'checkbox', key: 'hidePanelRun', label: '\u8fd0\u884c\u9879\u76ee\u540e <h>(\u9f20\u6807\u4e2d\u952e\u5ffd\u7565)</h>' }
    ]],
    ['1004', [
        { kind: 'title', key: 'WinAndLayout', label: '\u7a97\u53e3\u4e0e\u5e03\u5c40' },
        { kind: 'select', key: 'theme', list: themeList, label: '\u4e3b\u9898' },
        { kind: 'text', key: 'zoomLevel', hint: '70 ~ 600', label: '\u4e3b\u7a97\u53e3\u7f29\u653e\u6bd4' },
        { kind: 'text', key: 'winOpacity', hint: '30 ~ 100', label: '\u900f\u660e\u5ea6' },
        { kind: 'text', key: 'layoutLeftWidth', label: '\u5206\u7c7b\u5bbd\u5ea6' },
        { kind: 'select', key: 'layoutType', list: LAYOUT_TYPES, label: '\u5206\u7c7b\u663e\u793a\u4f4d\u7f6e' },
        { kind: 'select', key: 'listType', list: LIST_TYPES, label: '\u5217\u8868\u663e\u793a\u7c7b\u578b' },
        { kind: 'select', key: 'listTypeIcon', list: ICON_SIZES, label: '\u5217\u8868\u56fe\u6807\u5c3a\u5bf8' },
        { kind: 'select', key: 'layouNameLine', list: NAME_LINES, label: '\u9879\u76ee\u540d\u663e\u793a\u884c\u6570 <h>(\u4ec5\u652f\u6301\u663e\u793a\u7c7b\u578bicon)</h>' },
        { kind: 'text', key: 'winName', hint: 'Orva', label: '\u7a97\u53e3\u540d' },
        { kind: 'title', key: 'locking', label: '\u9501\u5b9a' },
        { kind: 'checkbox', key: 'lockPanelPosition', label: '\u4e3b\u9762\u677f\u4f4d\u7f6e' },
        { kind: 'checkbox', key: 'lockPanelSize', label: '\u4e3b\u9762\u677f\u5c3a\u5bf8' },
        { kind: 'title', key: 'tipsTool', label: '\u63d0\u793a\u7ec4\u4ef6' },
        { kind: 'checkbox', key: 'tipTool', label: '\u542f\u7528\u60ac\u505c\u63d0\u793a' },
        { kind: 'checkbox', key: 'tipToolName', label: '\u663e\u793a\u540d\u79f0' },
        { kind: 'checkbox', key: 'tipToolPath', label: '\u663e\u793a\u8def\u5f84' },
        { kind: 'checkbox', key: 'tipToolParam', label: '\u663e\u793a\u53c2\u6570' },
        { kind: 'checkbox', key: 'tipToolKey', label: '\u663e\u793a\u5feb\u6377\u952e' },
        { kind: 'checkbox', key: 'tipToolPriority', label: '\u663e\u793a\u4f18\u5148\u7ea7' },
        { kind: 'checkbox', key: 'tipToolRemark', label: '\u663e\u793a\u5907\u6ce8' },
        { kind: 'title', key: 'ShowAndHide', label: '\u663e\u793a\u4e0e\u9690\u85cf' },
        { kind: 'checkbox', key: 'topGroupTip', label: '\u6807\u9898\u680f > \u6743\u9650\u63d0\u793a' },
        { kind: 'checkbox', key: 'topBtnSearch', label: '\u6807\u9898\u680f > \u641c\u7d22\u6309\u94ae' },
        { kind: 'checkbox', key: 'topBtnMenu', label: '\u6807\u9898\u680f > \u83dc\u5355\u6309\u94ae' },
        { kind: 'checkbox', key: 'topBtnClose', label: '\u6807\u9898\u680f > \u5173\u95ed\u6309\u94ae' }
    ]],
    ['1006', [
        { kind: 'title', key: 'SearchScope', label: '\u641c\u7d22\u8303\u56f4' },
        { kind: 'checkbox', key: 'searchPath', label: '\u641c\u7d22\u8def\u5f84' },
        { kind: 'checkbox', key: 'searchRemark', label: '\u641c\u7d22\u5907\u6ce8' },
        { kind: 'title', key: 'MatchCondition', label: '\u5339\u914d\u6761\u4ef6' },
        { kind: 'checkbox', key: 'searchCondFirstLetter', label: '\u5339\u914d\u9996\u5b57\u6bcd' },
        { kind: 'checkbox', key: 'searchCondPinyin', label: '\u5339\u914d\u62fc\u97f3' },
        { kind: 'title', key: 'custom', label: '\u81ea\u5b9a\u4e49' },
        { kind: 'textarea', key: 'soList', rows: 5, label: '\u81ea\u5b9a\u4e49\u641c\u7d22\u5f15\u64ce <open class="label-badge help" href="https://orva.invalid/help/search-engines">?</open>' }
    ]]
];

// ---- small page functions ----

function isDebug() {
    return typeof Debug_set === 'function';
}

// ---- bridge ----

function sendMsg(category, command, a, b, c, d) {
    if (typeof sendMessage_set !== 'function') {
        if (window.console) {
            console.log(category, command, a, b, c, d);
        }
        return '';
    }
    return sendMessage_set(category, command, a, b, c, d);
}

// ---- row builders ----

function tabContent(tab) {
    return $('#right .tab-content[data-id="tab-' + tab + '"]');
}

Fn.h.getChildClassName = function (child) {
    return child ? 'child-1' : '';
};

// The label text is the page's own; the key names the language text that replaces it.
function langElement(key, label) {
    return $('<lang>').attr('lang', key).html(label);
}

function checkboxElement(key, value) {
    var box = $('<checkbox>').attr('name', key);
    if (value === true) {
        box.attr('check', 'true');
    }
    return box;
}

function valueText(value) {
    return value === undefined || value === null ? '' : String(value);
}

function textInput(key, hint, value) {
    var input = $('<input type="text">').attr('name', key);
    if (hint) {
        input.attr('placeholder', hint);
    }
    return input.val(valueText(value));
}

// A stored value that matches no option leaves the select without a choice.
function selectElement(key, list, value) {
    var select = $('<select>').attr('name', key);
    var entries = typeof list === 'function' ? list() : list || [];
    for (var i = 0; i < entries.length; i++) {
        var option = $('<option>').attr('value', entries[i].v).text(entries[i].n);
        if (entries[i].l) {
            option.attr('lang', entries[i].l);
        }
        select.append(option);
    }
    select[0].selectedIndex = -1;
    if (value !== undefined && value !== null) {
        select.val(String(value));
    }
    return select;
}

function rowBlock(row) {
    return $('<block>').addClass(Fn.h.getChildClassName(row.child));
}

Fn.h.addTitle = function (tab, row) {
    tabContent(tab).append($('<h6>').append(langElement(row.key, row.label)));
};

Fn.h.addCheckbox = function (tab, row, config) {
    var label = $('<label>').append(checkboxElement(row.key, config[row.key]), langElement(row.key, row.label));
    tabContent(tab).append(rowBlock(row).append(label));
};

Fn.h.addText = function (tab, row, config) {
    var label = $('<label row2>').append(langElement(row.key, row.label));
    tabContent(tab).append(rowBlock(row).append(label, textInput(row.key, row.hint, config[row.key])));
};

Fn.h.addTextarea = function (tab, row, config) {
    var area = $('<textarea>').attr({ name: row.key, rows: row.rows || 3 });
    if (row.hint) {
        area.attr('placeholder', row.hint);
    }
    area.val(valueText(config[row.key]));
    var label = $('<label>').append(langElement(row.key, row.label));
    tabContent(tab).append(rowBlock(row).append(label, area));
};

Fn.h.addSelect = function (tab, row, config) {
    var label = $('<label row2>').append(langElement(row.key, row.label));
    tabContent(tab).append(rowBlock(row).append(label, selectElement(row.key, row.list, config[row.key])));
};

Fn.h.addCheckboxAndText = function (tab, row, config) {
    var label = $('<label row2>').append(checkboxElement(row.key, config[row.key]), langElement(row.key, row.label));
    tabContent(tab).append(rowBlock(row).append(label, textInput(row.key2, row.hint, config[row.key2])));
};

Fn.h.addCheckboxAndSelect = function (tab, row, config) {
    var label = $('<label row2>').append(checkboxElement(row.key, config[row.key]), langElement(row.key, row.label));
    tabContent(tab).append(rowBlock(row).append(label, selectElement(row.key2, row.list, config[row.key2])));
};

var BUILDERS = {
    title: 'addTitle', checkbox: 'addCheckbox', text: 'addText', textarea: 'addTextarea', select: 'addSelect',
    checkboxAndText: 'addCheckboxAndText', checkboxAndSelect: 'addCheckboxAndSelect'
};

// ---- page set-up ----

Fn.o.loadCss = function () {
    var source = '@import "file:orva:ui/main.less";\n@import "file:orva:ui/set.less";\n';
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

Fn.o.loadLayout = function () {
    var config = parseObject(sendMsg('cfg', 'loadJson')) || {};
    $('#version').text(valueText(config.version));
    for (var t = 0; t < ROWS.length; t++) {
        for (var r = 0; r < ROWS[t][1].length; r++) {
            var row = ROWS[t][1][r];
            Fn.h[BUILDERS[row.kind]](ROWS[t][0], row, config);
        }
    }
};

Fn.part.help = function () {
    var rows = LANG && $.isArray(LANG.helpAry) ? LANG.helpAry : [];
    var html = '<table class="table-help">';
    for (var i = 0; i < rows.length; i++) {
        var row = rows[i] || {};
        html += '<tr><td>' + valueText(row.a) + '</td><td>' + valueText(row.b) + '</td></tr>';
    }
    return html + '</table>';
};

function langValue(key) {
    if (!key || !LANG || typeof LANG !== 'object' || !Object.prototype.hasOwnProperty.call(LANG, key)) {
        return undefined;
    }
    var text = LANG[key];
    return typeof text === 'string' && text !== '' && text !== 'undefined' && text !== 'null' ? text : undefined;
}

Fn.lang.set = function () {
    loadLang();
    $('[lang]').each(function () {
        var text = langValue(this.getAttribute('lang'));
        if (text !== undefined) {
            $(this).html(text);
        }
    });
    tabContent('1005').html(Fn.part.help());
};

function selectTab(tab) {
    $('#listTab .list-tab-item').removeClass('active');
    $(tab).addClass('active');
    $('#right .tab-content').removeClass('in');
    tabContent(tab.getAttribute('data-id')).addClass('in');
    $('#right').scrollTop(0);
}

Fn.o.tabSelectFirst = function () {
    var first = $('#listTab .list-tab-item')[0];
    if (first) {
        selectTab(first);
    }
};

function isTextField(el) {
    return $(el).is('textarea, input:text');
}

// The hotkey field is saved by its own handlers, so the generic blur saving leaves it out.
var TEXT_FIELDS = 'textarea, input:text:not([name="HotKey"])';
var HOTKEY_FIELD = 'input[name="HotKey"]';

function attachHandlers() {
    $('#title').on('mousedown', function (e) {
        if (e.which === 1) {
            sendMsg('resize', this.getAttribute('data-resize'));
        }
    });
    $('#listButton').on('mouseup', '.list-button-item', function (e) {
        if (e.which === 1) {
            sendMsg('button', this.getAttribute('data-id'));
        }
    });
    $('#listTab').on('mouseup', '.list-tab-item', function (e) {
        if (e.which === 1 && !$(this).hasClass('active')) {
            selectTab(this);
        }
    });
    var right = $('#right');
    right.on('click', 'checkbox', function () {
        var ticked = this.getAttribute('check') !== 'true';
        this.setAttribute('check', ticked ? 'true' : 'false');
        sendMsg('cfg', 'save', this.getAttribute('name'), ticked ? '1' : '0');
    });
    right.on('focusout', TEXT_FIELDS, function () {
        sendMsg('cfg', 'save', this.getAttribute('name'), $(this).val());
    });
    right.on('change', 'select', function () {
        var name = this.getAttribute('name');
        sendMsg('cfg', 'save', name, $(this).val());
        if (name === 'language') {
            setTimeout(Fn.lang.set, 500);
        }
    });
    // Native code captures the keys while the field has the focus and writes the hotkey text.
    right.on('keydown keyup', HOTKEY_FIELD, function (e) {
        return movesOnFromHotKeyField(e);
    });
    right.on('focusin', HOTKEY_FIELD, function () {
        sendMsg('cmd', 'keyCapture', '1');
    });
    right.on('focusout', HOTKEY_FIELD, function () {
        sendMsg('cfg', 'save', 'HotKey', $(this).val());
        sendMsg('cmd', 'keyCapture', '0');
    });
    $(document).on('click', 'open', function () {
        sendMsg('cmd', 'open', this.getAttribute('href'));
        return false;
    });
    // The engine's own menu never shows; text fields get native code's edit menu.
    $(document).on('contextmenu', function (e) {
        if (isTextField(e.target)) {
            sendMsg('menu', 'text');
        }
        return false;
    });
}

$(function () {
    $('#listButton .list-button-item').each(function () {
        var picture = buttonIcons[this.getAttribute('data-id')];
        if (picture) {
            $(this).html(picture);
        }
    });
    attachHandlers();
    // The sheet hides the menu button and is installed later, so a plain show() would not hold.
    if (isDebug()) {
        $('#listButton .list-button-item.menu').css('display', 'block');
    }
    Fn.o.loadCss();
    Fn.o.loadLayout();
    Fn.lang.set();
    Fn.o.tabSelectFirst();
});
