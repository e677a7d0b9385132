// The context menu, hiding the floating parts (the menu and the item tip), and the menus of the
// title bar, the group column, a group, the item area and an item.

var menuOwner = null;

Fn.o.hideTip = function () {
    clearTimeout(rTime.itemTip);
    rTime.itemTip = 0;
    $('.itemTip').remove();
};

Fn.o.hideFloatComponents = function () {
    if ($.zui.ContextMenu.isShow()) {
        $.zui.ContextMenu.hide();
    }
    if (menuOwner) {
        $(menuOwner).removeClass('hover');
        menuOwner = null;
    }
    Fn.o.hideTip();
};

Fn.o.getRect = function (el) {
    var r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
};

// A box of size w x h at (x, y) moved to stay inside the page.
function keepInside(x, y, w, h) {
    var W = $(window).width();
    var H = $(window).height();
    if (x + w + 2 > W) {
        x = x - (w + 2) >= 0 ? x - (w + 2) : W - w;
    }
    if (y + h + 2 > H) {
        y = y - (h + 2) >= 0 ? y - (h + 2) : H - h;
    }
    return { x: x, y: y };
}

// Opens a context menu of {aID, label} entries and "divider"s at (x, y); `place` may move it
// once its size is known. `owner` carries "hover" while the menu is open.
function showMenu(entries, x, y, owner, onItem, place) {
    Fn.o.hideFloatComponents();
    var items = [];
    for (var i = 0; i < entries.length; i++) {
        items.push(entries[i] === 'divider' ? { type: 'divider' } :
            { url: 'javascript:;', aID: entries[i][0], label: entries[i][1] });
    }
    menuOwner = owner || null;
    $(menuOwner).addClass('hover');
    $.zui.ContextMenu.show(items, {
        x: x,
        y: y,
        limitInsideWindow: false,
        onClickItem: function (item) {
            Fn.o.hideFloatComponents();
            onItem(item.aID);
        },
        onHide: function () {
            if (owner && menuOwner === owner) {
                $(owner).removeClass('hover');
                menuOwner = null;
            }
        }
    });
    var $target = $('.contextmenu.contextmenu-show');
    var $list = $target.find('.dropdown-menu').first();
    var w = $list.outerWidth();
    var h = $list.outerHeight();
    var at = place ? place(w, h) : { x: x, y: y };
    at = keepInside(at.x, at.y, w, h);
    $target.css({ left: at.x, top: at.y });
}

// Synthetic mouse events: programmatic selection and runs follow the pointer's paths.
Fn.o.mTrigger = function (el, type, which) {
    $(el).trigger($.Event(type, { which: which || 1 }));
};

// ---- menus ----

Fn.menu = { top: {}, left: {}, right: {} };

function titleMenu(button) {
    var entries = [];
    if (isDebug()) {
        entries.push([6001, T('menu', 'refresh')], [6002, T('menu', 'openDebug')], 'divider', 'divider');
    }
    entries.push([3000, T('menu', 'run')], [3007, T('menu', 'viewHotKeys')], 'divider',
        [3005, T('menu', 'toShortPath')], [3006, T('menu', 'toLongPath')], 'divider',
        [3001, T('menu', 'set')], [3003, T('menu', 'exit')]);
    var r = Fn.o.getRect(button);
    showMenu(entries, r.left, r.bottom, button, function (aID) {
        switch (aID) {
        case 6001:
        case 6002:
            if (isDebug()) {
                Debug('debug', aID);
            }
            break;
        case 3000:
            modalExecute();
            break;
        case 3007:
            Fn.menu.top.HotKeyView();
            break;
        case 3005:
            Fn.menu.top.pathEn();
            break;
        case 3006:
            Fn.menu.top.pathDe();
            break;
        case 3001:
            sendMsg('button-menu', 'setting');
            break;
        case 3003:
            sendMsg('button-menu', 'exit');
            break;
        }
    }, function (w) {
        var left = r.left + $(button).outerWidth() - w;
        return { x: left < 0 ? 5 : left, y: r.top + $(button).outerHeight() };
    });
}

