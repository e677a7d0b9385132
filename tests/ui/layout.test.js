'use strict';
// Applying the page configuration: layout and list classes, opacity, title, buttons, themes.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel, makeStore, langSection } = require('./harness');

const THEME_ALERT = '\u4e3b\u9898\u6587\u4ef6\u65e0\u6cd5\u89e3\u6790';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Hands the page a new configuration the way native code does after a settings save.
async function reload(page, config) {
    await page.evaluate((c) => {
        window.__bridge.state.pageConfig = JSON.stringify(c);
        loadCfg();
    }, config);
}

const classCases = [
    { config: { layoutType: 0 }, container: 'type-none', list: '' },
    { config: { layoutType: 1 }, container: '', list: '' },
    { config: { layoutType: 2 }, container: 'type-right', list: '' },
    { config: { layoutType: 3 }, container: 'type-top', list: '' },
    { config: { layoutType: 4 }, container: 'type-bottom', list: '' },
    { config: { layoutType: 9 }, container: '', list: '' },
    { config: { listType: 1 }, container: '', list: 'type-list' },
    { config: { listType: 2 }, container: '', list: 'type-autolist' },
    { config: { listType: 5 }, container: '', list: '' },
    { config: { listTypeIcon: 1 }, container: '', list: 'type-icon-small' },
    { config: { listTypeIcon: 2 }, container: '', list: 'type-icon-big' },
    { config: { listType: 0, layouNameLine: -1 }, container: '', list: 'type-name0x' },
    { config: { listType: 0, layouNameLine: 1 }, container: '', list: 'type-name2x' },
    { config: { listType: 0, layouNameLine: 2 }, container: '', list: 'type-name3x' },
    { config: { listType: 0, layouNameLine: 0 }, container: '', list: '' },
    { config: { listType: 1, layouNameLine: -1 }, container: '', list: 'type-list' },
    { config: { listType: 2, listTypeIcon: 2, layouNameLine: 2 }, container: '', list: 'type-autolist type-icon-big' },
];

const BASE = { layoutType: 1, listType: 0, listTypeIcon: 0, layouNameLine: 0, winOpacity: 100, layoutLeftWidth: 100 };

test('layout and list-type classes', async () => {
    const { page } = await openPanel(browser.context, { jdb: makeStore(2, 3) });
    for (const c of classCases) {
        await reload(page, Object.assign({}, BASE, c.config));
        const classes = await page.evaluate(() => [document.querySelector('.container').className, document.getElementById('listIcon').className,
            document.getElementById('listIconSearch').className]);
        assert.deepEqual(classes, [('container ' + c.container).trim(), ('list-icon ' + c.list).trim(), 'list-icon type-list'], JSON.stringify(c.config));
    }
    await page.close();
});

test('opacity is clamped to 30..100', async () => {
    const { page } = await openPanel(browser.context);
    for (const [given, opacity, kept] of [[10, '0.3', 30], [250, '1', 100], [75, '0.75', 75], [30, '0.3', 30]]) {
        await reload(page, Object.assign({}, BASE, { winOpacity: given }));
        assert.deepEqual(await page.evaluate(() => [document.body.style.opacity, cfg.winOpacity]), [opacity, kept], 'winOpacity ' + given);
    }
    await page.close();
});

test('title and title-bar buttons', async () => {
    const { page } = await openPanel(browser.context);
    const title = () => page.$eval('#title span', (s) => s.textContent);
    const shown = () => page.$$eval('#listButton .list-button-item', (els) => els.map((e) => [e.getAttribute('data-id'), e.style.display !== 'none', !!e.querySelector('svg.icon')]));
    await reload(page, Object.assign({}, BASE, { getTitle: 'Orva', topGroupTip: true, isAdmin: true, topBtnSearch: true, topBtnMenu: false, topBtnClose: true }));
    assert.equal(await title(), 'Orva - Admin\u000B');
    assert.deepEqual(await shown(), [['1004', true, true], ['1001', false, true], ['1003', true, true]]);
    await reload(page, { getTitle: 'My panel', topGroupTip: false, isAdmin: true, topBtnSearch: false, topBtnMenu: true, topBtnClose: false });
    assert.equal(await title(), 'My panel\u000B');
    assert.deepEqual(await shown(), [['1004', false, true], ['1001', true, true], ['1003', false, true]]);
    await page.evaluate(() => { window.Debug = function () {}; });
    await reload(page, { getTitle: 'Orva', topGroupTip: true, isAdmin: true });
    assert.equal(await title(), 'Orva - Admin - Dev\u000B');
    await page.close();
});

