// Item operations: runs, deleting, moving to another group, the item hotkey list, renewing and
// choosing icons, and the path conversions.

// ---- runs ----

// Native code calls this with { cid, id, noHide } when an item hotkey fires.
Fn.menu.right.run = function (cid, id, mode, noHide) {
    if (isPlainObject(cid)) {
        noHide = cid.noHide === true;
        id = cid.id;
        mode = undefined;
        cid = cid.cid;
    }
    if (!isDecimalId(cid) || !isDecimalId(id)) {
        return;
    }
    var item = itemOf(String(cid), String(id));
    if (!item || !item.u) {
        return;
    }
    var runMode = mode || (item.ar === true ? 'admin' : 'null');
    if (noHide === true) {
        runMode += '|noHide';
    }
    var level = Number(item.pc);
    if (level > 0) {
        runMode += '|pc-' + level;
    }
    sendMsg('listIcon', 'RUN', runMode, textOf(item.u), textOf(item.p), textOf(item.d));
};

Fn.menu.right.runAll = function (cid) {
    var group = JDB.data[cid];
    if (!group) {
        return;
    }
    var ids = ascIds(group.item);
    for (var i = 0; i < ids.length; i++) {
        Fn.menu.right.run(cid, ids[i], undefined, true);
    }
};

Fn.menu.right.openLocation = function (u) {
    sendMsg('listIcon', 'OPEN', 'fileLocation', u);
};

Fn.menu.right.copyPath = function (u) {
    if (sendMsg('listIcon', 'COPY', 'CompletePath', u) !== true) {
        alert(T('tips', 'copyFail'));
    }
};

Fn.menu.right.createDesktopShortcut = function (item) {
    if (sendMsg('listIcon', 'CREATE', 'desktopShortcuts', textOf(item.u), textOf(item.n), textOf(item.p)) !== true) {
        alert(T('tips', 'creatLnkFail'));
    }
};

// ---- deleting ----

Fn.menu.right.delAll = function (cid) {
    var group = JDB.data[cid];
    if (!group) {
        return;
    }
    confirmDelete(T('tips', 'delItemAll'), textOf(group.name), function () {
        if (JDB.data[cid] !== group) {
            return;
        }
        if (String(cID) === String(cid)) {
            $('#listIcon').empty();
        }
        var ids = ascIds(group.item);
        for (var i = 0; i < ids.length; i++) {
            sendMsg('listIcon', 'DEL', 'iconCache', ids[i]);
        }
        group.item = {};
        saveCfg();
        Fn.o.regHotKeyItem();
    });
};

Fn.menu.right.delItem = function (cid, id) {
    var item = itemOf(cid, id);
    if (!item) {
        return;
    }
    confirmDelete(T('tips', 'delItem'), textOf(item.n), function () {
        if (itemOf(cid, id) !== item) {
            return;
        }
        entryOf(cid, id).remove();
        delete JDB.data[cid].item[id];
        sendMsg('listIcon', 'DEL', 'iconCache', id);
        saveCfg();
        Fn.o.regHotKeyItem();
    });
};

// ---- moving and the hotkey list ----

Fn.menu.right.moveCategory = function (from, to, id) {
    if (String(from) === String(to)) {
        return false;
    }
    var item = itemOf(from, id);
    var target = JDB.data[to];
    if (!item || !target) {
        return false;
    }
    item.o = new Date().getTime();
    target.item[id] = item;
    delete JDB.data[from].item[id];
    entryOf(from, id).remove();
    saveCfg();
    Fn.o.regHotKeyItem();
    return true;
};

Fn.o.regHotKeyItem = function () {
    var list = [];
    var groups = ascIds(JDB.data);
    for (var g = 0; g < groups.length; g++) {
        var items = JDB.data[groups[g]].item;
        var ids = ascIds(items);
        for (var i = 0; i < ids.length; i++) {
            var key = items[ids[i]].key;
            if (key !== undefined && key !== null && key !== '') {
                list.push({ key: String(key), cid: groups[g], id: ids[i] });
            }
        }
    }
    sendMsg('cmd', 'RegHotKeyItem', JSON.stringify(list));
};

// ---- icons ----

// Gives the item a new cache key and shows its icon from the new address at once.
Fn.o.setItemIcon = function (cid, id) {
    var address = Fn.o.getItemIconPath(cid, id, true);
    entryOf(cid, id).children('i').each(function () {
        this.removeAttribute('lazy');
        this.removeAttribute('data-url');
        this.removeAttribute('class');
        if (address) {
            showIcon(this, address);
        } else {
            this.removeAttribute('style');
        }
    });
};

// Rebuilds the item's cached icon; answers whether it was made (a web item without an icon of
// its own has nothing to make).
Fn.o.reIconCache = function (cid, id) {
    var spec = Fn.o.getItemIconPath(cid, id, false, false, false, true);
    var reply = sendMsg('listIcon', 'CREATE', 'iconCache', id, spec);
    Fn.o.setItemIcon(cid, id);
    return reply === true || spec === 'URL:|';
};

Fn.menu.right.reIconCache = function (cid, id) {
    if (!Fn.o.reIconCache(cid, id)) {
        alert(T('tips', 'reIconCacheFail'));
    }
};

Fn.menu.right.rePageIconCache = function (cid) {
    var group = JDB.data[cid];
    if (!group) {
        return;
    }
    var ids = ascIds(group.item);
    for (var i = 0; i < ids.length; i++) {
        Fn.o.reIconCache(cid, ids[i]);
    }
};

Fn.menu.right.editIcon = function (cid, id) {
    var item = itemOf(cid, id);
    if (!item) {
        return;
    }
    var reply = sendMsg('listIcon', 'editIcon', id, textOf(item.u));
    if (typeof reply === 'string' && reply !== '') {
        item.ico = reply;
        Fn.o.setItemIcon(cid, id);
        saveCfg();
    }
};

// ---- path conversions ----

Fn.o.pathConvert = function (command) {
    var groups = ascIds(JDB.data);
    for (var g = 0; g < groups.length; g++) {
        var items = JDB.data[groups[g]].item;
        var ids = ascIds(items);
        for (var i = 0; i < ids.length; i++) {
            var item = items[ids[i]];
            var u = sendMsg('cmd', command, textOf(item.u));
            if (typeof u === 'string') {
                item.u = u;
            }
            var ico = sendMsg('cmd', command, textOf(item.ico));
            if (typeof ico === 'string') {
                item.ico = ico;
            }
        }
    }
    saveCfg();
};

Fn.menu.top.pathEn = function () {
    Fn.o.pathConvert('enEnvironmentPath');
    Fn.o.alert('', strEscape(T('tips', 'globalToShortPathSuccess')));
};

Fn.menu.top.pathDe = function () {
    Fn.o.pathConvert('deEnvironmentPath');
    Fn.o.alert('', strEscape(T('tips', 'globalToLongPathSuccess')));
};
