'use strict';
// Both pages' content security policy: every document a script of the page could make without
// a request of its own (a frame's source text, a data: frame or object, a written blank frame,
// a javascript: address) is refused before its script runs, and the page stays as it was.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel } = require('./harness');
const { openSettings } = require('./settings-harness');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// What the foreign document's script would do: mark the page, tell it by message (a frame of
// another origin cannot mark it), and call the bridge of its own frame and of the page.
const FOREIGN = "try{parent.__foreign=1}catch(e){}try{parent.postMessage('foreign','*')}catch(e){}" +
    "try{window[NAME]('listIcon','RUN','null','probe.exe','x','')}catch(e){}" +
    "try{parent[NAME]('listIcon','RUN','null','probe.exe','x','')}catch(e){}";

// Each way in, and whether the page's watch sees the refusal (a written document drops the
// watch of the blank one before its script is refused).
const WAYS_IN = [
    ['a frame of source text', true, (script) => {
        const f = document.createElement('iframe');
        f.srcdoc = '<script>' + script + '<\/script>';
        document.body.appendChild(f);
    }],
    ['a data: frame', true, (script) => {
        const f = document.createElement('iframe');
        f.src = 'data:text/html,' + encodeURIComponent('<script>' + script + '<\/script>');
        document.body.appendChild(f);
    }],
    ['a blank frame written to', false, (script) => {
        const f = document.createElement('iframe');
        document.body.appendChild(f);
        f.contentDocument.write('<script>' + script + '<\/script>');
        f.contentDocument.close();
    }],
    ['a data: object', true, (script) => {
        const o = document.createElement('object');
        o.data = 'data:text/html,' + encodeURIComponent('<script>' + script + '<\/script>');
        document.body.appendChild(o);
    }],
    ['a javascript: address', true, (script) => {
        location.href = 'javascript:' + JSON.stringify('<script>' + script + '<\/script>');
    }],
    ['a javascript: link clicked', true, (script) => {
        const a = document.createElement('a');
        a.href = 'javascript:' + JSON.stringify('<script>' + script + '<\/script>');
        document.body.appendChild(a);
        a.click();
    }],
];

const PAGES = [
    ['panel', async (context) => {
        const panel = await openPanel(context);
        return { page: panel.page, close: () => panel.page.close() };
    }, 'sendMessage', '#listIcon'],
    ['settings', openSettings, 'sendMessage_set', '#listTab'],
];

for (const [pageName, open, bridgeName, landmark] of PAGES) {
    for (const [way, refusalSeen, attack] of WAYS_IN) {
        test(pageName + ' page: ' + way + ' is refused and the page stays', async () => {
            const opened = await open(browser.context);
            const { page } = opened;
            await page.evaluate(() => {
                window.__kept = true;
                window.addEventListener('message', (e) => { if (e.data === 'foreign') window.__foreign = 1; });
            });
            const callsBefore = await page.evaluate(() => window.__bridge.calls.length);
            const script = FOREIGN.replace(/NAME/g, JSON.stringify(bridgeName).replace(/"/g, "'"));
            await page.evaluate(`(${attack})(${JSON.stringify(script)})`);
            // A refused document leaves nothing to wait for; a foreign script would have run by now.
            await page.waitForTimeout(500);
            const seen = await page.evaluate((landmark) => ({
                foreign: window.__foreign,
                kept: window.__kept,
                landmark: !!document.querySelector(landmark),
                // A frame of the page's own origin keeps the page's policy and tells of its refusals.
                refusals: Array.prototype.reduce.call(document.querySelectorAll('iframe'), (all, f) => {
                    try {
                        return all.concat(f.contentWindow.__policyRefusals || []);
                    } catch (e) {
                        return all;
                    }
                }, window.__policyRefusals.splice(0)),
            }), landmark);
            assert.equal(seen.foreign, undefined, 'the foreign script ran');
            assert.equal(seen.kept, true, 'the page was replaced');
            assert.ok(seen.landmark, 'the page lost its content');
            const calls = await page.evaluate(() => window.__bridge.calls);
            assert.deepEqual(calls.slice(callsBefore).filter((c) => c[1] === 'RUN'), []);
            if (refusalSeen) assert.ok(seen.refusals.length > 0, 'the policy refused nothing');
            await opened.close();
        });
    }
}

// Each page's policy as the build wrote it, from the one definition.
async function policyOf(page) {
    return page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.getAttribute('content'));
}

// An address the page may not connect to gives a refusal of connect-src and no answer.
async function connectRefused(page, address) {
    return page.evaluate((address) => new Promise((resolve) => {
        const x = new XMLHttpRequest();
        x.onload = () => resolve('answered');
        x.onerror = () => resolve(window.__policyRefusals.some((r) => r.indexOf('connect-src') >= 0) ? 'refused' : 'failed');
        x.open('GET', address);
        x.send();
    }), address);
}

test('both pages carry the one policy; only the panel connects to the release service', async () => {
    const { pagePolicy } = require('../../ui/tools/page-policy');
    const panel = await openPanel(browser.context);
    assert.equal(await policyOf(panel.page), pagePolicy('index.html'));
    const release = await panel.page.evaluate(() => RELEASE_QUERY_URL);
    assert.match(pagePolicy('index.html'), new RegExp('connect-src \'self\' ' + new URL(release).origin.replace(/\./g, '\\.') + ';'));
    await panel.page.close();

    const settings = await openSettings(browser.context);
    assert.equal(await policyOf(settings.page), pagePolicy('set.html'));
    assert.match(pagePolicy('set.html'), /connect-src 'self';/);
    assert.equal(await connectRefused(settings.page, release), 'refused');
    await settings.page.evaluate(() => { window.__policyRefusals.length = 0; });
    await settings.close();
    const rest = (policy) => policy.replace(/connect-src [^;]*;/, '');
    assert.equal(rest(pagePolicy('set.html')), rest(pagePolicy('index.html')));
});

// The release service is one address in three places: the program's request wall leaves the
// engine no other host (launcher/ReleaseService.h), the panel's script asks it and the panel's
// policy lets the panel connect to it. A change to one alone would refuse the version check.
test('the program, the panel script and the page policy name the release service alike', async () => {
    const fs = require('fs');
    const path = require('path');
    const { RELEASE_SERVICE } = require('../../ui/tools/page-policy');
    const header = fs.readFileSync(path.join(__dirname, '..', '..', 'launcher', 'ReleaseService.h'), 'utf8');
    const named = /kReleaseService = "([^"]*)";/.exec(header);
    assert.ok(named, 'launcher/ReleaseService.h names no kReleaseService');
    const service = named[1];
    assert.equal(new URL(service).href, service);
    assert.equal(new URL(service).origin + '/', service);
    assert.equal(RELEASE_SERVICE + '/', service);
    const panel = await openPanel(browser.context);
    const addresses = await panel.page.evaluate(() => [RELEASE_QUERY_URL, RELEASE_PAGE_URL]);
    await panel.page.close();
    for (const address of addresses) assert.equal(address.slice(0, service.length), service, address);
});
