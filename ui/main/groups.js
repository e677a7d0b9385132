// Groups: new, renamed, fixed, deleted; selecting the first or the fixed group, by step, and by
// hovering a tab.

Fn.menu.left.newCategory = function (noRename) {
    var count = 0;
    for (var cid in JDB.data) {
        count++;
    }
    var id = Fn.h.addTabItem('Group-' + (count + 1));
    if (id && !noRename) {
        Fn.menu.left.reName(id);
    }
    return id;
};

Fn.menu.left.reName = function (cid) {
    var group = JDB.data[cid];
    if (!group) {
        return;
    }
    modal({
        type: 'input',
        title: strEscape(T('modal', 'newCategoryName')),
        html: '<input type="text" class="form-control" id="groupName{rand}">',
        show: function (rand) {
            $('#groupName' + rand).val(textOf(group.name));
        },
        shown: function (rand) {
            $('#groupName' + rand).select();
        },
        btnc: function (button, rand) {
            var name = $('#groupName' + rand).val();
            if (button !== 1000 || name === '' || name === group.name || JDB.data[cid] !== group) {
                return;
            }
            group.name = name;
            tabOf(cid).text(name);
            saveCfg();
        }
    });
};

Fn.menu.left.fixed = function (cid, flag) {
    for (var id in JDB.data) {
        JDB.data[id].fixed = false;
    }
    if (JDB.data[cid]) {
        JDB.data[cid].fixed = flag === true;
    }
    saveCfg();
};

Fn.o.tabSelectFirst = function () {
    var first = $('#listTab .list-tab-item').first();
    if (first.length) {
        releaseTab(first[0]);
    }
};

// Selects the fixed group when there is one; answers whether it did.
Fn.o.tabFixed = function () {
    var ids = ascIds(JDB.data);
    for (var i = 0; i < ids.length; i++) {
        if (JDB.data[ids[i]].fixed === true) {
            var tab = tabOf(ids[i]);
            if (tab.length) {
                releaseTab(tab[0]);
                return true;
            }
        }
    }
    return false;
};

function confirmDelete(template, name, onOk) {
    modal({
        type: 'alert',
        html: template,
        values: { name: name },
        btnc: function (button) {
            if (button === 1000) {
                onOk();
            }
        }
    });
}

Fn.menu.left.del = function (cid) {
    var group = JDB.data[cid];
    if (!group) {
        return;
    }
    confirmDelete(T('tips', 'delCategory'), textOf(group.name), function () {
        if (JDB.data[cid] !== group) {
            return;
        }
        tabOf(cid).remove();
        var ids = ascIds(group.item);
        for (var i = 0; i < ids.length; i++) {
            sendMsg('listIcon', 'DEL', 'iconCache', ids[i]);
        }
        delete JDB.data[cid];
        var left = false;
        for (var id in JDB.data) {
            left = true;
            break;
        }
        if (!left) {
            Fn.h.addTabItem('Group-1');
        }
        if (String(cID) === String(cid)) {
            cID = -1;
            $('#listIcon').empty();
        }
        Fn.o.tabSelectFirst();
        saveCfg();
        Fn.o.regHotKeyItem();
    });
};

function switchTab(step) {
    var tabs = $('#listTab .list-tab-item');
    var at = tabs.index(tabs.filter('.active'));
    var next = at + step;
    if (at < 0 || next < 0 || next >= tabs.length) {
        return;
    }
    releaseTab(tabs[next]);
}

function cycleTab(step) {
    var tabs = $('#listTab .list-tab-item');
    if (!tabs.length) {
        return;
    }
    var at = tabs.index(tabs.filter('.active'));
    var next = at < 0 ? 0 : (at + step + tabs.length) % tabs.length;
    releaseTab(tabs[next]);
}

var hoverTab = null;

function tabEntered(tab) {
    hoverTab = tab;
    if (cfg.disableTabHover === true) {
        return;
    }
    clearTimeout(rTime.tabHover);
    rTime.tabHover = 0;
    var text = $(tab).text();
    if (text === $('#listTab .list-tab-item.active').text()) {
        return;
    }
    var delay = Number(cfg.tabHoverDelay);
    rTime.tabHover = setTimeout(function () {
        rTime.tabHover = 0;
        if (hoverTab === tab && $(tab).text() === text && !sortableLeftStart && !sortableRightStart &&
                document.documentElement.contains(tab)) {
            releaseTab(tab);
        }
    }, isFinite(delay) && delay > 0 ? delay : 0);
}
