// Drag sorting of the group tabs and the items; an item dropped on a tab moves to that group.

var dragTab = null;

function tabAt(x, y) {
    var tabs = document.querySelectorAll('#listTab .list-tab-item');
    for (var i = 0; i < tabs.length; i++) {
        var r = tabs[i].getBoundingClientRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return tabs[i];
        }
    }
    return null;
}

function trackDragTab(e) {
    if (!sortableRightStart) {
        return;
    }
    var tab = tabAt(e.clientX, e.clientY);
    if (tab !== dragTab) {
        $(dragTab).removeClass('hover');
        dragTab = tab;
        $(dragTab).addClass('hover');
    }
}

function entryPositions(selector) {
    return $(selector).not('.drag-shadow');
}

function makeSortable() {
    $('#listTab').sortable({
        selector: '.list-tab-item',
        mouseButton: 'left',
        start: function () {
            sortableLeftStart = true;
            Fn.o.hideFloatComponents();
        },
        finish: function (e) {
            sortableLeftStart = false;
            if (!e.changed) {
                return;
            }
            entryPositions('#listTab .list-tab-item').each(function (position) {
                var group = JDB.data[this.getAttribute('data-id')];
                if (group) {
                    group.order = position;
                }
            });
            saveCfg();
        }
    });
    $('#listIcon').sortable({
        selector: '.list-icon-item',
        mouseButton: 'left',
        start: function () {
            sortableRightStart = true;
            dragTab = null;
            Fn.o.hideFloatComponents();
        },
        finish: function (e) {
            sortableRightStart = false;
            var tab = dragTab;
            dragTab = null;
            $('#listTab .list-tab-item').removeClass('hover');
            var id = e.element ? $(e.element).attr('data-id') : '';
            if (tab && id && Fn.menu.right.moveCategory(cID, tab.getAttribute('data-id'), id)) {
                return;
            }
            if (!e.changed) {
                return;
            }
            var group = JDB.data[cID];
            entryPositions('#listIcon .list-icon-item').each(function (position) {
                var item = group && group.item[this.getAttribute('data-id')];
                if (item) {
                    item.o = position;
                }
            });
            saveCfg();
        }
    });
}
