'use strict';
// Screenshots of a full panel (20 groups of 50 items with Chinese names) in two layouts, for a
// person to look at: ${LAUNCHER_BUILD_DIR:-build}/ui/screenshots/.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { launch, openPanel, makeStore, OUT } = require('./harness');
const { chineseName, groupName } = require('./names');

const SHOTS = path.join(OUT, 'screenshots');

let browser;
before(async () => {
    browser = await launch();
    fs.mkdirSync(SHOTS, { recursive: true });
});
after(async () => { await browser.close(); });

const store = makeStore(20, 50, (kind, n) => (kind === 'group' ? groupName(n) : chineseName(n)));

const layouts = [
    { file: 'panel-left-icons.png', config: { layoutType: 1, listType: 0 } },
    { file: 'panel-top-rows.png', config: { layoutType: 3, listType: 2, listTypeIcon: 1 } },
];

for (const layout of layouts) {
    test('screenshot ' + layout.file, async () => {
        const { page, dialogs } = await openPanel(browser.context, { jdb: store, config: layout.config, viewport: { width: 800, height: 600 } });
        await page.waitForFunction(() => !document.querySelector('#listIcon i[lazy]'));
        assert.equal(await page.$$eval('#listIcon .list-icon-item', (els) => els.length), 50);
        assert.deepEqual(dialogs, []);
        const file = path.join(SHOTS, layout.file);
        await page.screenshot({ path: file });
        assert.ok(fs.statSync(file).size > 10000);
        await page.close();
    });
}
