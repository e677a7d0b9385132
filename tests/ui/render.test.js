'use strict';
// Rendering: hostile names stay text, icons load after insertion through attribute and style calls.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel, START_TIME } = require('./harness');
const { hostileNames } = require('./names');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

function hostileStore() {
    const store = { CI: 1000 + hostileNames.length, DI: 1000 + hostileNames.length, data: {} };
    hostileNames.forEach((name, i) => {
        store.data[1000 + i] = { order: i, name, item: {} };
        store.data[1000].item[1000 + i] = { o: i, oc: 0, ar: false, n: name, u: 'C:\\' + name + '.exe', p: '', d: '', pc: 0, t: '', ico: '' };
    });
    return store;
}

test('hostile names show unchanged as text and add no element or attribute', async () => {
    const { page, dialogs } = await openPanel(browser.context, { jdb: hostileStore() });
    await page.waitForFunction(() => !document.querySelector('#listIcon i[lazy]'));
    const shown = await page.evaluate(() => ({
        tabs: Array.prototype.map.call(document.querySelectorAll('#listTab > *'), (e) =>
            [e.tagName, e.getAttributeNames().join(' '), e.children.length, e.textContent]),
        items: Array.prototype.map.call(document.querySelectorAll('#listIcon > *'), (e) =>
            [e.tagName, e.getAttributeNames().join(' '), e.children.length,
                e.children[0].getAttributeNames().join(' '), e.children[1].getAttributeNames().join(' '),
                e.children[1].children.length, e.children[1].textContent]),
        hit: window.hit,
        images: document.getElementsByTagName('img').length,
    }));
    for (let i = 0; i < hostileNames.length; i++) {
        assert.deepEqual(shown.tabs[i], ['LI', i === 0 ? 'class data-id' : 'class data-id', 0, hostileNames[i]], 'tab ' + i);
        assert.deepEqual(shown.items[i], ['DIV', 'class data-cid data-id', 2, 'style', '', 0, hostileNames[i]], 'item ' + i);
    }
    assert.equal(shown.tabs.length, hostileNames.length);
    assert.equal(shown.items.length, hostileNames.length);
    assert.equal(shown.hit, undefined);
    assert.equal(shown.images, 0);
    assert.deepEqual(dialogs, []);
    // Names keep their exact text in the store and in the saved form.
    await page.evaluate(() => saveCfg());
    assert.deepEqual(Object.values(JSON.parse(await page.evaluate(() => window.__bridge.state.jdb)).data).map((g) => g.name), hostileNames);
    await page.close();
});

test('strEscape escapes all five markup characters', async () => {
    const { page } = await openPanel(browser.context);
    assert.equal(await page.evaluate(() => strEscape('<a href="x">Tom\'s & Jerry</a>')),
        '&lt;a href=&quot;x&quot;&gt;Tom&#39;s &amp; Jerry&lt;/a&gt;');
    assert.equal(await page.evaluate(() => strEscape(undefined) + strEscape(null) + strEscape(5)), '5');
    await page.close();
});

test('an icon address that tries to leave its CSS string sets only the background image', async () => {
    const store = { CI: 1001, DI: 1002, data: { 1000: { order: 0, name: 'g', item: {
        1000: { o: 0, oc: 0, ar: false, n: 'x', u: 'C:\\a\');color:red;background:url(\'b.exe', p: '', d: '', pc: 0, t: '', ico: '' },
        1001: { o: 1, oc: 0, ar: false, n: 'y', u: 'C:\\a").exe', p: '', d: '', pc: 0, t: '', ico: 'x\\"#"' },
    } } } };
    const { page } = await openPanel(browser.context, { jdb: store });
    const direct = await page.evaluate(() => {
        var holder = document.createElement('div');
        holder.innerHTML = Fn.part.iconItem('1000', '1000', false) + Fn.part.iconItem('1000', '1001', false);
        document.body.appendChild(holder);
        return new Promise((resolve) => setTimeout(() => resolve(Array.prototype.map.call(holder.querySelectorAll('i'), (i) =>
            [i.getAttributeNames().join(' '), i.style.length, i.style.color, i.style.backgroundImage])), 0));
    });
    for (const [attrs, count, color, image] of direct) {
        assert.equal(attrs, 'style');
        assert.equal(count, 1);
        assert.equal(color, '');
        assert.ok(image.startsWith('url("file:///cache/icon/'), image);
    }
    await page.close();
});

