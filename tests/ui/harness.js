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
    'ui/main.js': { file: path.join(UI, 'main.js'), type: 'application/javascript' },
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

// The page's address router: "orva:" paths from the embedded files, "skin/" the theme,
// "cache/icon/" and "images/" pictures; anything else is refused.
function router(fixture, requests) {
    return async (route) => {
        const url = route.request().url();
        requests.push(url);
        let text = url.slice(0, 8).toLowerCase() === 'file:///' ? url.slice(8) : url;
        const at = text.indexOf('orva:');
        if (at >= 0) {
            const p = text.slice(at + 5);
            if (/^skin\//i.test(p)) {
                return route.fulfill({ body: fixture.theme === undefined ? '\r\n' : fixture.theme, contentType: 'text/plain' });
            }
            const entry = EMBEDDED[p.toLowerCase()];
            if (!entry) return route.abort();
            const bytes = fs.readFileSync(entry.file);
            return route.fulfill({ body: entry.joined ? bytes : Buffer.concat([bytes, Buffer.from(SEPARATOR)]), contentType: entry.type });
        }
        if (/^(cache\/icon|images)\//i.test(text)) {
            return route.fulfill({ body: iconPng(text.split(/%7C%7C|\|\|/)[1] || text), contentType: 'image/png' });
        }
        return route.abort();
    };
}

// Installed before the page's scripts: sendMessage answers at once from the fixture state and
// logs every call, each argument as text the way native code reads it.
function bridgeStub(state) {
    const calls = [];
    window.__bridge = { state, calls };
    window.sendMessage = function () {
        const args = [];
        for (let i = 0; i < 6; i++) args.push(String(arguments[i]));
        calls.push(args);
        const [category, command, a] = args;
        if (category === 'LANG' && command === 'get') return state.lang;
        if (category === 'loadCfg' && command === 'getJson') {
            if (window.__bridge.loadCfgAt === undefined) window.__bridge.loadCfgAt = performance.now();
            return state.pageConfig;
        }
        if (category === 'loadCfg' && command === 'getMemoryCacheKey') return state.cacheKey;
        if (category === 'JDB' && command === 'load') return state.jdb;
        if (category === 'JDB' && command === 'save') {
            if (state.saveReply) state.jdb = a;
            return state.saveReply;
        }
        return undefined;
    };
}

// A new page routed through the page scheme, its dialogs accepted and logged, on the fixed clock
// unless fixture.clock is false; fixture.viewport and fixture.initScript (run before the page's
// scripts) as given.
async function newPage(context, fixture = {}) {
    const page = await context.newPage();
    const dialogs = [];
    const requests = [];
    page.on('dialog', (dialog) => {
        dialogs.push(dialog.message());
        dialog.accept().catch(() => {});
    });
    if (fixture.viewport) await page.setViewportSize(fixture.viewport);
    if (fixture.clock !== false) await page.clock.install({ time: START_TIME });
    if (fixture.initScript) await page.addInitScript(fixture.initScript);
    await page.route('**/*', router(fixture, requests));
    return { page, dialogs, requests };
}

const DEFAULT_CONFIG = {
    isAdmin: false, getTitle: 'Orva', listType: 0, layoutType: 1, listTypeIcon: 0, winOpacity: 100,
    layoutLeftWidth: 100, topGroupTip: true, topBtnSearch: true, topBtnMenu: true, topBtnClose: true,
    layouNameLine: 0, soList: [],
};

// Opens the panel page on a fixture: { jdb (text or object), config (merged into the default
// page configuration), lang, cacheKey, saveReply, theme, viewport, clock, waitVisible,
// initScript (run before the page's scripts) }.
async function openPanel(context, fixture = {}) {
    const { page, dialogs, requests } = await newPage(context, fixture);
    const jdb = fixture.jdb === undefined ? '' : fixture.jdb;
    await page.addInitScript(bridgeStub, {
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
    return {
        page,
        dialogs,
        requests,
        calls: () => page.evaluate(() => window.__bridge.calls),
        saved: () => page.evaluate(() => window.__bridge.state.jdb),
    };
}

// A store of `groups` groups of `items` items each, ids in creation order.
function makeStore(groups, items, nameOf) {
    const store = { CI: 1000 + groups, DI: 1000 + groups * items, data: {} };
    let id = 1000;
    for (let g = 0; g < groups; g++) {
        const group = { order: g, name: nameOf ? nameOf('group', g) : 'Group-' + (g + 1), item: {} };
        for (let i = 0; i < items; i++, id++) {
            group.item[id] = { o: i, oc: 0, ar: false, n: nameOf ? nameOf('item', id) : 'item ' + id,
                u: 'C:\\Programs\\app' + id + '.exe', p: '', d: '', pc: 0, t: '', ico: '' };
        }
        store.data[1000 + g] = group;
    }
    return store;
}

module.exports = { launch, newPage, openPanel, makeStore, langSection, OUT, START_TIME };