test('language texts: built-in item names and the search placeholder', async () => {
    const { page } = await openPanel(browser.context, { lang: langSection('zh-TW', 'main') });
    const names = await page.evaluate(() => [builtItems[0].n, builtItems[27].n, builtItems.length, document.getElementById('searchInput').placeholder]);
    assert.deepEqual(names, ['\u95dc\u6a5f', 'hosts', 35, JSON.parse(langSection('zh-TW', 'main')).tips.search]);
    await page.close();

    const broken = await openPanel(browser.context, { lang: '{"menu":' });
    assert.equal(broken.dialogs.length, 1);
    assert.ok(broken.dialogs[0].startsWith('\u9519\u8bef\uff1aLANG\u52a0\u8f7d\u5f02\u5e38\n\nSyntaxError:'), broken.dialogs[0]);
    assert.deepEqual(await broken.page.evaluate(() => [LANG, builtItems[0].n]), [{}, '\u5173\u673a']);
    await broken.page.close();
});

test('search engines: the presets, then the configured ones', async () => {
    const engine = { key: 'w', name: 'Wiki', encode: true, ico: '', url: 'https://example.org/?q=%s' };
    const { page } = await openPanel(browser.context, { config: { soList: [engine] } });
    const list = await page.evaluate(() => soList.map((e) => e.key));
    assert.deepEqual(list, ['bd', 'b', 'g', 'd', 'w']);
    await page.close();
});

function colours() {
    const style = (sel, prop) => getComputedStyle(document.querySelector(sel))[prop];
    return {
        title: style('.top', 'backgroundColor'),
        column: style('.left', 'backgroundColor'),
        items: style('.right', 'backgroundColor'),
        text: style('body', 'color'),
        active: style('.list-tab-item.active', 'backgroundColor'),
        border: style('.container', 'borderTopColor'),
        width: document.querySelector('.left').getBoundingClientRect().width,
    };
}

test('a theme changes only the colours it sets; the width setting overrides it', async () => {
    const plain = await openPanel(browser.context, { config: { layoutLeftWidth: 120 } });
    const before = await plain.page.evaluate(colours);
    await plain.page.close();
    const themed = await openPanel(browser.context, { config: { layoutLeftWidth: 120 }, theme: '@colorPrimary: #123456;\n@layoutLeftWidth: 300px;\n' });
    const after = await themed.page.evaluate(colours);
    assert.deepEqual(themed.dialogs, []);
    assert.deepEqual(after, Object.assign({}, before, { title: 'rgb(18, 52, 86)', column: 'rgb(18, 52, 86)' }));
    assert.equal(after.width, 120);
    await themed.page.close();
});

test('a broken theme gives the alert: hidden at start-up, previous style kept later', async () => {
    const broken = await openPanel(browser.context, { theme: '@colorPrimary: ;\n.x { color: @nope; }\n', waitVisible: false });
    await broken.page.waitForEvent('dialog').catch(() => {});
    await broken.page.waitForTimeout(100);
    assert.deepEqual(broken.dialogs, [THEME_ALERT]);
    assert.equal(await broken.page.evaluate(() => !!document.getElementById('styleInit')), true);
    await broken.page.close();

    const fixture = { theme: '@colorPrimary: #123456;' };
    const panel = await openPanel(browser.context, fixture);
    const css = await panel.page.evaluate(() => document.getElementById('themeStyle').textContent);
    fixture.theme = '@import "nowhere.less"; {';
    const alerted = panel.page.waitForEvent('dialog').catch(() => {});
    await reload(panel.page, BASE);
    await alerted;
    await panel.page.waitForTimeout(300);
    assert.deepEqual(panel.dialogs, [THEME_ALERT]);
    assert.equal(await panel.page.evaluate(() => document.getElementById('themeStyle').textContent), css);
    await panel.page.close();
});

