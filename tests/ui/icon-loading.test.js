'use strict';
// The order and pace in which a group's icons are asked for: the program makes missing icons
// one after the other, so a few at a time, those in view first, the others while the user
// leaves the page alone, and none for entries that have left the list; an icon in the making
// is answered with nothing and asked for again once the program says its making has ended.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { launch, openPanel, START_TIME } = require('./harness');
const { store, tab, release } = require('./panel-helpers');
const { iconPng } = require('./png');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const IN_FLIGHT = 4;

// Group 1000 holds one item, 1001 `many`, 1002 ten; items of group g have ids from g * 1000.
const firstOf = (cid) => cid * 1000;
const idsFrom = (first, count) => Array.from({ length: count }, (_, i) => first + i);

function groups(many) {
    const items = (cid, count) => {
        const list = {};
        for (const id of idsFrom(firstOf(cid), count)) list[id] = { u: 'C:\\apps\\' + id + '.exe' };
        return list;
    };
    return store({ 1000: { items: items(1000, 1) }, 1001: { items: items(1001, many) }, 1002: { items: items(1002, 10) } });
}

// The panel with its first group's icon shown; from then on every icon request waits until the
// test answers it. `asked` lists the item ids in the order they were asked for.
async function heldPanel(many) {
    const panel = await openPanel(browser.context, { jdb: groups(many) });
    const { page } = panel;
    await page.waitForFunction(() => !document.querySelector('#listIcon i[lazy]'));
    const held = [];
    const asked = [];
    const keys = [];
    await page.route('**/cache/icon/**', (route) => {
        const parts = route.request().url().split(/%7C%7C|\|\|/);
        const id = Number(parts[1]);
        asked.push(id);
        keys.push(parts[0].slice(parts[0].lastIndexOf('/') + 1));
        held.push({ id, route });
    });
    const waitAsked = async (count) => {
        const deadline = Date.now() + 30000;
        while (asked.length < count) {
            if (Date.now() > deadline) throw new Error('asked for ' + asked.length + ' icons, not ' + count);
            await page.waitForTimeout(10);
        }
    };
    // Answers the oldest waiting requests, one after the other.
    const answer = async (count) => {
        for (let n = 0; n < count; n++) {
            const next = held.shift();
            await next.route.fulfill({ body: iconPng(String(next.id)), contentType: 'image/png' });
        }
    };
    // Answers the oldest waiting request with nothing, as the program answers an icon in the making.
    const answerNothing = async () => {
        await held.shift().route.fulfill({ body: '', contentType: 'image/png' });
    };
    // The ids of the shown entries that lie in view, in document order.
    const inView = () => page.evaluate(() => {
        const view = document.getElementById('right').getBoundingClientRect();
        return Array.prototype.filter.call(document.querySelectorAll('#listIcon .list-icon-item'), (e) => {
            const r = e.getBoundingClientRect();
            return r.bottom > view.top && r.top < view.bottom;
        }).map((e) => Number(e.getAttribute('data-id')));
    });
    // Answers every request as it comes, until none has come for half a second.
    const answerAll = async () => {
        for (let quiet = 0; quiet < 50; quiet = held.length ? 0 : quiet + 1) {
            if (held.length) await answer(held.length);
            else await page.waitForTimeout(10);
        }
    };
    return { panel, page, asked, keys, held, waitAsked, answer, answerNothing, answerAll, inView };
}

// Answers one request at a time until `count` icons have been asked for, checking that no more
// than IN_FLIGHT ever wait.
async function answerUntil(h, count) {
    while (h.asked.length < count) {
        const next = h.asked.length + 1;
        if (h.held.length) await h.answer(1);
        await h.waitAsked(next);
        assert.ok(h.held.length <= IN_FLIGHT, h.held.length + ' icons asked for at once');
    }
}

test('a few icons at a time: those in view from the top, then the nearest below', async () => {
    const h = await heldPanel(300);
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    await h.page.waitForTimeout(300);
    assert.equal(h.asked.length, IN_FLIGHT, 'asked for more before an answer');
    const shown = await h.inView();
    assert.ok(shown.length > 20 && shown.length < 300, shown.length + ' entries in view');
    await answerUntil(h, shown.length + 16);
    assert.deepEqual(h.asked.slice(0, shown.length), shown);
    assert.deepEqual(h.asked.slice(shown.length), idsFrom(firstOf(1001) + shown.length, 16));
    await h.answer(h.held.length);
    await h.page.close();
});