test('lazy icons load after their entries are inserted', async () => {
    const store = { CI: 1001, DI: 1002, data: { 1000: { order: 0, name: 'g', item: {
        1000: { o: 0, oc: 0, ar: false, n: 'app', u: 'C:\\Apps\\app.exe', p: '', d: '', pc: 0, t: '', ico: '' },
        1001: { o: 1, oc: 0, ar: false, n: 'blank', u: '', p: '', d: '', pc: 0, t: '', ico: '' },
    } } } };
    const { page, requests } = await openPanel(browser.context, { jdb: store, cacheKey: '{"1000":"KEY"}' });
    await page.waitForFunction(() => !document.querySelector('#listIcon i[lazy]'));
    const icon = await page.$eval('.list-icon-item[data-id="1000"] i', (i) => [i.getAttributeNames().join(' '), i.className, i.style.backgroundImage]);
    assert.deepEqual(icon, ['style', '', 'url("file:///cache/icon/5eed/KEY||1000||C:/Apps/app~2Eexe|/")']);
    const iconRequests = requests.filter((u) => u.includes('/cache/icon/'));
    assert.equal(iconRequests.length, 1);
    assert.ok(iconRequests[0].includes('app~2Eexe'), iconRequests[0]);
    assert.deepEqual(await page.$eval('.list-icon-item[data-id="1001"] i', (i) => i.getAttributeNames()), []);
    await page.close();
});

test('a lazy icon whose picture fails keeps the loading picture', async () => {
    const store = { CI: 1001, DI: 1001, data: { 1000: { order: 0, name: 'g', item: {
        1000: { o: 0, oc: 0, ar: false, n: 'gone', u: 'C:\\gone.exe', p: '', d: '', pc: 0, t: '', ico: '' },
    } } } };
    const panel = await openPanel(browser.context, { jdb: store, waitVisible: true });
    const { page } = panel;
    await page.route('**/cache/icon/**', (route) => route.abort());
    await page.evaluate(() => { Fn.c.MemoryCacheKey('1000', true); Fn.h.loadIconList(); });
    await page.waitForTimeout(300);
    assert.deepEqual(await page.$eval('#listIcon i', (i) => [i.getAttribute('lazy'), i.className, i.style.length]), ['true', 'load', 0]);
    await page.close();
});

test('lazy icons are requested only after the list has had its frame', async () => {
    const store = { CI: 1001, DI: 1003, data: { 1000: { order: 0, name: 'g', item: {} } } };
    for (let id = 1000; id < 1003; id++) {
        store.data[1000].item[id] = { o: id, oc: 0, ar: false, n: 'n' + id, u: 'C:\\a' + id + '.exe', p: '', d: '', pc: 0, t: '', ico: '' };
    }
    const { page, requests } = await openPanel(browser.context, { jdb: store });
    await page.waitForFunction(() => !document.querySelector('#listIcon i[lazy]'));
    await page.clock.pauseAt(START_TIME + 60000);
    const before = requests.filter((u) => u.includes('/cache/icon/')).length;
    await page.evaluate(() => {
        for (var id = 1000; id < 1003; id++) Fn.c.MemoryCacheKey(String(id), true);
        Fn.h.loadIconList();
    });
    await page.waitForTimeout(200);
    assert.equal(requests.filter((u) => u.includes('/cache/icon/')).length, before);
    assert.equal(await page.$$eval('#listIcon i[lazy="true"]', (els) => els.length), 3);
    await page.clock.runFor(100);
    await page.waitForFunction(() => !document.querySelector('#listIcon i[lazy]'));
    assert.equal(requests.filter((u) => u.includes('/cache/icon/')).length, before + 3);
    await page.close();
});
