// Rendering: the group tabs and the item entries, adding a group or an item, and selecting the
// shown group.

Fn.part.tabItem = function (cid) {
    return '<li class="list-tab-item" data-id="' + strEscape(cid) + '">' + strEscape(JDB.data[cid].name) + '</li>';
};

Fn.part.iconItem = function (cid, id, lazy, noCache, extra, np) {
    var item = JDB.data[cid].item[id];
    var address = Fn.o.getItemIconPath(cid, id, false, noCache);
    var icon = '<i></i>';
    if (address) {
        icon = '<i' + (lazy === false ? '' : ' lazy="true" class="load"') + ' data-url="' + strEscape(address) + '"></i>';
    }
    return '<div class="list-icon-item" data-cid="' + strEscape(cid) + '" data-id="' + strEscape(id) + '">' + icon +
        '<p' + (np ? ' np' : '') + '>' + strEscape(item.n) + '</p>' + (extra || '') + '</div>';
};

Fn.h.loadTabList = function () {
    var ids = sortedIds(JDB.data, 'order');
    var html = '';
    for (var i = 0; i < ids.length; i++) {
        html += Fn.part.tabItem(ids[i]);
    }
    $('#listTab').html(html);
    $('#listTab .list-tab-item').filter(function () {
        return this.getAttribute('data-id') === String(cID);
    }).addClass('active');
};

Fn.h.loadIconList = function () {
    var group = JDB.data[cID];
    var html = '';
    if (group) {
        var ids = sortedIds(group.item, 'o');
        for (var i = 0; i < ids.length; i++) {
            html += Fn.part.iconItem(cID, ids[i]);
        }
    }
    $('#listIcon').html(html);
    $('#right').scrollTop(0);
};

Fn.h.addTabItem = function (name) {
    var cid = takeId('CI');
    if (!cid) {
        alert(T('tips', 'idsUsedUp'));
        return '';
    }
    JDB.data[cid] = { order: new Date().getTime(), name: name, item: {} };
    $('#listTab').append(Fn.part.tabItem(cid));
    saveCfg();
    return cid;
};

var ITEM_MEMBERS = ['o', 'oc', 'ar', 'n', 'u', 'p', 'd', 'pc', 't', 'ico'];

Fn.h.addIconItem = function (fields, noSave) {
    var group = JDB.data[cID];
    if (!group) {
        return '';
    }
    fields = fields || {};
    var item = { o: new Date().getTime(), oc: 0, ar: false, n: '', u: '', p: '', d: '', pc: 0, t: '', ico: '' };
    for (var i = 0; i < ITEM_MEMBERS.length; i++) {
        if (fields[ITEM_MEMBERS[i]] !== undefined) {
            item[ITEM_MEMBERS[i]] = fields[ITEM_MEMBERS[i]];
        }
    }
    if (fields.key !== undefined) {
        item.key = fields.key;
    }
    var id = takeId('DI');
    if (!id) {
        alert(T('tips', 'idsUsedUp'));
        return '';
    }
    group.item[id] = item;
    $('#listIcon').append(Fn.part.iconItem(cID, id));
    if (!noSave) {
        saveCfg();
    }
    return id;
};

// Selecting a tab shows its group; programmatic selection sends the tab a left release.
function selectTab(tab) {
    $('#listTab .list-tab-item').removeClass('active');
    $(tab).addClass('active');
    cID = tab.getAttribute('data-id');
    Fn.h.loadIconList();
}

function releaseTab(tab) {
    $(tab).trigger($.Event('mouseup', { which: 1 }));
}

function startTab() {
    var fixed = null;
    for (var cid in JDB.data) {
        if (JDB.data[cid].fixed === true) {
            fixed = cid;
            break;
        }
    }
    var tabs = $('#listTab .list-tab-item');
    var start = tabs.filter(function () {
        return fixed !== null && this.getAttribute('data-id') === fixed;
    });
    if (start.length || tabs.length) {
        releaseTab((start.length ? start : tabs)[0]);
    }
}
