// Input: the panel shown and hidden (native calls), and the keyboard and mouse handlers.

// ---- panel shown and hidden (native calls) ----

var panelShown = true;

Fn.winEvent = {
    show: function () {
        panelShown = true;
        swallowKeyUp = 0;
    },
    hide: function () {
        panelShown = false;
        // The key up a run was waiting for went to another window.
        swallowKeyUp = 0;
        Fn.menu.top.searchHide();
        Fn.o.hideFloatComponents();
        Fn.o.tabFixed();
    }
};

// ---- input ----

// Keys that open the search when typed: digits, letters, keypad digits, keypad and punctuation
// keys, space, and 229 while the input method composes.
var SEARCH_KEYS = [110, 111, 106, 109, 107, 192, 189, 187, 219, 221, 186, 222, 220, 188, 190, 191, 32, 229];

function opensSearch(code) {
    return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 96 && code <= 105) ||
        $.inArray(code, SEARCH_KEYS) >= 0;
}

function isTextField(el) {
    if (!el || !el.tagName) {
        return false;
    }
    if (el.tagName === 'TEXTAREA') {
        return true;
    }
    return el.tagName === 'INPUT' && /^(text|search|password|)$/i.test(el.getAttribute('type') || '');
}

// The engine's own menu never shows; text fields get the native edit menu.
$(document).on('contextmenu', function (e) {
    e.preventDefault();
    if (isTextField(e.target)) {
        sendMsg('menu', 'text');
    }
});

// Esc closes an open context menu, and only the menu.
function closeMenuByEsc() {
    if (!$.zui.ContextMenu.isShow()) {
        return false;
    }
    Fn.o.hideFloatComponents();
    return true;
}