test('no icon is asked for before the page\'s sheet is in: a sheet that cannot be made leaves the page hidden and asks for none', async () => {
    const panel = await openPanel(browser.context, { jdb: groups(30), theme: '.x { color: @nope; }\n', waitVisible: false });
    await panel.page.waitForEvent('dialog').catch(() => {});
    // The icons of a drawn page are asked for a frame, at most 50 ms, after it.
    await panel.page.waitForTimeout(300);
    assert.equal(await panel.page.evaluate(() => !!document.getElementById('styleInit')), true);
    assert.deepEqual(panel.requests.filter((url) => /cache\/icon\//i.test(url)), []);
    await panel.page.close();
});

test('after a scroll the entries in view come next, top first, then the nearest above and below', async () => {
    const h = await heldPanel(300);
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    await h.page.evaluate(() => { document.getElementById('right').scrollTop = 1540; });
    const shown = await h.inView();
    assert.ok(shown[0] > firstOf(1001) + 100, 'scrolled to ' + shown[0]);
    await h.answer(IN_FLIGHT);
    await answerUntil(h, IN_FLIGHT + shown.length + 24);
    assert.deepEqual(h.asked.slice(IN_FLIGHT, IN_FLIGHT + shown.length), shown);
    // Then the others by their distance from the view, above it and below it.
    const distances = await h.page.evaluate((ids) => {
        const view = document.getElementById('right').getBoundingClientRect();
        return ids.map((id) => {
            const r = document.querySelector('#listIcon .list-icon-item[data-id="' + id + '"]').getBoundingClientRect();
            return r.bottom <= view.top ? r.bottom - view.top : r.top - view.bottom;
        });
    }, h.asked.slice(IN_FLIGHT + shown.length));
    assert.ok(distances.every((d, i) => i === 0 || Math.abs(d) >= Math.abs(distances[i - 1])), distances.join(' '));
    assert.ok(distances.some((d) => d < 0) && distances.some((d) => d > 0), distances.join(' '));
    await h.answer(h.held.length);
    await h.page.close();
});

test('input holds back the icons out of view for a moment', async () => {
    const h = await heldPanel(300);
    await release(h.page, tab(1001));
    const shown = await h.inView();
    await answerUntil(h, shown.length + IN_FLIGHT);
    await h.page.clock.pauseAt(START_TIME + 600000);
    await release(h.page, '#left');
    await h.answer(IN_FLIGHT);
    await h.page.waitForTimeout(300);
    await h.page.clock.runFor(250);
    await h.page.waitForTimeout(100);
    assert.equal(h.asked.length, shown.length + IN_FLIGHT, 'asked for an icon out of view right after input');
    await h.page.clock.runFor(100);
    await h.waitAsked(shown.length + 2 * IN_FLIGHT);
    await h.page.clock.resume();
    await h.answer(h.held.length);
    await h.page.close();
});

test('the icons of a list left behind are not asked for', async () => {
    const h = await heldPanel(300);
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    await release(h.page, tab(1002));
    await h.answer(IN_FLIGHT);
    await answerUntil(h, IN_FLIGHT + 10);
    await h.answerAll();
    assert.deepEqual(h.asked.slice(IN_FLIGHT), idsFrom(firstOf(1002), 10));
    await h.page.close();
});

test('an icon renewed while it waits is shown from its new address only', async () => {
    const h = await heldPanel(20);
    const last = String(firstOf(1001) + 19);
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    const [oldKey, renewed] = await h.page.evaluate((id) => {
        const old = itemIconSuffix[id];
        Fn.o.setItemIcon('1001', id);
        return [old, document.querySelector('#listIcon .list-icon-item[data-id="' + id + '"] i').style.backgroundImage];
    }, last);
    assert.ok(renewed.includes('/cache/icon/'), renewed);
    await h.answerAll();
    assert.deepEqual(h.asked.filter((id) => String(id) !== last), idsFrom(firstOf(1001), 19));
    const lastKeys = h.keys.filter((key, n) => String(h.asked[n]) === last);
    assert.equal(lastKeys.length, 1);
    assert.notEqual(lastKeys[0], oldKey);
    assert.equal(await h.page.$eval('#listIcon .list-icon-item[data-id="' + last + '"] i', (i) => i.style.backgroundImage), renewed);
    await h.page.close();
});

const iconOf = (page, id) => page.$eval('#listIcon .list-icon-item[data-id="' + id + '"] i',
    (i) => ({ lazy: i.getAttribute('lazy'), loading: i.classList.contains('load'), picture: i.style.backgroundImage }));

// A group of 20 shown, its first icon asked for answered as the program answers an icon in the
// making; `id` is that item's.
async function makingPanel() {
    const h = await heldPanel(20);
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    await h.answerNothing();
    return { h, id: h.asked[0] };
}

test('an icon in the making keeps its place until the program says the making has ended, then comes under a new key', async () => {
    const { h, id: made } = await makingPanel();
    await h.page.waitForTimeout(300);
    assert.equal(h.asked.length, IN_FLIGHT, 'asked for another icon while one was in the making');
    await h.page.evaluate((id) => Fn.c.iconMade('999999', id), String(made));
    await h.waitAsked(IN_FLIGHT + 1);
    assert.equal(h.asked[IN_FLIGHT], made);
    assert.notEqual(h.keys[IN_FLIGHT], h.keys[0]);
    await h.page.evaluate((id) => Fn.c.iconMade(id), String(made));
    await h.answerAll();
    const icon = await iconOf(h.page, made);
    assert.equal(icon.lazy, null);
    assert.ok(icon.picture.includes(h.keys[IN_FLIGHT]), icon.picture);
    assert.equal(h.asked.filter((id) => id === made).length, 2);
    assert.deepEqual([...new Set(h.asked)].sort(), idsFrom(firstOf(1001), 20));
    await h.page.close();
});

const notice = (page, name, ids) => page.evaluate(([n, list]) => Fn.c[n].apply(null, list), [name, ids.map(String)]);
const placeholder = { lazy: null, loading: false, picture: '' };
const idsShown = (page) => page.$$eval('#listIcon .list-icon-item', (entries) => entries.map((e) => Number(e.getAttribute('data-id'))));

// Waits a moment and checks that nothing more was asked for.
async function askedNoMore(h, count, why) {
    await h.page.waitForTimeout(300);
    assert.equal(h.asked.length, count, why);
}

// Every entry of the shown list has its picture, none waits.
async function allShown(page) {
    const icons = await page.$$eval('#listIcon .list-icon-item i', (list) => list.map((i) => ({ lazy: i.getAttribute('lazy'), picture: i.style.backgroundImage })));
    assert.ok(icons.length > 0);
    assert.deepEqual(icons.filter((i) => i.lazy !== null || !i.picture.includes('/cache/icon/')), []);
}

test('a notice that comes before the empty answer has the icon asked for again at once', async () => {
    const h = await heldPanel(20);
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    const made = h.asked[0];
    await notice(h.page, 'iconMade', [made]);
    await h.answerNothing();
    await h.waitAsked(IN_FLIGHT + 1);
    assert.equal(h.asked[IN_FLIGHT], made);
    await h.answerAll();
    await allShown(h.page);
    assert.ok((await iconOf(h.page, made)).picture.includes(h.keys[IN_FLIGHT]));
    await h.page.close();
});

test('entries rendered anew while their icons are in the making ask again at once and get them from the notice', async () => {
    const h = await heldPanel(20);
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    for (let n = 0; n < IN_FLIGHT; n++) await h.answerNothing();
    await askedNoMore(h, IN_FLIGHT, 'asked for more while the places were in the making');
    await h.page.evaluate(() => Fn.h.loadIconList());
    await h.waitAsked(2 * IN_FLIGHT);
    assert.deepEqual(h.asked.slice(IN_FLIGHT), h.asked.slice(0, IN_FLIGHT));
    for (let n = 0; n < IN_FLIGHT; n++) await h.answerNothing();
    await notice(h.page, 'iconMade', h.asked.slice(0, IN_FLIGHT));
    await h.waitAsked(3 * IN_FLIGHT);
    assert.deepEqual(h.asked.slice(2 * IN_FLIGHT), h.asked.slice(0, IN_FLIGHT));
    await h.answerAll();
    await allShown(h.page);
    assert.deepEqual([...new Set(h.asked)].sort(), idsFrom(firstOf(1001), 20));
    await h.page.close();
});

test('a group switch while icons are in the making asks for the new group, and back shows the icons made at once', async () => {
    const h = await heldPanel(20);
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    await h.answer(2);
    await h.waitAsked(IN_FLIGHT + 2);
    for (let n = 0; n < IN_FLIGHT; n++) await h.answerNothing();
    const came = h.asked.slice(0, 2);
    const making = h.asked.slice(2, IN_FLIGHT + 2);
    await askedNoMore(h, IN_FLIGHT + 2, 'asked for more while the places were in the making');

    await release(h.page, tab(1002));
    await answerUntil(h, IN_FLIGHT + 2 + 10);
    await h.answerAll();
    assert.deepEqual(h.asked.slice(IN_FLIGHT + 2), idsFrom(firstOf(1002), 10));
    await allShown(h.page);
    // The notices for entries no longer shown ask for nothing.
    await notice(h.page, 'iconMade', making);
    await askedNoMore(h, IN_FLIGHT + 12, 'asked for the icon of an entry no longer shown');

    const before = h.asked.length;
    await release(h.page, tab(1001));
    for (const id of came) {
        const icon = await iconOf(h.page, id);
        assert.equal(icon.lazy, null, 'item ' + id + ' waits for its icon again');
        assert.ok(icon.picture.includes('/cache/icon/'), icon.picture);
    }
    await h.answerAll();
    await allShown(h.page);
    const again = h.asked.slice(before);
    assert.deepEqual(again.filter((id) => came.includes(id)), [], 'asked again for icons that had come');
    assert.deepEqual([...again].sort(), idsFrom(firstOf(1001), 20).filter((id) => !came.includes(id)));
    await h.page.close();
});

test('a failed icon shows the placeholder and gives its place to the next, also when told before its answer, and stays failed when rendered anew', async () => {
    const { h, id: failed } = await makingPanel();
    await notice(h.page, 'iconFailed', [failed]);
    assert.deepEqual(await iconOf(h.page, failed), placeholder);
    await h.waitAsked(IN_FLIGHT + 1);
    const early = h.asked[1];
    await notice(h.page, 'iconFailed', [early]);
    await h.answerNothing();
    await h.waitAsked(IN_FLIGHT + 2);
    assert.deepEqual(await iconOf(h.page, early), placeholder);
    await h.answerAll();
    const before = h.asked.length;
    await h.page.evaluate(() => Fn.h.loadIconList());
    assert.deepEqual(await iconOf(h.page, failed), placeholder);
    assert.deepEqual(await iconOf(h.page, early), placeholder);
    await h.answerAll();
    assert.deepEqual(h.asked.slice(before).filter((id) => id === failed || id === early), [], 'asked again for failed icons');
    assert.equal(await h.page.$$eval('#listIcon i.load', (icons) => icons.length), 0);
    await h.page.close();
});

test('a rebuilt icon wins over the late notice of its making, and its place goes to the next', async () => {
    const { h, id: rebuilt } = await makingPanel();
    const renewed = await h.page.evaluate((id) => {
        Fn.o.setItemIcon('1001', id);
        return itemIconSuffix[id];
    }, String(rebuilt));
    await h.waitAsked(IN_FLIGHT + 2);
    await notice(h.page, 'iconMade', [rebuilt]);
    await h.answerAll();
    // Asked for in the making, then by its new address only.
    assert.deepEqual(h.keys.filter((key, n) => h.asked[n] === rebuilt), [h.keys[0], renewed]);
    assert.ok((await iconOf(h.page, rebuilt)).picture.includes(renewed));
    await allShown(h.page);
    await h.page.close();
});

// The start-up benchmark (PanelShot) takes its settled picture once no entry in view waits for
// its icon, which it asks the page by the script IconsLoading.js, as here.
const ICONS_LOADING = fs.readFileSync(path.join(__dirname, '..', '..', 'engine', 'chromium', 'IconsLoading.js'), 'utf8');

async function iconsLoading(page) {
    const session = await page.context().newCDPSession(page);
    const reply = await session.send('Runtime.evaluate', { expression: ICONS_LOADING, returnByValue: true });
    await session.detach();
    assert.equal(reply.exceptionDetails, undefined, 'IconsLoading.js threw');
    return reply.result.value;
}

test('the benchmark counts the entries in view whose icons are still loading until their icons come', async () => {
    const h = await heldPanel(300);
    assert.equal(await iconsLoading(h.page), 0, 'counted the first group, whose icon has come');
    await release(h.page, tab(1001));
    await h.waitAsked(IN_FLIGHT);
    const shown = await h.inView();
    assert.equal(await iconsLoading(h.page), shown.length);
    await answerUntil(h, shown.length + IN_FLIGHT);
    const deadline = Date.now() + 30000;
    let loading;
    while ((loading = await iconsLoading(h.page)) > 0 && Date.now() < deadline) await h.page.waitForTimeout(20);
    assert.equal(loading, 0, 'entries in view still counted after their icons came');
    assert.ok(await h.page.$$eval('#listIcon i.load', (icons) => icons.length) > 0, 'no icon out of view left to load');
    await h.answerAll();
    await h.page.close();
});
