'use strict';
// Small fixtures and page actions shared by the panel behaviour tests.

// An item record with every member; `fields` overrides.
function item(fields) {
    return Object.assign({ o: 0, oc: 0, ar: false, n: 'item', u: 'C:\\app.exe', p: '', d: '', pc: 0, t: '', ico: '' }, fields);
}

// A store from { groupId: { name, order?, fixed?, items: { itemId: fields } } }.
function store(groups) {
    const data = {};
    let maxGroup = 999;
    let maxItem = 999;
    let order = 0;
    for (const [cid, g] of Object.entries(groups)) {
        const items = {};
        let o = 0;
        for (const [id, fields] of Object.entries(g.items || {})) {
            items[id] = item(Object.assign({ o: o++, n: 'item ' + id }, fields));
            maxItem = Math.max(maxItem, Number(id));
        }
        data[cid] = Object.assign({ order: g.order === undefined ? order : g.order, name: g.name || 'Group ' + cid, item: items },
            g.fixed === undefined ? {} : { fixed: g.fixed });
        order++;
        maxGroup = Math.max(maxGroup, Number(cid));
    }
    return { CI: maxGroup + 1, DI: maxItem + 1, data };
}

// The bridge calls made since `from` (an index into the call log), optionally of one category;
// the new-version check, which asks 3 s after start-up, is left out.
async function callsSince(panel, from, category) {
    const calls = (await panel.calls()).slice(from).filter((c) => !(c[0] === 'loadCfg' && /^(newVersionCheck|isAllowUpdates)$/.test(c[1])));
    return category ? calls.filter((c) => c[0] === category) : calls;
}

// Closes the context menu and the tip the way the page does before other actions.
function closeMenu(page) {
    return page.evaluate(() => Fn.o.hideFloatComponents());
}

async function callCount(panel) {
    return (await panel.calls()).length;
}

// The open context menu's entries: [aID, label] or 'divider'.
function menuEntries(page) {
    return page.evaluate(() => Array.prototype.map.call(document.querySelectorAll('.contextmenu-show .dropdown-menu > li'), (li) => {
        if (li.className === 'divider') return 'divider';
        const a = li.querySelector('a');
        return [$(a).data('item').aID, a.textContent];
    }));
}

async function chooseMenu(page, aID) {
    await page.evaluate((id) => {
        const links = document.querySelectorAll('.contextmenu-show .dropdown-menu > li > a');
        for (const a of links) if ($(a).data('item').aID === id) return $(a).trigger('click');
        throw new Error('no menu entry ' + id);
    }, aID);
}

const entry = (cid, id) => '#listIcon .list-icon-item[data-cid="' + cid + '"][data-id="' + id + '"]';
const tab = (cid) => '#listTab .list-tab-item[data-id="' + cid + '"]';

// The newest open dialog's box.
const DIALOG = '.modal:last-of-type .content';

// Waits until no dialog is left in the page (closing fades for 200 ms).
function dialogsGone(page) {
    return page.waitForFunction(() => document.querySelectorAll('.modal').length === 0);
}

// Presses one mouse button on an element's centre without moving in between.
async function release(page, selector, button) {
    const box = await page.locator(selector).first().boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down({ button });
    await page.mouse.up({ button });
}

module.exports = { item, store, callsSince, closeMenu, callCount, menuEntries, chooseMenu, entry, tab, DIALOG, dialogsGone, release };
