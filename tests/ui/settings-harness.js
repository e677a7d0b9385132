'use strict';
// Harness for the settings page: the panel harness's browser and page-scheme routing, with a
// stand-in for the settings bridge that answers only the commands of the bridge table
// (tests/bridge/settings-bridge.json, which the native bridge's tests read too). A call outside
// the table, a reply not of the table's form, or a save the table's "saves" refuse is a fault
// that fails the test at close().
const fs = require('fs');
const path = require('path');
const assert = require('node:assert/strict');
const { launch, newPage, langSection, OUT, START_TIME } = require('./harness');

const SETTINGS_URL = 'file:///orva:set.html';
const BRIDGE_TABLE = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'bridge', 'settings-bridge.json'), 'utf8'));

// The settings native code hands over, members and forms in its order, at their defaults.
const DEFAULT_SETTINGS = {
    version: '1.2.4', language: '0', autoStart: true, hidePanelStart: false, winTop: true, NotifyIcon: '0',
    hideNotifyIcon: false, newVersionCheck: true, enableActiveMemoryManagement: true, fullScreenMode: true,
    autoBack: false, priorityRelativePath: false, MemoryCache: false, ThreadRun: true, HotKeyEnable: true,
    HotKey: 'Alt+Space', mouseMiddleTogglePanel: false, hidePanelKillFocus: false, hidePanelMouseOut: false,
    rightDoublelclickHide: false, hidePanelRun: false, edgeHide: false, edgeHideAnimate: true, edgeShowDelay: '100',
    winFollowMouse: false, disableDoubleClick: false, mouseMiddleRunAll: false, mouseWheelTab: false,
    disableTabHover: false, tabHoverDelay: '50', dblclickNewCategory: true, dblclickReName: true,
    dblclickShowTask: false, mouseNotifyIconShow: false, mouseNotifyIconShowDelay: '50',
    mouseMiddleDesktopShow: false, deskCornerShow: false, mouseHotKeyEnable: false, mouseHotKey: 520, theme: '',
    zoomLevel: '100', layoutType: '1', listType: '0', listTypeIcon: '0', layoutLeftWidth: '100', winOpacity: '100',
    winName: 'Orva', tipTool: true, tipToolName: true, tipToolPath: true, tipToolParam: true, tipToolKey: true,
    tipToolPriority: true, tipToolRemark: true, lockPanelPosition: false, lockPanelSize: false, topGroupTip: true,
    topBtnSearch: true, topBtnMenu: true, topBtnClose: true, layouNameLine: 0, soList: '', searchPath: false,
    searchRemark: false, searchCondFirstLetter: true, searchCondPinyin: true,
};

// Installed before the page's scripts. Answers from the fixture state as native code would and
// logs every call, each argument as the text native code reads.
function settingsBridgeStub(state) {
    const calls = [];
    const faults = [];
    const entries = {};
    for (const entry of state.table.commands) entries[entry.category + '/' + entry.command] = entry;
    const isJson = (text) => {
        try {
            JSON.parse(text);
            return true;
        } catch (e) {
            return false;
        }
    };
    const forms = {
        text: (reply) => typeof reply === 'string',
        json: (reply, name) => typeof reply === 'string' && (isJson(reply) || state.badJson.indexOf(name) >= 0),
        bool: (reply) => typeof reply === 'boolean',
        undefined: (reply) => reply === undefined,
    };
    // Whether native code stores the value under the key: the table's saves.
    function offered(key, value) {
        const save = state.table.saves.filter((entry) => entry.key === key)[0];
        if (!save) return false;
        if (Array.isArray(save.values)) return save.values.indexOf(value) >= 0;
        if (save.values === 'flag') return value === '1' || value === '0';
        if (save.values === 'number') return /^-?[0-9]{1,10}$/.test(value);
        if (save.values === 'theme') return isJson(state.themes) && [].concat(JSON.parse(state.themes)).indexOf(value) >= 0;
        return save.values === 'text';
    }
    function answer(name, a, b) {
        switch (name) {
        case 'LANG/get':
            return state.lang;
        case 'cfg/loadJson':
            return state.config;
        case 'cfg/load':
            return a === 'themeList' ? state.themes : undefined;
        case 'cfg/save':
            // Native code writes only what the page's rows offer, and reloads; the language
            // section follows the choice.
            if (!offered(a, b)) {
                faults.push('a save native code refuses: ' + JSON.stringify([a, b]));
                return false;
            }
            if (a === 'language' && state.langByChoice[b] !== undefined) state.lang = state.langByChoice[b];
            return true;
        case 'resize/move':
        case 'button/1001':
        case 'button/1002':
        case 'menu/text':
            return true;
        default:
            return undefined;
        }
    }
    window.__bridge = { state, calls, faults };
    window.sendMessage_set = function () {
        const args = [];
        for (let i = 0; i < 6; i++) args.push(String(arguments[i]));
        calls.push(args);
        const name = args[0] + '/' + args[1];
        const entry = entries[name];
        if (!entry) {
            faults.push('not a command of the settings bridge: ' + JSON.stringify(args));
            return undefined;
        }
        const reply = answer(name, args[2], args[3]);
        if (!forms[entry.reply](reply, name)) faults.push(name + ' answered ' + JSON.stringify(reply) + ', not ' + entry.reply);
        return reply;
    };
    if (state.debug) window.Debug_set = function () {};
}

// Opens the settings page on a fixture: { config (merged into the defaults; a text replaces the
// reply whole), themes (array or text), lang (the reply of "LANG","get"), langByChoice (section
// texts by language value, switched on a save of "language"), badJson (commands whose unparsable
// fixture reply is meant), debug (bind Debug_set), setup (async, page, before loading) and
// newPage's viewport, clock and initScript }.
async function openSettings(context, fixture = {}) {
    const opened = await newPage(context, Object.assign({ viewport: { width: 640, height: 470 } }, fixture));
    const { page } = opened;
    const cn = langSection('zh-CN', 'set');
    const config = typeof fixture.config === 'string' ? fixture.config
        : JSON.stringify(Object.assign({}, DEFAULT_SETTINGS, fixture.config || {}));
    const themes = fixture.themes === undefined ? ['dark.less', 'light.less'] : fixture.themes;
    await page.addInitScript(settingsBridgeStub, {
        table: BRIDGE_TABLE,
        config,
        themes: typeof themes === 'string' ? themes : JSON.stringify(themes),
        lang: fixture.lang === undefined ? cn : fixture.lang,
        langByChoice: fixture.langByChoice || { 0: cn, 1: cn, 2: langSection('zh-TW', 'set') },
        badJson: fixture.badJson || [],
        debug: !!fixture.debug,
    });
    if (fixture.setup) await fixture.setup(page);
    await page.goto(SETTINGS_URL);
    if (fixture.waitVisible !== false) {
        await page.waitForFunction(() => !document.getElementById('styleInit'));
    }
    const calls = () => page.evaluate(() => window.__bridge.calls);
    return Object.assign(opened, {
        calls,
        // The calls made while `action` ran.
        async callsDuring(action) {
            const before = (await calls()).length;
            await action();
            return (await calls()).slice(before);
        },
        async close() {
            const faults = await page.evaluate(() => window.__bridge.faults.concat(window.__policyRefusals));
            await page.close();
            assert.deepEqual(faults, [], 'bridge faults');
        },
    });
}

// The six texts of a call as native code reads them.
function call(...args) {
    while (args.length < 6) args.push('undefined');
    return args;
}

module.exports = { launch, openSettings, call, langSection, BRIDGE_TABLE, DEFAULT_SETTINGS, OUT, START_TIME };
