// The item highlight: by the pointer, with the item tip, and by the arrow keys.

// ---- item tip ----

function tipLines(item) {
    var lines = [];
    var u = textOf(item.u);
    if (cfg.tipToolName === true) {
        lines.push(textOf(item.n));
    }
    if (cfg.tipToolPath === true) {
        lines.push(u.indexOf('URL:') === 0 ? u.slice(4) : u);
    }
    if (cfg.tipToolParam === true && textOf(item.p) !== '') {
        lines.push(formatText(T('tipTool', 'startupParameter'), { p: item.p }));
    }
    if (cfg.tipToolKey === true && textOf(item.key) !== '') {
        lines.push(formatText(T('tipTool', 'hotKeys'), { key: item.key }));
    }
    if (cfg.tipToolPriority === true && u.charAt(0) !== '$') {
        var level = Number(item.pc);
        if (!(level >= 0 && level <= 5 && level % 1 === 0)) {
            level = 0;
        }
        lines.push(formatText(T('tipTool', 'processPriority'), { level: T('tipTool', 'pp' + level) }));
    }
    return lines;
}

Fn.o.showTip = function (el) {
    var item = itemOf(el.getAttribute('data-cid'), el.getAttribute('data-id'));
    if (!item) {
        return;
    }
    $('.itemTip').remove();
    var $tip = $('<div class="itemTip"></div>');
    var lines = tipLines(item);
    for (var i = 0; i < lines.length; i++) {
        $tip.append($('<p></p>').text(lines[i]));
    }
    var remark = textOf(item.t);
    if (cfg.tipToolRemark === true && remark !== '') {
        var span = document.createElement('span');
        var parts = remark.split('\n');
        for (var p = 0; p < parts.length; p++) {
            if (p > 0) {
                span.appendChild(document.createElement('br'));
            }
            span.appendChild(document.createTextNode(parts[p]));
        }
        $tip.append(span);
    }
    $('body').append($tip);
    var r = Fn.o.getRect(el);
    var W = $(window).width();
    var H = $(window).height();
    var w = $tip.outerWidth();
    var h = $tip.outerHeight();
    var left = r.left;
    var top = r.bottom;
    if (left + w > W) {
        left = r.right - w >= 0 ? r.right - w : W - w;
    }
    if (top + h > H) {
        top = r.top - h >= 0 ? r.top - h : H - h;
    }
    $tip.css({ left: left, top: top });
};

function itemEntered(el) {
    $(el).addClass('hover');
    if (cfg.tipTool !== true) {
        return;
    }
    clearTimeout(rTime.itemTip);
    rTime.itemTip = setTimeout(function () {
        rTime.itemTip = 0;
        if ($(el).hasClass('hover') && document.documentElement.contains(el)) {
            Fn.o.showTip(el);
        }
    }, 500);
}

// The item whose menu is open keeps its mark while the menu covers it.
function itemLeft() {
    $('#listIcon .list-icon-item').not(menuOwner).removeClass('hover');
    Fn.o.hideTip();
}

// ---- keyboard highlight in the item list ----

Fn.o.setScrollFollow = function (el, up) {
    var box = document.getElementById('right');
    var r = el.getBoundingClientRect();
    var b = box.getBoundingClientRect();
    if (up && r.top < b.top) {
        box.scrollTop -= b.top - r.top;
    } else if (!up && r.bottom > b.bottom) {
        box.scrollTop += r.bottom - b.bottom;
    } else if (r.top < b.top || r.bottom > b.bottom) {
        el.scrollIntoView(up);
    }
};

// Moves the highlight by `step` entries, wrapping at the ends.
Fn.o.itemRoll = function (step) {
    var items = $('#listIcon .list-icon-item');
    if (!items.length) {
        return;
    }
    var at = items.index(items.filter('.hover').first());
    var next = at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step % items.length + items.length) % items.length;
    Fn.o.itemRollJump(items, next, step < 0);
};

Fn.o.itemRollJump = function (items, next, up) {
    items.removeClass('hover');
    var el = items.eq(next).addClass('hover')[0];
    Fn.o.setScrollFollow(el, up);
};

// One row up or down in the icon grid; outside the list the highlight stays.
function itemRollRow(down) {
    var items = $('#listIcon .list-icon-item');
    if (!items.length) {
        return;
    }
    var at = items.index(items.filter('.hover').first());
    if (at < 0) {
        Fn.o.itemRollJump(items, down ? 0 : items.length - 1, !down);
        return;
    }
    var perRow = Math.floor($('#listIcon').width() / items.eq(at).outerWidth(true)) || 1;
    var next = at + (down ? perRow : -perRow);
    if (next >= 0 && next < items.length) {
        Fn.o.itemRollJump(items, next, !down);
    }
}

function arrowKey(code) {
    Fn.o.hideFloatComponents();
    var rows = $('#listIcon').hasClass('type-list');
    if (code === 37 || (rows && code === 38)) {
        Fn.o.itemRoll(-1);
    } else if (code === 39 || (rows && code === 40)) {
        Fn.o.itemRoll(1);
    } else {
        itemRollRow(code === 40);
    }
}