function columnMenu(e) {
    showMenu([[1001, T('menu', 'creatCategory')]], e.clientX, e.clientY, null, function () {
        Fn.menu.left.newCategory();
    });
}

function groupMenu(tab, e) {
    var cid = tab.getAttribute('data-id');
    var group = JDB.data[cid];
    if (!group) {
        return;
    }
    var fixed = group.fixed === true;
    showMenu([[1001, T('menu', 'creatCategory')], [1002, T('menu', 'reName')], 'divider',
        fixed ? [1005, T('menu', 'unfix')] : [1004, T('menu', 'fix')], 'divider',
        [1003, T('menu', 'del')]], e.clientX, e.clientY, tab, function (aID) {
        switch (aID) {
        case 1001:
            Fn.menu.left.newCategory();
            break;
        case 1002:
            Fn.menu.left.reName(cid);
            break;
        case 1004:
            Fn.menu.left.fixed(cid, true);
            break;
        case 1005:
            Fn.menu.left.fixed(cid, false);
            break;
        case 1003:
            Fn.menu.left.del(cid);
            break;
        }
    });
}

function areaMenu(e) {
    showMenu([[1002, T('menu', 'creatBlankItem')], [1003, T('menu', 'addBuiltItems')], [1006, T('menu', 'addAppx')], 'divider',
        [1001, T('menu', 'runAll')], 'divider',
        [1004, T('menu', 'reIconCacheAll')], [1005, T('menu', 'delAll')]], e.clientX, e.clientY, null, function (aID) {
        switch (aID) {
        case 1002:
            var id = Fn.h.addIconItem({ n: 'newItem' });
            if (id) {
                Fn.menu.right.edit(cID, id);
            }
            break;
        case 1003:
            Fn.menu.top.addBuiltItems();
            break;
        case 1006:
            Fn.menu.top.addAppxItems();
            break;
        case 1001:
            Fn.menu.right.runAll(cID);
            break;
        case 1004:
            Fn.menu.right.rePageIconCache(cID);
            break;
        case 1005:
            Fn.menu.right.delAll(cID);
            break;
        }
    });
}

function itemMenuEntries(u) {
    var entries = [];
    var web = u.indexOf('URL:') === 0;
    var shell = u.charAt(0) === '$';
    if (!web && !shell) {
        entries.push([2001, T('menu', 'adminRun')], [2002, T('menu', 'miniRun')], [2003, T('menu', 'openMode')],
            [2004, T('menu', 'openFileLocation')], 'divider');
    }
    if (!shell) {
        entries.push([2006, T('menu', 'reIconCache')], [2011, T('menu', 'customIcon')], [2007, T('menu', 'copyPath')],
            [2008, T('menu', 'creatDesktopLnk')], 'divider');
    }
    entries.push([2005, T('menu', 'edit')], [2010, T('menu', 'del')]);
    return entries;
}

function itemMenu(el, e) {
    var cid = el.getAttribute('data-cid');
    var id = el.getAttribute('data-id');
    var item = itemOf(cid, id);
    if (!item) {
        return;
    }
    showMenu(itemMenuEntries(textOf(item.u)), e.clientX, e.clientY, el, function (aID) {
        var u = textOf(item.u);
        switch (aID) {
        case 2001:
            Fn.menu.right.run(cid, id, 'admin');
            break;
        case 2002:
            Fn.menu.right.run(cid, id, 'mini');
            break;
        case 2003:
            Fn.menu.right.run(cid, id, 'free');
            break;
        case 2004:
            Fn.menu.right.openLocation(u);
            break;
        case 2006:
            Fn.menu.right.reIconCache(cid, id);
            break;
        case 2011:
            Fn.menu.right.editIcon(cid, id);
            break;
        case 2007:
            Fn.menu.right.copyPath(u);
            break;
        case 2008:
            Fn.menu.right.createDesktopShortcut(item);
            break;
        case 2005:
            Fn.menu.right.edit(cid, id);
            break;
        case 2010:
            Fn.menu.right.delItem(cid, id);
            break;
        }
    });
}
