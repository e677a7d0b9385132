'use strict';
// The new-version check: asked 3 s after start-up, only when switched on and allowed; it reads
// the release reply and at most opens our release page.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel } = require('./harness');
const { callsSince, DIALOG } = require('./panel-helpers');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const RELEASE = { id: 7, draft: false, prerelease: false, tag_name: '1.2.5', published_at: '2024-05-01T08:00:00Z',
    body: '<img src=x onerror="window.hit=1"> notes $&' };

// Opens the panel with the check's answers and a release reply (or a failing request), runs the
// clock past 3 s and returns what happened.
async function check(replies, release) {
    const panel = await openPanel(browser.context, { replies });
    const { page } = panel;
    const queries = [];
    await page.route('https://orva-launcher.example/**', (route) => {
        queries.push(route.request().method() + ' ' + route.request().url().split('?')[0]);
        if (release === undefined) return route.abort();
        return route.fulfill({ status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' },
            body: typeof release === 'string' ? release : JSON.stringify(release) });
    });
    await page.clock.fastForward(3100);
    await page.waitForTimeout(400);
    const asked = (await panel.calls()).filter((c) => c[0] === 'loadCfg' && c[1] !== 'getJson' && c[1] !== 'getMemoryCacheKey').map((c) => c[1]);
    const dialog = await page.evaluate(() => {
        const box = document.querySelector('.modal .content');
        return box && [box.querySelector('h1').textContent].concat(Array.prototype.map.call(box.querySelectorAll('.body input, .body textarea'),
            (f) => f.value)).concat([box.querySelectorAll('.body img').length, window.hit]);
    });
    return { panel, page, queries, asked, dialog };
}

const ON = { 'loadCfg newVersionCheck': true, 'loadCfg isAllowUpdates': true, 'loadCfg getVersion': '1.2.4' };

test('off or not allowed: no request at all', async () => {
    for (const [replies, asked] of [[{}, ['newVersionCheck']], [{ 'loadCfg newVersionCheck': true }, ['newVersionCheck', 'isAllowUpdates']]]) {
        const r = await check(replies, RELEASE);
        assert.deepEqual([r.asked, r.queries, r.dialog], [asked, [], null]);
        await r.page.close();
    }
});

test('a newer release opens the dialog with its texts as text; OK opens our release page', async () => {
    const r = await check(ON, RELEASE);
    assert.deepEqual(r.queries, ['GET https://orva-launcher.example/api/releases/latest']);
    assert.deepEqual(r.asked, ['newVersionCheck', 'isAllowUpdates', 'getVersion']);
    assert.deepEqual(r.dialog, ['\u53d1\u73b0\u65b0\u7248\u672c', '1.2.5', String(new Date(RELEASE.published_at)), RELEASE.body, 0, null]
        .map((v) => (v === null ? undefined : v)));
    const from = (await r.panel.calls()).length;
    await r.page.click(DIALOG + ' .footer [data-id="1000"]');
    assert.deepEqual(await callsSince(r.panel, from), [['cmd', 'open', 'https://orva-launcher.example/releases', 'undefined', 'undefined', 'undefined']]);
    await r.page.close();
});

const ignored = [
    ['a draft', Object.assign({}, RELEASE, { draft: true })],
    ['a prerelease', Object.assign({}, RELEASE, { prerelease: true })],
    ['no id', Object.assign({}, RELEASE, { id: undefined })],
    ['the same version', Object.assign({}, RELEASE, { tag_name: '1.2.4' })],
    ['an older version', Object.assign({}, RELEASE, { tag_name: 'v1.1.9' })],
    ['a reply that is no JSON', '<html>'],
    ['a failed request', undefined],
];

test('drafts, prereleases, other replies and failures end the check silently', async () => {
    for (const [name, release] of ignored) {
        const r = await check(ON, release);
        assert.equal(r.dialog, null, name);
        assert.deepEqual(r.panel.dialogs, [], name);
        await r.page.close();
    }
});

test('versions: dotted numbers part by part, other texts as plain text', async () => {
    const cases = [
        ['1.2.5', '1.2.4', true], ['1.2.4', '1.2.4', false], ['1.2.3', '1.2.4', false], ['1.10.0', '1.9.9', true],
        ['1.2.10', '1.2.4', true], ['v1.2.5', '1.2.4', true], ['v1.0.0', '1.2.4', false], ['V2', '1.2.4', true],
        ['1.2', '1.2.0', false], ['1.2.4.1', '1.2.4', true], ['1.3-beta', '1.2.4', true], ['0.9-beta', '1.2.4', false],
    ];
    const r = await check({});
    const got = await r.page.evaluate((list) => list.map((c) => isNewerVersion(c[0], c[1])), cases);
    assert.deepEqual(got, cases.map((c) => c[2]));
    await r.page.close();
});
