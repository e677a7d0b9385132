'use strict';
// The panel bridge table: well formed, covering every command the page script sends, and the
// stand-in bridge failing a page call or a fixture reply outside it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { launch, openPanel, OUT } = require('./harness');

const table = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'bridge', 'panel-bridge.json'), 'utf8'));

test('the table: the bound function, entries of the agreed shape, no entry twice', () => {
    assert.equal(table.function, 'sendMessage');
    const seen = new Set();
    for (const entry of table.commands) {
        assert.deepEqual(Object.keys(entry).filter((k) => k !== 'note'), ['category', 'command', 'args', 'reply'], JSON.stringify(entry));
        assert.ok(['text', 'json', 'bool', 'undefined'].includes(entry.reply), entry.reply);
        assert.ok(Array.isArray(entry.args) && entry.args.length <= 4 && entry.args.every((a) => typeof a === 'string' && a));
        const key = JSON.stringify([entry.category, entry.command, entry.args]);
        assert.ok(!seen.has(key), key);
        seen.add(key);
    }
});

test('every command the page script sends is in the table', () => {
    const listed = new Set(table.commands.map((e) => e.category + ' ' + e.command));
    const script = fs.readFileSync(path.join(OUT, 'main.js'), 'utf8');
    const sent = new Set();
    for (const m of script.matchAll(/sendMsg\('([^']*)', '([^']*)'/g)) sent.add(m[1] + ' ' + m[2]);
    // Commands made from a variable: the title-bar buttons and the path conversions.
    for (const extra of ['button 1003', 'cmd enEnvironmentPath', 'cmd deEnvironmentPath']) sent.add(extra);
    assert.ok(sent.size > 20);
    assert.deepEqual([...sent].filter((c) => !listed.has(c)), []);
});

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the stand-in bridge fails a call or a reply outside the table', async () => {
    await assert.rejects(openPanel(browser.context, { replies: { 'cmd nothing': '' } }), /lacks: cmd nothing/);
    await assert.rejects(openPanel(browser.context, { replies: { 'listIcon RUN': 'yes' } }), /not bool/);

    const panel = await openPanel(browser.context);
    await panel.page.evaluate(() => {
        sendMessage('cmd', 'nothing');
        window.__bridge.handlers['cmd copy'] = () => 'text';
        sendMessage('cmd', 'copy', 'x');
    });
    assert.deepEqual(await panel.violations(), ['not a bridge command: ["cmd","nothing"]', 'reply of cmd copy is not undefined: "text"']);
    await assert.rejects(panel.page.close(), /not a bridge command/);
});
