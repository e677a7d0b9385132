// Item icons: their addresses and cache keys, and their loading, a few at a time and those in
// view first, as their entries come into the document.

// The heads of the page's icon and local picture addresses: absolute, so that the engine joins
// them to no folder of the page's own address, and answered by the page scheme only with the
// run's token after them, which the page configuration carries and no style sheet knows.
function iconAddressHead() {
    return 'file:///cache/icon/' + textOf(cfg.addressToken) + '/';
}

function localAddressHead() {
    return 'file:///$local/' + textOf(cfg.addressToken) + '/';
}

Fn.c.MemoryCacheKey = function (id, renew) {
    if (renew || !itemIconSuffix[id]) {
        itemIconSuffix[id] = String(id) + getNowTimeS();
    }
    return itemIconSuffix[id];
};

Fn.o.getItemIconPath = function (cid, id, renew, noCache, escape, specOnly) {
    var group = JDB.data[cid];
    var item = group && group.item[id];
    if (!item || !item.u) {
        return '';
    }
    var u = String(item.u);
    var ico = item.ico ? String(item.ico) : '';
    var spec = u.indexOf('URL:') === 0 ? 'URL:|' + ico : u + '|' + ico;
    var text = specOnly ? spec : iconAddressHead() + Fn.c.MemoryCacheKey(id, renew) + '||' +
        (noCache ? '0' : id) + '||' + addressText(spec.replace(/\\/g, '/')) + '/';
    return escape === false ? text : enUri(jsonEscape(text));
};

// The icon addresses hold quotes escaped with a backslash (no other backslash is left in them),
// which is the form a CSS string needs; a URL needs the quotes bare.
function cssUrl(address) {
    return 'url(\'' + address + '\')';
}

function showIcon(el, address) {
    el.style.backgroundImage = cssUrl(address);
}

// The program makes a missing icon apart from its answers: it answers the request with nothing,
// and once the making has ended it calls Fn.c.iconMade with the ids of the items whose pictures
// it made, or Fn.c.iconFailed with those it could not have. A notice may come before the empty
// answer does. Each load holds one of the few places (`iconLoads`) from its request until its
// picture has come, it has failed or its entry has left the list.
var iconLoads = [];
// Item id -> the address whose picture came, or that failed: an entry rendered anew under that
// address shows it at once. A new cache key (a rebuilt or changed icon) asks anew.
var madeIcons = {};
var failedIcons = {};

// The item id of an icon address, when the program keeps the icon in its cache (id 0 asks
// for the icon without the cache).
function cachedIconId(address) {
    var id = address.split('||')[1];
    return /^[0-9]+$/.test(id) && id !== '0' ? id : '';
}

// The address with a new cache key, so neither cache holds the empty answer for it.
function renewedIconAddress(address, id) {
    return iconAddressHead() + Fn.c.MemoryCacheKey(id, true) + address.slice(address.indexOf('||'));
}

function settleIcon(el) {
    el.removeAttribute('lazy');
    el.removeAttribute('data-url');
    el.classList.remove('load');
    if (!el.className) {
        el.removeAttribute('class');
    }
}

function showMadeIcon(el, address) {
    settleIcon(el);
    showIcon(el, address);
}

// Without a picture the entry shows the placeholder of an icon element without one.
function showFailedIcon(el) {
    settleIcon(el);
}

// An entry whose icon came or failed under this address before shows it so at once.
function showKnownIcon(el) {
    var address = el.getAttribute('data-url');
    var id = cachedIconId(address);
    if (id && madeIcons[id] === address) {
        showMadeIcon(el, address);
    } else if (id && failedIcons[id] === address) {
        showFailedIcon(el);
    } else {
        return false;
    }
    return true;
}

function endLoad(load) {
    load.image = null;
    iconLoads.splice($.inArray(load, iconLoads), 1);
}

function loadCame(load) {
    endLoad(load);
    if (load.id) {
        madeIcons[load.id] = load.address;
        delete failedIcons[load.id];
    }
    showMadeIcon(load.el, load.address);
    pumpIcons();
}

function loadFailed(load) {
    endLoad(load);
    if (load.id) {
        failedIcons[load.id] = load.address;
        delete madeIcons[load.id];
    }
    showFailedIcon(load.el);
    pumpIcons();
}