for (const [width, perRow] of [[450, 4], [150, 1], [5000, 45]]) {
    test('tabs in rows: ' + perRow + ' a row at ' + width + ' px', async () => {
        const { page } = await openPanel(browser.context, { jdb: makeStore(50, 1), config: { layoutType: 3 }, viewport: { width, height: 400 } });
        const rows = await page.$$eval('#listTab .list-tab-item', (els) => els.map((e) => Math.round(e.getBoundingClientRect().top)));
        assert.equal(rows.filter((top) => top === rows[0]).length, perRow);
        await page.close();
    });
}

test('bottom layout: title bar, items, then tab rows', async () => {
    const { page } = await openPanel(browser.context, { jdb: makeStore(3, 2), config: { layoutType: 4 } });
    const tops = await page.evaluate(() => ['.top', '.right', '.left'].map((s) => document.querySelector(s).getBoundingClientRect().top));
    assert.ok(tops[0] < tops[1] && tops[1] < tops[2], JSON.stringify(tops));
    await page.close();
});

test('compiled styles are kept while the sheet, theme and rules stay the same, and rebuilt when they change', async () => {
    const sheetReads = (requests) => requests.filter((u) => /orva:ui\/main\.less$/i.test(u)).length;
    const open = async (theme, config) => {
        const panel = await openPanel(browser.context, { theme, config });
        const css = await panel.page.evaluate(() => document.getElementById('themeStyle').textContent);
        await panel.page.waitForTimeout(100);
        const reads = sheetReads(panel.requests);
        await panel.page.close();
        return { css, reads };
    };
    const theme = '@colorPrimary: #1a2b3c; // ' + Date.now();
    const first = await open(theme);
    const again = await open(theme);
    const other = await open(theme.replace('#1a2b3c', '#3c2b1a'));
    const wider = await open(theme, { layoutLeftWidth: 140 });
    assert.equal(first.reads, 2, 'compiled: the sheet read for the key and by the compiler');
    assert.equal(again.reads, 1, 'kept: the sheet read for the key only');
    assert.equal(again.css, first.css);
    assert.ok(first.css.includes('#1a2b3c') && !other.css.includes('#1a2b3c') && other.css.includes('#3c2b1a'));
    assert.equal(other.reads, 2);
    assert.ok(wider.css.includes('140px') && !first.css.includes('140px'));
});

test('a start that finds its sheet kept does not run the style compiler; a theme change later compiles the new sheet', async () => {
    const fixture = { theme: '@colorPrimary: #2b3c4d; // ' + Date.now(), libraryRuns: true };
    const first = await openPanel(browser.context, fixture);
    await first.page.waitForFunction(() => window.localStorage.getItem('orva.panel.css'));
    await first.page.close();
    const panel = await openPanel(browser.context, fixture);
    await panel.page.waitForTimeout(100);
    assert.equal((await panel.libraryRuns()).lessLibrary || 0, 0, 'the compiler is not run');
    assert.ok((await panel.page.evaluate(() => document.getElementById('themeStyle').textContent)).includes('#2b3c4d'));
    fixture.theme = '@colorPrimary: #4d3c2b;';
    await reload(panel.page, BASE);
    await panel.page.waitForFunction(() => document.getElementById('themeStyle').textContent.includes('#4d3c2b'));
    assert.equal(await panel.page.evaluate(() => typeof less.render), 'function');
    assert.deepEqual(panel.dialogs, []);
    await panel.page.close();
});
