'use strict';
// Has the running program write a desktop shortcut of an item the way its user does: a right
// click on the item's entry in the panel, then 创建桌面快捷方式 in the menu that opens, both as
// mouse input to the panel page in the browser that the program's engine drives.
//   node tests/scripts/desktop-shortcut.js ENDPOINT ITEM-NAME
// ENDPOINT is the browser's protocol endpoint; the program must show its panel page. Ends with 0
// once the menu entry was clicked.
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

const UI = path.resolve(__dirname, '..', '..', 'ui');
const { chromium } = createRequire(path.join(UI, 'package.json'))('playwright-core');
// The end of the panel page's address, which holds the folder the engine gives it.
const PANEL_PAGE = '/orva:Index.html';
const WAIT_MS = 60000;

const [endpoint, name] = process.argv.slice(2);
const label = JSON.parse(fs.readFileSync(path.join(UI, 'language', 'zh-CN.json'), 'utf8')).main.menu.creatDesktopLnk;

async function panelPage(browser) {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
        const page = browser.contexts().flatMap((c) => c.pages()).find((p) => p.url().endsWith(PANEL_PAGE));
        if (page) return page;
        if (Date.now() > deadline) throw new Error('no panel page in the browser');
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

async function main() {
    const browser = await chromium.connectOverCDP(endpoint, { timeout: WAIT_MS });
    try {
        const page = await panelPage(browser);
        page.setDefaultTimeout(WAIT_MS);
        await page.locator('#listIcon .list-icon-item', { hasText: name }).click({ button: 'right' });
        await page.locator('.contextmenu-show .dropdown-menu > li > a', { hasText: label }).click();
    } finally {
        // Only this client's connection ends; the browser stays the program's.
        await browser.close();
    }
}

main().catch((error) => {
    console.error('desktop-shortcut: ' + (error && error.message || error));
    process.exit(1);
});
