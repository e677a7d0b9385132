'use strict';
// Browser harness for the pages: Debian's Chromium driven by playwright-core, the page scheme
// mirrored by request routing, and a synchronous stand-in for the native bridge.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { createRequire } = require('module');

const { UI, OUT } = require('./harness-paths');
const { iconPng } = require('./png');

const { chromium } = createRequire(path.join(UI, 'package.json'))('playwright-core');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const SEPARATOR = '\r\n\r\n';
const PAGE_URL = 'file:///orva:Index.html';
// A fixed start time keeps cache keys and creation times predictable.
const START_TIME = 1700000000000;

// The embedded files by their lower-cased page-scheme path.
const EMBEDDED = {
    'index.html': { file: path.join(OUT, 'index.html'), type: 'text/html' },
    'ui/main.less': { file: path.join(UI, 'main.less'), type: 'text/plain' },
    'ui/main.js': { file: path.join(OUT, 'main.js'), type: 'application/javascript' },
    'ui/js/lib.js': { file: path.join(OUT, 'js', 'lib.js'), type: 'application/javascript', joined: true },
    'set.html': { file: path.join(OUT, 'set.html'), type: 'text/html' },
    'ui/set.less': { file: path.join(OUT, 'set.less'), type: 'text/plain' },
    'ui/set.js': { file: path.join(OUT, 'set.js'), type: 'application/javascript' },
};

function langSection(lang, section) {
    const table = JSON.parse(fs.readFileSync(path.join(UI, 'language', lang + '.json'), 'utf8'));
    return JSON.stringify(table[section]);
}

async function launch() {
    const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'orva-chromium-'));
    const context = await chromium.launchPersistentContext(userDataDir, {
        executablePath: CHROMIUM,
        headless: true,
        args: CHROMIUM_FLAGS,
        viewport: { width: 800, height: 600 },
    });
    // A busy machine slows the pages down; a slow answer is not a failure.
    context.setDefaultTimeout(90000);
    return {
        context,
        async close() {
            await context.close();
            fs.rmSync(userDataDir, { recursive: true, force: true });
        },
    };
}

// The run's address token as the fixture's page configuration gives it.
const ADDRESS_TOKEN = '5eed';
// Every answer is typed and to be taken as typed, as the program's are.
const NO_SNIFFING = { 'X-Content-Type-Options': 'nosniff' };
const PICTURE_TYPES = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', svg: 'image/svg+xml' };

function answer(route, body, contentType) {
    return route.fulfill({ body, contentType, headers: NO_SNIFFING });
}

// The page's address router, by the program's rule: "orva:" anywhere after "file:///" gives
// paths from the embedded files, "skin/" the theme, "images/" pictures, "cache/icon/" and
// "$local/" with the run's token after them pictures (an icon, or the fixture's localFiles by
// path, written with "~" escapes), without it an empty answer; anything else is refused.
function router(fixture, requests) {
    return async (route) => {
        const url = route.request().url();
        requests.push(url);
        let text = url.slice(0, 8).toLowerCase() === 'file:///' ? url.slice(8) : url;
        const scheme = /orva:(.+)$/.exec(text);
        if (scheme) {
            const p = scheme[1];
            if (/^skin\//i.test(p)) {
                return answer(route, fixture.theme === undefined ? '\r\n' : fixture.theme, 'text/plain');
            }
            const entry = EMBEDDED[p.toLowerCase()];
            if (!entry) return route.abort();
            const bytes = fs.readFileSync(entry.file);
            return answer(route, entry.joined ? bytes : Buffer.concat([bytes, Buffer.from(SEPARATOR)]), entry.type);
        }
        const tokened = /^(cache\/icon|\$local)\/(.*)$/i.exec(text);
        if (tokened) {
            const rest = tokened[2].indexOf(ADDRESS_TOKEN + '/') === 0 ? tokened[2].slice(ADDRESS_TOKEN.length + 1) : null;
            if (rest === null) return answer(route, '', 'application/octet-stream');
            if (tokened[1].toLowerCase() === 'cache/icon') return answer(route, iconPng(rest.split(/%7C%7C|\|\|/)[1] || rest), 'image/png');
            const file = decodeURIComponent(rest.slice(0, -1).replace(/~/g, '%'));
            const local = (fixture.localFiles || {})[file];
            const type = PICTURE_TYPES[(/\.(\w+)$/.exec(file) || [])[1]] || 'application/octet-stream';
            return answer(route, local === undefined || type === 'application/octet-stream' ? '' : local, type);
        }
        if (/^images\//i.test(text)) {
            return answer(route, iconPng(text), 'image/png');
        }
        return route.abort();
    };
}

// The panel bridge's commands and reply forms, shared with the native dispatcher's tests.
const BRIDGE_TABLE = path.join(__dirname, '..', 'bridge', 'panel-bridge.json');

function bridgeTable() {
    const table = JSON.parse(fs.readFileSync(BRIDGE_TABLE, 'utf8'));
    const replies = {};
    for (const entry of table.commands) replies[entry.category + ' ' + entry.command] = entry.reply;
    return { function: table.function, replies };
}

