'use strict';
// Settings page texts: the page's own labels are the zh-CN texts; the fetched section replaces
// every text that has a key, and the help table is built from it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openSettings, langSection } = require('./settings-harness');

const CN = JSON.parse(langSection('zh-CN', 'set'));
const TW = JSON.parse(langSection('zh-TW', 'set'));
// The two texts of the section that the page shows nowhere.
const UNSHOWN = ['notExitClose', 'topBtnMini'];

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Every element with a language key: its key, and whether it shows the given text (as the
// parser writes that text back, so markup in it compares alike).
function labelled(page, texts) {
    return page.evaluate((texts) => Array.prototype.map.call(document.querySelectorAll('[lang]'), (el) => {
        const key = el.getAttribute('lang');
        const probe = document.createElement(el.tagName === 'OPTION' ? 'select' : 'div');
        probe.innerHTML = el.tagName === 'OPTION' ? '<option>' + texts[key] + '</option>' : texts[key];
        return [key, el.innerHTML === (el.tagName === 'OPTION' ? probe.firstChild.innerHTML : probe.innerHTML)];
    }), texts);
}

const optionTexts = (page, name) => page.$$eval('select[name="' + name + '"] option', (els) => els.map((o) => o.textContent));

test('the page\'s own labels are the zh-CN texts of every shown key', async () => {
    const s = await openSettings(browser.context, { lang: '', badJson: ['LANG/get'] });
    const shown = await labelled(s.page, CN);
    const keys = [...new Set(shown.map(([key]) => key))].sort();
    const expected = Object.keys(CN).filter((k) => k !== 'helpAry' && !UNSHOWN.includes(k)).sort();
    assert.deepEqual(keys, expected);
    assert.equal(keys.length, 101);
    for (const [key, same] of shown) assert.ok(same, key);
    assert.deepEqual(await s.page.$$eval('#right .table-help', (els) => els.map((t) => t.rows.length)), [0]);
    await s.close();
});

test('zh-TW changes every labelled text; options without a key keep their own text', async () => {
    const themes = ['night.less', '\u6697\u8272.less'];
    const s = await openSettings(browser.context, { lang: langSection('zh-TW', 'set'), themes });
    const { page } = s;
    for (const [key, same] of await labelled(page, TW)) assert.ok(same, key);
    assert.equal(await page.$eval('#title span', (el) => el.textContent), TW.Setting);
    assert.deepEqual(await optionTexts(page, 'layoutType'), [TW.notShow, TW.LeftSide, TW.RightSide, TW.TopSide, TW.TopBottonm]);
    assert.equal(TW.LeftSide, '\u5de6\u5074');
    assert.deepEqual(await optionTexts(page, 'listType'), ['icon', 'list', 'autolist']);
    assert.deepEqual(await optionTexts(page, 'layouNameLine'), [TW.notShow, TW.default, '2x', '3x']);
    assert.deepEqual(await optionTexts(page, 'theme'), themes);
    assert.deepEqual(await page.$$eval('#right input[placeholder]', (els) => els.map((el) => el.placeholder)),
        ['0 ~ 255', '0 ~ 500', '70 ~ 600', '30 ~ 100', 'Orva']);
    // The help table, both cells of every row as HTML.
    const help = await page.evaluate(() => Array.prototype.map.call(document.querySelectorAll('#right .table-help tr'),
        (tr) => [tr.cells[0].innerHTML, tr.cells[1].innerHTML]));
    const probe = (html) => page.evaluate((h) => { const d = document.createElement('td'); d.innerHTML = h; return d.innerHTML; }, html);
    assert.equal(help.length, 22);
    for (let i = 0; i < 22; i++) assert.deepEqual(help[i], [await probe(TW.helpAry[i].a), await probe(TW.helpAry[i].b)], 'help row ' + (i + 1));
    // The badge of the search engine row comes back with the label and still opens the help page.
    await page.click('#listTab .list-tab-item[data-id="1006"]');
    const calls = await s.callsDuring(() => page.click('open.help'));
    assert.deepEqual(calls.map((c) => c.slice(0, 3)), [['cmd', 'open', 'https://orva.invalid/help/search-engines']]);
    await s.close();
});

test('a key missing or empty in the section leaves the element\'s own text', async () => {
    const partial = Object.assign({}, TW, { winName: '', routine: 'undefined', theme: 'null' });
    for (const key of ['about', 'LeftSide', 'soList', 'Setting']) delete partial[key];
    const s = await openSettings(browser.context, { lang: JSON.stringify(partial) });
    const keep = ['about', 'LeftSide', 'soList', 'Setting', 'winName', 'routine', 'theme'];
    const texts = Object.assign({}, TW);
    for (const key of keep) texts[key] = CN[key];
    for (const [key, same] of await labelled(s.page, texts)) assert.ok(same, key);
    await s.close();
});

test('an unparsable section gives the alert and keeps the texts', async () => {
    const s = await openSettings(browser.context, { lang: '{"about": "x"', badJson: ['LANG/get'] });
    assert.equal(s.dialogs.length, 1);
    assert.match(s.dialogs[0], /^\u9519\u8bef\uff1aLANG\u52a0\u8f7d\u5f02\u5e38\n\nSyntaxError:\S/);
    for (const [key, same] of await labelled(s.page, CN)) assert.ok(same, key);
    await s.close();
});
