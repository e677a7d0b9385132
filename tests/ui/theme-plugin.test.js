'use strict';
// Style text is never code: a sheet whose @plugin rule names a script with the bridge in reach
// compiles to nothing, the script is never fetched and the bridge is never called.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPanel } = require('./harness');
const { openSettings } = require('./settings-harness');

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const NOT_COMPILED = '\u4e3b\u9898\u6587\u4ef6\u65e0\u6cd5\u89e3\u6790';

// A plugin that calls the page's bridge both when it is run and when it is installed; the
// fetches of it are counted.
async function servePlugin(page, bridge) {
    const fetched = [];
    await page.route(/plugin\.js/, (route) => {
        fetched.push(route.request().url());
        return route.fulfill({
            contentType: 'application/javascript',
            body: 'window.' + bridge + '("plugin", "ran");\n' +
                'registerPlugin({ install: function () { window.' + bridge + '("plugin", "installed"); } });\n',
        });
    });
    return fetched;
}

const pluginCalls = (calls) => calls.filter((c) => c[0] === 'plugin');

// Waits until the sheet has been compiled or refused: an alert, or a call of the plugin.
async function settled(dialogs, calls) {
    for (const end = Date.now() + 60000; Date.now() < end;) {
        if (dialogs.length > 0 || pluginCalls(await calls()).length > 0) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error('the sheet was neither compiled nor refused');
}

test('a theme with a plugin rule calls nothing and the panel keeps its style', async () => {
    const fixture = {};
    const { page, dialogs, calls } = await openPanel(browser.context, fixture);
    const styled = await page.evaluate(() => document.getElementById('themeStyle').textContent);
    const fetched = await servePlugin(page, 'sendMessage');
    fixture.theme = '@plugin "plugin";\n@colorPrimary: #123456;\n';
    await page.evaluate(() => loadCfg());
    await settled(dialogs, calls);
    assert.deepEqual(pluginCalls(await calls()), []);
    assert.deepEqual(fetched, []);
    assert.deepEqual(dialogs, [NOT_COMPILED]);
    assert.equal(await page.evaluate(() => document.getElementById('themeStyle').textContent), styled);
    await page.close();
});

test('a settings sheet with a plugin rule calls nothing', async () => {
    let fetched;
    const settings = await openSettings(browser.context, {
        waitVisible: false,
        setup: async (page) => {
            fetched = await servePlugin(page, 'sendMessage_set');
            await page.route(/ui\/set\.less$/, (route) => route.fulfill({ contentType: 'text/plain', body: '@plugin "plugin";\r\n\r\n' }));
        },
    });
    await settled(settings.dialogs, settings.calls);
    assert.deepEqual(pluginCalls(await settings.calls()), []);
    assert.deepEqual(fetched, []);
    assert.deepEqual(settings.dialogs, [NOT_COMPILED]);
    await settings.close();
});