// Whether a reply has the table's form: "text" and "json" a string, "bool" a boolean,
// "undefined" nothing.
function replyFits(kind, value) {
    if (kind === 'text' || kind === 'json') return typeof value === 'string';
    if (kind === 'bool') return typeof value === 'boolean';
    return value === undefined;
}

// Replies of commands that a fixture leaves alone: quiet ones, so no test checks for a new
// version or meets a dialog it did not ask for.
const DEFAULT_REPLIES = {
    'loadCfg newVersionCheck': false,
    'loadCfg isAllowUpdates': false,
    'loadCfg getVersion': '1.2.4',
    'Appx get': '[]',
};
const KIND_DEFAULTS = { text: '', json: '', bool: true };

// Installed before the page's scripts: the bound function answers at once and logs every call,
// each argument as text the way native code reads it. A call whose category and command the
// table does not list, or a reply that does not have the table's form, is a violation; the
// page's close fails on violations. Replies come from, in this order: an in-page handler
// (window.__bridge.handlers[key](args), key "category command a" or "category command"), the
// fixture's replies (same keys), the fixture state (language, configuration, cache keys, data
// file), the quiet defaults, and the table's reply form (true, or an empty text).
function bridgeStub(state) {
    const calls = [];
    const violations = [];
    const bridge = { state, calls, violations, handlers: {} };
    window.__bridge = bridge;
    function pick(map, keys) {
        for (const key of keys) if (Object.prototype.hasOwnProperty.call(map, key)) return { value: map[key] };
        return null;
    }
    window[state.table.function] = function () {
        const args = [];
        for (let i = 0; i < 6; i++) args.push(String(arguments[i]));
        calls.push(args);
        const [category, command, a] = args;
        const base = category + ' ' + command;
        const kind = state.table.replies[base];
        if (kind === undefined) {
            violations.push('not a bridge command: ' + JSON.stringify(args.slice(0, 2)));
            return undefined;
        }
        const keys = [base + ' ' + a, base];
        let reply;
        const handler = pick(bridge.handlers, keys);
        const fixed = pick(state.replies, keys);
        if (handler) reply = handler.value(args);
        else if (fixed) reply = fixed.value;
        else if (base === 'LANG get') reply = state.lang;
        else if (base === 'loadCfg getJson') {
            if (bridge.loadCfgAt === undefined) bridge.loadCfgAt = performance.now();
            reply = state.pageConfig;
        } else if (base === 'loadCfg getMemoryCacheKey') reply = state.cacheKey;
        else if (base === 'JDB load') reply = state.jdb;
        else if (base === 'JDB save') {
            if (state.saveReply) state.jdb = a;
            reply = state.saveReply;
        } else if (Object.prototype.hasOwnProperty.call(state.defaults, base)) reply = state.defaults[base];
        else reply = state.kindDefaults[kind];
        if (reply === null) reply = undefined;
        const fits = kind === 'text' || kind === 'json' ? typeof reply === 'string'
            : kind === 'bool' ? typeof reply === 'boolean' : reply === undefined;
        if (!fits) violations.push('reply of ' + base + ' is not ' + kind + ': ' + JSON.stringify(reply));
        return reply;
    };
    if (state.debug) {
        window.Debug = function () {
            const args = ['Debug'];
            for (let i = 0; i < 5; i++) args.push(String(arguments[i]));
            calls.push(args);
        };
    }
}

// How often each named function of lib.js has run since the page began, read from the browser's
// count of every function's calls (which it keeps from the page's start when asked for here).
async function countLibraryRuns(page) {
    const session = await page.context().newCDPSession(page);
    await session.send('Profiler.enable');
    await session.send('Profiler.startPreciseCoverage', { callCount: true, detailed: false });
    const runs = {};
    return async () => {
        // Each taking counts the calls since the one before.
        const { result } = await session.send('Profiler.takePreciseCoverage');
        for (const script of result.filter((s) => /ui\/js\/lib\.js$/i.test(s.url))) {
            for (const f of script.functions.filter((f) => f.functionName)) {
                runs[f.functionName] = (runs[f.functionName] || 0) + f.ranges[0].count;
            }
        }
        return Object.assign({}, runs);
    };
}