// A load asks by a detached image; `told` is what a notice said while it asked.
function askIcon(load) {
    var image = new Image();
    load.image = image;
    load.told = '';
    image.onload = function () {
        if (load.image === image) {
            loadCame(load);
        }
    };
    image.onerror = function () {
        if (load.image !== image) {
            return;
        }
        load.image = null;
        if (!load.id || load.told === 'failed') {
            loadFailed(load);
        } else if (load.told === 'made') {
            askAgain([load], renewedIconAddress(load.address, load.id));
        }
        // Otherwise its making goes on: the load waits for the notice.
    };
    image.src = load.address.replace(/\\(['"])/g, '$1');
}

function askAgain(loads, address) {
    for (var i = 0; i < loads.length; i++) {
        loads[i].address = address;
        loads[i].el.setAttribute('data-url', address);
        askIcon(loads[i]);
    }
}

function loadsOf(id) {
    return $.grep(iconLoads, function (load) {
        return load.id === id;
    });
}

Fn.c.iconMade = function () {
    for (var a = 0; a < arguments.length; a++) {
        var id = String(arguments[a]);
        var waiting = [];
        $.each(loadsOf(id), function (i, load) {
            if (load.image) {
                load.told = 'made';
            } else {
                waiting.push(load);
            }
        });
        if (waiting.length) {
            askAgain(waiting, renewedIconAddress(waiting[0].address, id));
        }
    }
};

Fn.c.iconFailed = function () {
    for (var a = 0; a < arguments.length; a++) {
        $.each(loadsOf(String(arguments[a])), function (i, load) {
            if (load.image) {
                load.told = 'failed';
            } else {
                loadFailed(load);
            }
        });
    }
};

// Loads whose entries have left the document, or whose icons were shown otherwise meanwhile,
// give up their places; whatever comes for them later is dropped.
function dropLeftLoads() {
    var left = $.grep(iconLoads, function (load) {
        return load.el.getAttribute('lazy') !== 'true' || !document.documentElement.contains(load.el);
    });
    for (var i = 0; i < left.length; i++) {
        endLoad(left[i]);
    }
    if (left.length) {
        pumpIcons();
    }
}

// Icons are requested only once their entries are in the document, each by its own image;
// direct icons are shown at once.
function takeIcon(el) {
    var address = el.getAttribute('data-url');
    if (el.getAttribute('lazy') !== 'true') {
        el.removeAttribute('data-url');
        showIcon(el, address);
        return;
    }
    var load = { el: el, address: address, id: cachedIconId(address) };
    iconLoads.push(load);
    askIcon(load);
}

// The program makes missing icons one after the other, so only a few are asked for at a time
// (an icon in the making still counts): first the entries in view, top first, then, once the
// user has left the page alone for a moment, the others nearest the view first. They wait
// until the list has been painted, so a long list shows at once; a timer backs up the frame
// callback, which a hidden view may never run. Before its sheet is in, the page draws nothing:
// they wait for the sheet and the frame after it.
var ICON_LOADS = 4;
var ICON_QUIET_MS = 300;
var pendingIcons = [];
var pendingStale = false;
var iconsHeld = false;
var iconTimer = 0;
var lastInput = 0;

function releaseIcons() {
    if (iconsHeld && !document.getElementById('styleInit')) {
        iconsHeld = false;
        pumpIcons();
    }
}

function releaseIconsAfterFrame() {
    requestAnimationFrame(function () {
        setTimeout(releaseIcons, 0);
    });
    setTimeout(releaseIcons, 50);
}

function holdIcons() {
    if (iconsHeld) {
        return;
    }
    iconsHeld = true;
    releaseIconsAfterFrame();
}

// The sheet is in: icons held for the page's first frame go after that frame.
function iconsAfterSheet() {
    if (iconsHeld) {
        releaseIconsAfterFrame();
    }
}

// The part of the window in which the entries' list shows them.
function iconView(entry) {
    var box = { top: 0, bottom: window.innerHeight };
    for (var node = entry.parentNode; node && node.nodeType === 1; node = node.parentNode) {
        var overflow = getComputedStyle(node).overflowY;
        if (overflow === 'auto' || overflow === 'scroll' || overflow === 'hidden') {
            var r = node.getBoundingClientRect();
            box.top = Math.max(box.top, r.top);
            box.bottom = Math.min(box.bottom, r.bottom);
            break;
        }
    }
    return box;
}

// Index of the waiting icon to ask for next: an entry in view, else (only when `any`) the entry
// nearest the view; -1 for none. Entries lie in document order down their list, so those in
// view follow one another and are found by halving.
function nextIcon(any) {
    if (pendingStale) {
        pendingStale = false;
        pendingIcons = $.grep(pendingIcons, function (el) {
            return document.documentElement.contains(el);
        });
    }
    if (!pendingIcons.length) {
        return -1;
    }
    var view = iconView(pendingIcons[0].parentNode);
    if (view.bottom <= view.top) {
        return any ? 0 : -1;
    }
    var low = 0;
    var high = pendingIcons.length;
    while (low < high) {
        var middle = (low + high) >> 1;
        if (pendingIcons[middle].parentNode.getBoundingClientRect().bottom > view.top) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    var below = low < pendingIcons.length ? pendingIcons[low].parentNode.getBoundingClientRect().top - view.bottom : Infinity;
    if (below < 0) {
        return low;
    }
    if (!any) {
        return -1;
    }
    var above = low > 0 ? view.top - pendingIcons[low - 1].parentNode.getBoundingClientRect().bottom : Infinity;
    return above < below ? low - 1 : low;
}

function pumpIcons() {
    if (iconsHeld) {
        return;
    }
    var quietFor = new Date().getTime() - lastInput;
    while (iconLoads.length < ICON_LOADS) {
        var at = nextIcon(quietFor >= ICON_QUIET_MS);
        if (at < 0) {
            break;
        }
        var el = pendingIcons.splice(at, 1)[0];
        // Moved entries come twice, and a renewed icon is shown from its new address already.
        if (el.getAttribute('lazy') === 'true' && !isLoading(el)) {
            takeIcon(el);
        }
    }
    clearTimeout(iconTimer);
    if (pendingIcons.length && iconLoads.length < ICON_LOADS) {
        iconTimer = setTimeout(pumpIcons, Math.max(ICON_QUIET_MS - quietFor, 0) + 10);
    }
}

function isLoading(el) {
    return $.grep(iconLoads, function (load) {
        return load.el === el;
    }).length > 0;
}

function queueIcon(el) {
    if (el.getAttribute('lazy') !== 'true') {
        takeIcon(el);
        return;
    }
    if (showKnownIcon(el)) {
        return;
    }
    pendingIcons.push(el);
    holdIcons();
}

// Input holds back the icons out of view; a scroll may bring others into it.
$.each(['mousedown', 'mouseup', 'keydown', 'wheel'], function (i, type) {
    document.addEventListener(type, function () {
        lastInput = new Date().getTime();
    }, true);
});
document.addEventListener('scroll', function () {
    if (pendingIcons.length) {
        pumpIcons();
    }
}, true);

function takeIcons(node) {
    if (node.nodeType !== 1) {
        return;
    }
    if (node.tagName === 'I' && node.hasAttribute('data-url')) {
        queueIcon(node);
        return;
    }
    // An item entry holds its icon first and no other.
    if (node.className === 'list-icon-item') {
        var first = node.firstChild;
        if (first && first.tagName === 'I' && first.hasAttribute('data-url')) {
            queueIcon(first);
        }
        return;
    }
    var icons = node.getElementsByTagName('i');
    for (var i = 0; i < icons.length; i++) {
        if (icons[i].hasAttribute('data-url')) {
            queueIcon(icons[i]);
        }
    }
}

// An entry that leaves the list, or whose icon is shown otherwise (a rebuilt icon), frees its
// load's place.
new MutationObserver(function (records) {
    var left = false;
    for (var r = 0; r < records.length; r++) {
        if (records[r].removedNodes.length) {
            pendingStale = left = true;
        } else if (records[r].type === 'attributes') {
            left = true;
        }
        var added = records[r].addedNodes;
        for (var n = 0; n < added.length; n++) {
            takeIcons(added[n]);
        }
    }
    if (left && iconLoads.length) {
        dropLeftLoads();
    }
}).observe(document.documentElement, { childList: true, subtree: true, attributes: true, attributeFilter: ['lazy'] });
