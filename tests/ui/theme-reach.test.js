'use strict';
// A theme is style only: its url() cannot write the addresses of the icon and local picture
// routes (they carry the run's token, which the page has and the sheet does not), its imports
// stay in its own folder, nothing of it runs as script, and a picture never runs as the pages'
// script.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel, makeStore, ADDRESS_TOKEN } = require('./harness');
const { openSettings } = require('./settings-harness');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const NOT_COMPILED = '\u4e3b\u9898\u6587\u4ef6\u65e0\u6cd5\u89e3\u6790';
const PRIMARY = 'rgb(18, 52, 86)';
const primary = (page) => page.$eval('#top', (el) => getComputedStyle(el).backgroundColor);
const tokened = (url) => url.indexOf('/' + ADDRESS_TOKEN + '/') >= 0;
const routed = (url) => /^file:\/\/\/(cache\/icon|\$local)\//i.test(url);

// The panel with a store and its icons shown, then the theme compiled after `setup` (async,
// page); `from` is where the requests of the compile begin.
async function themed(theme, setup) {
    const fixture = { jdb: makeStore(1, 3) };
    const panel = await openPanel(browser.context, fixture);
    await panel.page.waitForFunction(() => !document.querySelector('#listIcon i[lazy]'));
    if (setup) await setup(panel.page);
    fixture.theme = theme;
    panel.from = panel.requests.length;
    await panel.page.evaluate(() => loadCfg());
    return panel;
}

async function settles(page, condition) {
    await page.waitForFunction(condition, null, { timeout: 60000 });
    // Pictures of the new sheet are asked for once it is laid out.
    await page.waitForTimeout(300);
}

test('a theme\'s url() to the icon and local picture routes writes no token; the page\'s own icons carry it', async () => {
    const theme = '@colorPrimary: #123456;\n' +
        'body { background-image: url("file:/cache/icon/k1||4242||Z:/probe.exe/"); }\n' +
        '#top { background-image: url("file:/cache/icon/k2||0||//host/share/a.exe/"); }\n' +
        '#left { background-image: url("file:/$local/C:/Users/me/Pictures/a.png/"); }\n' +
        '#right { background-image: url("file://host/share/b.png"); }\n';
    const panel = await themed(theme);
    const { page, requests } = panel;
    await settles(page, () => getComputedStyle(document.body).backgroundImage.indexOf('4242') >= 0);
    assert.equal(await primary(page), PRIMARY);
    const own = requests.filter((u) => routed(u) && tokened(u));
    const others = requests.filter((u) => routed(u) && !tokened(u));
    assert.equal(own.length, 3, 'the items\' icons: ' + own.join(' '));
    assert.deepEqual(others.map((u) => u.replace(/^file:\/\/\//, '').split(/%7C%7C|\|\|/)[0]).sort(),
        ['$local/C:/Users/me/Pictures/a.png/', 'cache/icon/k1', 'cache/icon/k2'].sort());
    // The compiled sheet holds nothing of the token: the theme had no way to it.
    assert.equal((await page.$eval('#themeStyle', (el) => el.textContent)).indexOf(ADDRESS_TOKEN + '/'), -1);
    await page.close();
});

test('a theme\'s script in backquotes is not run and the theme is refused', async () => {
    const theme = '@t: `window.ran = window.cfg.addressToken`;\n@colorPrimary: #123456;\n#top { content: "@{t}"; }\n';
    const panel = await themed(theme);
    const { page, dialogs } = panel;
    for (const end = Date.now() + 60000; !dialogs.length && Date.now() < end;) await page.waitForTimeout(50);
    assert.deepEqual(dialogs, [NOT_COMPILED]);
    assert.equal(await page.evaluate(() => window.ran), undefined);
    assert.notEqual(await primary(page), PRIMARY);
    await page.close();
});

test('a theme\'s imports reach only its own folder; the rest of it applies', async () => {
    const theme = '@import (inline) "https://orva-launcher.example/latest.less";\n' +
        '@import "https://orva-launcher.example/x";\n' +
        '@import "http://127.0.0.1:9/y.less";\n' +
        '@import "file:///C:/Users/me/secret.less";\n' +
        '@import "file://host/share/z.less";\n' +
        '@import "../ui/set.less";\n' +
        '@import "file:orva:ui/main.less";\n' +
        '@import "%2e%2e/%2e%2e/C:/w.less";\n' +
        '@import (css) url("file:///C:/Users/me/a.css");\n' +
        '@import url("https://orva-launcher.example/b.css");\n' +
        '@import "parts.less";\n' +
        '@colorPrimary: #123456;\n';
    const panel = await themed(theme, (page) =>
        page.route(/skin\/parts\.less$/, (route) => route.fulfill({ body: '#left { color: rgb(1, 2, 3); }', contentType: 'text/plain' })));
    const { page, requests, dialogs } = panel;
    await settles(page, () => getComputedStyle(document.getElementById('top')).backgroundColor === 'rgb(18, 52, 86)');
    assert.equal(await page.$eval('#left', (el) => getComputedStyle(el).color), 'rgb(1, 2, 3)');
    const asked = requests.slice(panel.from).filter((u) => !routed(u));
    assert.deepEqual(asked.filter((u) => !/^file:\/\/\/(file:)?orva:(ui\/main\.less|skin\/)/.test(u)), []);
    assert.equal((await page.$eval('#themeStyle', (el) => el.textContent)).indexOf('@import'), -1);
    assert.deepEqual(dialogs, []);
    await page.close();
});

// A script element of the page's own origin for a local picture, an icon, and the same bytes
// answered untyped: only the untyped answer, which the program never gives, runs.
async function scriptsRun(page) {
    await page.route(/untyped\.png/, (route) => route.fulfill({ body: 'window.ran.push("untyped");' }));
    return page.evaluate(async (token) => {
        window.ran = [];
        const addresses = ['file:/$local/' + token + '/C:/x/evil.png/', 'file:/cache/icon/' + token + '/k||0||C:/x/evil.png|/',
            'file:/$local/' + token + '/C:/x/evil.svg/', 'file:///untyped.png'];
        const ends = addresses.map((src) => new Promise((resolve) => {
            const script = document.createElement('script');
            script.src = src;
            script.onload = script.onerror = resolve;
            document.head.appendChild(script);
        }));
        await Promise.all(ends);
        return window.ran;
    }, ADDRESS_TOKEN);
}

const EVIL = { 'C:/x/evil.png': 'window.ran.push("picture");', 'C:/x/evil.svg': 'window.ran.push("drawing");' };

test('the panel runs no picture as its script', async () => {
    const { page } = await openPanel(browser.context, { localFiles: EVIL });
    assert.deepEqual(await scriptsRun(page), ['untyped']);
    await page.evaluate(() => { window.__policyRefusals.length = 0; });
    await page.close();
});

test('the settings page runs no picture as its script', async () => {
    const s = await openSettings(browser.context, { localFiles: EVIL });
    assert.deepEqual(await scriptsRun(s.page), ['untyped']);
    await s.close();
});