// A new page routed through the page scheme, its dialogs accepted and logged, on the fixed clock
// unless fixture.clock is false; fixture.viewport and fixture.initScript (run before the page's
// scripts) as given; with fixture.libraryRuns, libraryRuns() gives countLibraryRuns' counts.
async function newPage(context, fixture = {}) {
    const page = await context.newPage();
    const dialogs = [];
    const requests = [];
    const libraryRuns = fixture.libraryRuns ? await countLibraryRuns(page) : null;
    page.on('dialog', (dialog) => {
        dialogs.push(dialog.message());
        dialog.accept().catch(() => {});
    });
    if (fixture.viewport) await page.setViewportSize(fixture.viewport);
    // What the pages' content security policy refuses, kept for the page's close: the pages'
    // own work never meets a refusal.
    await page.addInitScript(() => {
        window.__policyRefusals = [];
        document.addEventListener('securitypolicyviolation', (e) => {
            window.__policyRefusals.push('refused by the page policy: ' + e.effectiveDirective + ' ' + e.blockedURI);
        });
    });
    if (fixture.clock !== false) {
        await page.clock.install({ time: START_TIME });
        // The clock belongs to the browser context: a test that stopped with it paused must not
        // leave the next page's timers frozen.
        await page.clock.resume();
    }
    if (fixture.initScript) await page.addInitScript(fixture.initScript);
    await page.route('**/*', router(fixture, requests));
    return { page, dialogs, requests, libraryRuns };
}

const DEFAULT_CONFIG = {
    isAdmin: false, getTitle: 'Orva', listType: 0, layoutType: 1, listTypeIcon: 0, winOpacity: 100,
    layoutLeftWidth: 100, topGroupTip: true, topBtnSearch: true, topBtnMenu: true, topBtnClose: true,
    layouNameLine: 0, soList: [], addressToken: ADDRESS_TOKEN,
};

// Opens the panel page on a fixture: { jdb (text or object), config (merged into the default
// page configuration), lang, cacheKey, saveReply, replies (bridge replies by "category command"
// or "category command a"), debug (binds the developer function), theme, localFiles (the
// "$local/" files by path), viewport, clock, waitVisible, initScript (run before the page's
// scripts), libraryRuns }.
async function openPanel(context, fixture = {}) {
    const { page, dialogs, requests, libraryRuns } = await newPage(context, fixture);
    const jdb = fixture.jdb === undefined ? '' : fixture.jdb;
    const table = bridgeTable();
    const replies = fixture.replies || {};
    for (const [key, value] of Object.entries(replies)) {
        const kind = table.replies[key.split(' ').slice(0, 2).join(' ')];
        if (kind === undefined) throw new Error('fixture reply for a command the bridge table lacks: ' + key);
        if (!replyFits(kind, value === null ? undefined : value)) throw new Error('fixture reply of ' + key + ' is not ' + kind);
    }
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(String(error && error.stack || error)));
    await page.addInitScript(bridgeStub, {
        table,
        replies,
        defaults: DEFAULT_REPLIES,
        kindDefaults: KIND_DEFAULTS,
        debug: fixture.debug === true,
        jdb: typeof jdb === 'string' ? jdb : JSON.stringify(jdb),
        pageConfig: JSON.stringify(Object.assign({}, DEFAULT_CONFIG, fixture.config || {})),
        lang: fixture.lang === undefined ? langSection('zh-CN', 'main') : fixture.lang,
        cacheKey: fixture.cacheKey === undefined ? '{}' : fixture.cacheKey,
        saveReply: fixture.saveReply === undefined ? true : fixture.saveReply,
    });
    await page.goto(PAGE_URL);
    if (fixture.waitVisible !== false) {
        await page.waitForFunction(() => !document.getElementById('styleInit'));
    }
    // Closing the page fails the test on bridge violations and on uncaught page errors.
    const close = page.close.bind(page);
    page.close = async (...args) => {
        let violations = [];
        try {
            violations = await page.evaluate(() => window.__bridge.violations.concat(window.__policyRefusals));
        } catch (e) {
            // A page that is already gone has nothing more to report.
        }
        await close(...args);
        const problems = violations.concat(pageErrors.map((e) => 'page error: ' + e));
        if (problems.length) throw new Error('panel page: ' + problems.join('\n'));
    };
    return {
        page,
        dialogs,
        requests,
        libraryRuns,
        pageErrors,
        calls: () => page.evaluate(() => window.__bridge.calls),
        saved: () => page.evaluate(() => window.__bridge.state.jdb),
        violations: () => page.evaluate(() => window.__bridge.violations),
    };
}

// A store of `groups` groups of `items` items each (or items[g] in group g), ids in creation order.
function makeStore(groups, items, nameOf) {
    const sizes = Array.from({ length: groups }, (_, g) => (Array.isArray(items) ? items[g] : items));
    const store = { CI: 1000 + groups, DI: 1000 + sizes.reduce((a, b) => a + b, 0), data: {} };
    let id = 1000;
    for (let g = 0; g < groups; g++) {
        const group = { order: g, name: nameOf ? nameOf('group', g) : 'Group-' + (g + 1), item: {} };
        for (let i = 0; i < sizes[g]; i++, id++) {
            group.item[id] = { o: i, oc: 0, ar: false, n: nameOf ? nameOf('item', id) : 'item ' + id,
                u: 'C:\\Programs\\app' + id + '.exe', p: '', d: '', pc: 0, t: '', ico: '' };
        }
        store.data[1000 + g] = group;
    }
    return store;
}

module.exports = { launch, newPage, openPanel, makeStore, langSection, bridgeTable, OUT, START_TIME, ADDRESS_TOKEN };