function attachInput() {
    var $doc = $(document);

    // A key that goes down anew has come up since, wherever its key up went; seen before any
    // handler that may wait for the key up again.
    document.addEventListener('keydown', function (e) {
        if (!e.repeat && e.keyCode === swallowKeyUp) {
            swallowKeyUp = 0;
        }
    }, true);

    $doc.on('keydown', function (e) {
        if (modalOpen() || e.altKey || e.ctrlKey) {
            return;
        }
        if (e.keyCode === 9 && !searchOpen()) {
            e.preventDefault();
            return;
        }
        if (opensSearch(e.keyCode) && (!searchOpen() || document.activeElement !== $('#searchInput')[0])) {
            Fn.menu.top.searchShow();
        }
    });
    $doc.on('keyup', function (e) {
        var code = e.keyCode;
        if (swallowKeyUp === code) {
            swallowKeyUp = 0;
            return;
        }
        if (modalOpen()) {
            return;
        }
        if (code === 27) {
            if (closeMenuByEsc()) {
                return;
            }
            if (searchOpen()) {
                Fn.menu.top.searchHide();
            } else {
                sendMsg('button', '1002');
            }
            return;
        }
        if (searchOpen()) {
            return;
        }
        if (code === 9) {
            Fn.o.hideFloatComponents();
            cycleTab(e.shiftKey ? -1 : 1);
        } else if (code >= 37 && code <= 40) {
            arrowKey(code);
        } else if (code === 13) {
            var el = $('#listIcon .list-icon-item.hover')[0];
            if (el) {
                Fn.menu.right.run(el.getAttribute('data-cid'), el.getAttribute('data-id'));
            }
        }
    });

    // Hotkey fields: native code captures the keys and writes the field.
    $doc.on('keydown keyup keypress', 'input[name="HotKey"]', function (e) {
        if (movesOnFromHotKeyField(e)) {
            return;
        }
        e.stopPropagation();
        if (e.type !== 'keyup') {
            e.preventDefault();
        }
    });
    $doc.on('focusin', 'input[name="HotKey"]', function () {
        if (/^[A-Za-z0-9_-]+$/.test(this.id)) {
            sendMsg('cmd', 'keyCapture', '1', this.id);
        }
    });
    $doc.on('focusout', 'input[name="HotKey"]', function () {
        sendMsg('cmd', 'keyCapture', '0');
    });

    $doc.on('click', 'open', function (e) {
        e.preventDefault();
        sendMsg('cmd', 'open', textOf(this.getAttribute('href')));
    });

    // Title bar.
    $('#title').on('mousedown', function (e) {
        if (e.which === 1) {
            Fn.o.hideFloatComponents();
            sendMsg('resize', 'move');
        }
    });
    $('#listButton').on('mouseup', '.list-button-item', function (e) {
        if (e.which !== 1) {
            return;
        }
        var id = this.getAttribute('data-id');
        if (id === '1001') {
            titleMenu(this);
        } else if (id === '1004') {
            Fn.menu.top.searchBtn();
        } else {
            sendMsg('button', id);
        }
    });

    // Group column and tabs. The column's blank part is the column itself or, where the tabs
    // stand in rows across it, the tab list around them.
    function onColumnBlank(e) {
        return e.target === e.currentTarget || e.target.id === 'listTab';
    }
    $('#left').on('mouseup', function (e) {
        if (e.which === 3 && onColumnBlank(e) && !sortableLeftStart && !sortableRightStart) {
            columnMenu(e);
        }
    }).on('dblclick', function (e) {
        if (onColumnBlank(e) && cfg.dblclickNewCategory === true) {
            Fn.menu.left.newCategory(true);
        }
    });
    $('#listTab').on('mouseup', '.list-tab-item', function (e) {
        if (sortableLeftStart || sortableRightStart) {
            return;
        }
        if (e.which === 1) {
            if (!$(this).hasClass('active')) {
                selectTab(this);
            }
        } else if (e.which === 3) {
            groupMenu(this, e);
        } else if (e.which === 2 && cfg.mouseMiddleRunAll === true) {
            Fn.menu.right.runAll(this.getAttribute('data-id'));
        }
    }).on('mousedown', '.list-tab-item', function (e) {
        if (e.which === 2) {
            e.preventDefault();
        }
    }).on('mouseenter', '.list-tab-item', function () {
        tabEntered(this);
    }).on('mouseleave', '.list-tab-item', function () {
        if (hoverTab === this) {
            hoverTab = null;
        }
    }).on('dblclick', '.list-tab-item', function () {
        if (cfg.dblclickReName === true) {
            Fn.menu.left.reName(this.getAttribute('data-id'));
        }
    });
    document.getElementById('listTab').addEventListener('wheel', function (e) {
        if (cfg.mouseWheelTab !== true || e.deltaY === 0) {
            return;
        }
        switchTab(e.deltaY < 0 ? -1 : 1);
    });

    // Item area and items.
    $('#right').on('mouseup', function (e) {
        if (e.which === 3 && (e.target === this || e.target.id === 'listIcon') && !sortableLeftStart && !sortableRightStart) {
            areaMenu(e);
        }
    }).on('dblclick', function (e) {
        if ((e.target === this || e.target.id === 'listIcon') && cfg.rightDoublelclickHide === true) {
            sendMsg('button', '1002');
        }
    });
    $('#listIcon').on('mouseup', '.list-icon-item', function (e) {
        if (sortableLeftStart || sortableRightStart || $(this).hasClass('drag-shadow')) {
            return;
        }
        var cid = this.getAttribute('data-cid');
        var id = this.getAttribute('data-id');
        if (e.which === 1) {
            Fn.o.mTrigger(this, 'mouseout');
            if (cfg.disableDoubleClickRun !== true) {
                Fn.menu.right.run(cid, id);
            }
        } else if (e.which === 2) {
            Fn.o.mTrigger(this, 'mouseout', 2);
            Fn.menu.right.run(cid, id, undefined, true);
        } else if (e.which === 3) {
            itemMenu(this, e);
        }
    }).on('dblclick', '.list-icon-item', function () {
        if (cfg.disableDoubleClickRun === true && !$(this).hasClass('drag-shadow')) {
            Fn.menu.right.run(this.getAttribute('data-cid'), this.getAttribute('data-id'));
        }
    }).on('mousedown', '.list-icon-item', function (e) {
        if (e.which === 2) {
            e.preventDefault();
        }
    }).on('mouseenter', '.list-icon-item', function () {
        if (!$(this).hasClass('drag-shadow')) {
            itemEntered(this);
        }
    }).on('mouseleave', '.list-icon-item', function () {
        itemLeft();
    });
    $doc.on('mousemove', trackDragTab);

    // Search.
    $('#searchInput').on('input', function () {
        Fn.search.so();
    }).on('keydown', function (e) {
        if (e.keyCode === 13) {
            swallowKeyUp = 13;
            e.preventDefault();
            Fn.search.run(false);
        } else if (e.keyCode === 38 || e.keyCode === 40) {
            e.preventDefault();
        }
    }).on('keyup', function (e) {
        if (e.keyCode === 27) {
            e.stopPropagation();
            if (!closeMenuByEsc()) {
                Fn.menu.top.searchHide();
            }
        } else if (e.keyCode === 38 || e.keyCode === 40) {
            searchRoll(e.keyCode === 38 ? -1 : 1);
        }
    }).on('blur', function () {
        var input = this;
        setTimeout(function () {
            if (searchOpen() && panelShown && !modalOpen() && document.activeElement !== input) {
                input.focus();
            }
        }, 0);
    });
    $('#listIconSearch').on('mouseenter', '.list-icon-item', function () {
        $(this).addClass('hover').siblings().removeClass('hover');
    }).on('mouseleave', '.list-icon-item', function () {
        // Every row counts, made or not.
        if (searchRows.rows.length > 1) {
            $('#listIconSearch .list-icon-item').removeClass('hover');
            searchRows.hover = -1;
        }
    }).on('mousedown', '.list-icon-item', function (e) {
        if (e.which === 2) {
            e.preventDefault();
        }
    }).on('mouseup', '.list-icon-item', function (e) {
        if (e.which === 1 && cfg.disableDoubleClickRun !== true) {
            $(this).addClass('hover').siblings().removeClass('hover');
            Fn.search.run(false);
        } else if (e.which === 2) {
            $(this).addClass('hover').siblings().removeClass('hover');
            Fn.search.run(true);
        }
    }).on('dblclick', '.list-icon-item', function () {
        if (cfg.disableDoubleClickRun === true) {
            $(this).addClass('hover').siblings().removeClass('hover');
            Fn.search.run(false);
        }
    });
    // The rows coming into view are made as the list scrolls or the panel grows.
    $('#searchListWarp').on('scroll', searchFill);
    $(window).on('resize', searchFill);
}
