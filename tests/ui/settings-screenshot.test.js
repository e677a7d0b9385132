'use strict';
// Screenshots of the six settings tabs at the settings window's size, for a person to look at:
// ${LAUNCHER_BUILD_DIR:-build}/ui/screenshots/.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { launch, openSettings, OUT } = require('./settings-harness');

const SHOTS = path.join(OUT, 'screenshots');
const TABS = [['1001', 'about'], ['1002', 'routine'], ['1003', 'action'], ['1004', 'interface'], ['1006', 'search'], ['1005', 'help']];

let browser;
before(async () => {
    browser = await launch();
    fs.mkdirSync(SHOTS, { recursive: true });
});
after(async () => { await browser.close(); });

test('screenshots of the six tabs', async () => {
    const s = await openSettings(browser.context, {
        config: { theme: 'light.less', soList: 'wiki|https://zh.wikipedia.org/w/index.php?search=%s\ngh|https://github.com/search?q=%s' },
    });
    const { page } = s;
    await page.waitForFunction(() => document.querySelector('img.logo').complete);
    for (const [id, name] of TABS) {
        await page.click('#listTab .list-tab-item[data-id="' + id + '"]');
        const file = path.join(SHOTS, 'settings-' + id + '-' + name + '.png');
        await page.screenshot({ path: file });
        assert.ok(fs.statSync(file).size > 5000, file);
    }
    assert.deepEqual(s.dialogs, []);
    await s.close();
});
