// Dialogs: the one dialog builder and alerts, the run and edit dialogs, and the lists of built-in
// items, Store apps and item hotkeys.

var modalSerial = 0;
var openModals = [];
// A key that closed a dialog or ran a search row on key down: its key up goes no further.
var swallowKeyUp = 0;

function modalOpen() {
    return openModals.length > 0;
}

function modal(options) {
    var o = options || {};
    // Field ids take a serial number, put in before any value is filled in; the user texts of
    // `values` go in after it, escaped, so that a "{rand}" of theirs stays text.
    var rand = String(++modalSerial);
    var values = o.values || {};
    function fill(html) {
        return textOf(html).replace(/\{rand\}/gi, rand).replace(/\{([A-Za-z0-9_]+)\}/g, function (placeholder, key) {
            return values.hasOwnProperty(key) ? strEscape(values[key]) : placeholder;
        });
    }
    var $dialog = $('<div class="modal" tabindex="-1"></div>').attr('id', 'modalIndex_' + openModals.length);
    var $box = $('<div tabindex="-1"></div>').attr('class', 'content type-' + textOf(o.type))
        .attr('style', 'opacity: 0; top: 55%; ' + textOf(o.style));
    var $header = $('<div class="header"><h1></h1><span data-id="1002"></span></div>');
    $header.children('h1').html(fill(o.title));
    $header.children('span').html(svg.close);
    var $body = $('<div></div>').attr('class', 'body' + (o.hideBtn ? ' heightFull' : '') + (o.classbody ? ' ' + o.classbody : ''))
        .html(fill(o.html));
    $box.append($header, $body);
    if (!o.hideBtn) {
        $box.append($('<div class="footer"></div>').append(
            $('<span class="btn btn-primary" data-id="1000"></span>').text(T('btn', 'ok')),
            $('<span class="btn" data-id="1001"></span>').text(T('btn', 'cancel'))));
    }
    $dialog.append($box);

    var closed = false;
    var downOutside = false;
    function close(button) {
        if (closed) {
            return;
        }
        closed = true;
        openModals.splice($.inArray($box[0], openModals), 1);
        if (o.hide) {
            o.hide(rand);
        }
        $dialog.off();
        $box.off();
        $dialog.fadeOut(200, function () {
            $dialog.remove();
        });
        if (!modalOpen() && searchOpen()) {
            $('#searchInput')[0].focus();
        }
        if (button !== undefined && o.btnc) {
            o.btnc(button, rand);
        }
    }
    $box.on('mouseup', '.header span[data-id], .footer .btn', function (e) {
        if (e.which === 1) {
            close(Number(this.getAttribute('data-id')));
        }
    });
    $dialog.on('mousedown', function (e) {
        downOutside = e.target === this;
    });
    $dialog.on('click', function (e) {
        if (e.target === this && downOutside) {
            close();
        }
    });
    $box.on('keydown', function (e) {
        if (e.keyCode === 27) {
            swallowKeyUp = 27;
            e.stopPropagation();
            close();
        } else if (e.keyCode === 13 && e.target.tagName !== 'TEXTAREA') {
            swallowKeyUp = 13;
            e.preventDefault();
            e.stopPropagation();
            close(1000);
        }
    });

    $('.container').append($dialog);
    openModals.push($box[0]);
    if (o.show) {
        o.show(rand);
    }
    $box[0].focus();
    $box.animate({ top: '50%', opacity: 1 }, 200);
    if (o.shown) {
        o.shown(rand);
    }
    return rand;
}

Fn.o.alert = function (title, message, callback) {
    return modal({
        type: 'alert',
        title: title,
        html: message,
        btnc: function (button) {
            if (button === 1000 && callback) {
                callback();
            }
        }
    });
};

function label(group, key) {
    return '<p>' + strEscape(T(group, key)) + '</p>';
}

function modalExecute() {
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'run')),
        style: 'height: auto;',
        html: label('modal', 'target') + '<input type="text" class="form-control" id="runTarget{rand}">' +
            label('modal', 'startingPosition') + '<textarea class="form-control" rows="1" id="runDir{rand}"></textarea>' +
            label('modal', 'startupParameter') + '<textarea class="form-control" rows="2" id="runParam{rand}"></textarea>' +
            '<p><label><input type="checkbox" id="runAdmin{rand}"> <span></span></label></p>',
        show: function (rand) {
            $('#runDir' + rand).attr('placeholder', T('tips', 'startPoint'));
            $('#runAdmin' + rand).next('span').text(T('modal', 'adminStartup'));
        },
        shown: function (rand) {
            $('#runTarget' + rand).select();
        },
        btnc: function (button, rand) {
            if (button !== 1000) {
                return;
            }
            sendMsg('listIcon', 'RUN', $('#runAdmin' + rand).prop('checked') ? 'admin' : 'null', $('#runTarget' + rand).val(),
                $('#runParam' + rand).val(), $('#runDir' + rand).val());
        }
    });
}

var PRIORITY_OPTIONS = ['2', '1', '0', '4', '5'];

Fn.menu.right.edit = function (cid, id, callback) {
    var item = itemOf(cid, id);
    if (!item) {
        return;
    }
    var options = '';
    for (var i = 0; i < PRIORITY_OPTIONS.length; i++) {
        options += '<option value="' + PRIORITY_OPTIONS[i] + '"' + (PRIORITY_OPTIONS[i] === '0' ? ' selected' : '') + '>' +
            strEscape(T('modal', 'pp' + PRIORITY_OPTIONS[i])) + '</option>';
    }
    modal({
        type: 'edit',
        title: strEscape(formatText(T('modal', 'edit'), { id: id })),
        html: label('modal', 'name') + '<input type="text" class="form-control" id="editName{rand}">' +
            label('modal', 'target') + '<textarea class="form-control" rows="2" id="editTarget{rand}"></textarea>' +
            label('modal', 'startingPosition') + '<textarea class="form-control" rows="1" id="editDir{rand}"></textarea>' +
            label('modal', 'startupParameter') + '<textarea class="form-control" rows="2" id="editParam{rand}"></textarea>' +
            '<p><label><input type="checkbox" id="editAdmin{rand}"> <span></span></label></p><hr>' +
            label('modal', 'hotKeys') + '<input type="text" class="form-control" name="HotKey" id="editHotKey{rand}">' +
            label('modal', 'remarks') + '<textarea class="form-control" rows="1" id="editRemark{rand}"></textarea>' +
            label('modal', 'processPriority') + '<select class="form-control" id="editPc{rand}">' + options + '</select>' +
            label('modal', 'icon') + '<div class="iconField"><textarea class="form-control" rows="4" id="editIcon{rand}"></textarea>' +
            '<div class="iconButtons"><span class="btn" data-icon="select"></span><span class="btn" data-icon="browse"></span>' +
            '<span class="btn" data-icon="clean"></span></div></div>',
        show: function (rand) {
            var u = textOf(item.u);
            $('#editName' + rand).val(textOf(item.n));
            $('#editTarget' + rand).val(u.indexOf('URL:') === 0 ? u.slice(4) : u);
            $('#editDir' + rand).val(textOf(item.d)).attr('placeholder', T('tips', 'startPoint'));
            $('#editParam' + rand).val(textOf(item.p));
            $('#editAdmin' + rand).prop('checked', item.ar === true).next('span').text(T('modal', 'adminStartupEver'));
            $('#editHotKey' + rand).val(textOf(item.key));
            $('#editRemark' + rand).val(textOf(item.t));
            if (item.pc !== undefined && item.pc !== null) {
                $('#editPc' + rand).val(String(item.pc));
            }
            $('#editIcon' + rand).val(textOf(item.ico));
            var buttons = $('#editIcon' + rand).next('.iconButtons');
            buttons.children('[data-icon="select"]').text(T('modal', 'select'));
            buttons.children('[data-icon="browse"]').text(T('modal', 'browse'));
            buttons.children('[data-icon="clean"]').text(T('modal', 'clean'));
            buttons.on('mouseup', '.btn', function (e) {
                if (e.which !== 1) {
                    return;
                }
                var field = $('#editIcon' + rand);
                var what = this.getAttribute('data-icon');
                var reply;
                if (what === 'select') {
                    reply = sendMsg('listIcon', 'editIcon', id, textOf(item.u));
                } else if (what === 'browse') {
                    reply = sendMsg('listIcon', 'editIconView', textOf(item.u) + '|' + field.val());
                } else {
                    reply = '';
                    field.val('');
                }
                if (typeof reply === 'string' && reply !== '') {
                    field.val(reply);
                }
            });
        },
        btnc: function (button, rand) {
            if (button !== 1000 || itemOf(cid, id) !== item) {
                return;
            }
            var name = $('#editName' + rand).val();
            if (name !== '') {
                item.n = name;
                entryOf(cid, id).children('p').first().text(name);
            }
            var target = $('#editTarget' + rand).val();
            var targetChanged = false;
            if (target !== '') {
                var u = isLocalPath(target) ? target : 'URL:' + target;
                targetChanged = u !== item.u;
                item.u = u;
            }
            item.p = $('#editParam' + rand).val();
            item.ar = $('#editAdmin' + rand).prop('checked');
            var dir = $('#editDir' + rand).val();
            if (dir !== '') {
                item.d = dir;
            }
            // A stored level that the list does not offer (3) stays as it is.
            var level = $('#editPc' + rand).val();
            if (level !== null && level !== undefined) {
                item.pc = level;
            }
            item.t = $('#editRemark' + rand).val();
            var key = $('#editHotKey' + rand).val();
            var keyChanged = key !== textOf(item.key);
            item.key = key;
            var ico = $('#editIcon' + rand).val();
            var iconChanged = ico !== textOf(item.ico);
            item.ico = ico;
            if (targetChanged || iconChanged) {
                Fn.o.reIconCache(cid, id);
            }
            if (keyChanged) {
                Fn.o.regHotKeyItem();
            }
            saveCfg();
            if (callback) {
                callback(item);
            }
        }
    });
};

// Entries of a dialog's list fade once used and lose their id, so each is added once per opening.
function spendEntry(el) {
    el.setAttribute('data-id', '');
    $(el).animate({ opacity: 0.5 }, 100);
}

function dialogEntry(id, address, name) {
    return '<div class="list-icon-item" data-id="' + strEscape(id) + '">' +
        (address ? '<i data-url="' + strEscape(address) + '"></i>' : '<i></i>') + '<p np>' + strEscape(name) + '</p></div>';
}

Fn.menu.top.addBuiltItems = function () {
    var html = '';
    for (var i = 0; i < builtItems.length; i++) {
        html += dialogEntry(String(i), iconAddressHead() + '||0||' + addressText(builtItems[i].u) + '/', builtItems[i].n);
    }
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'addBuiltItems')),
        hideBtn: true,
        html: '<div class="list-icon" id="builtList{rand}">' + html + '</div>',
        show: function (rand) {
            $('#builtList' + rand).on('mouseup', '.list-icon-item', function (e) {
                var at = this.getAttribute('data-id');
                if (e.which !== 1 || at === '' || !builtItems[at]) {
                    return;
                }
                var row = builtItems[at];
                var fields = { n: row.n, u: row.u };
                if (row.p !== undefined) {
                    fields.p = row.p;
                }
                if (row.d !== undefined) {
                    fields.d = row.d;
                }
                if (row.t !== undefined) {
                    fields.t = row.t;
                }
                Fn.h.addIconItem(fields);
                spendEntry(this);
            });
        }
    });
};

Fn.menu.top.addAppxItems = function () {
    var apps = [];
    var timer = 0;
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'Appx')),
        hideBtn: true,
        classbody: 'colorPrimary',
        html: '<ul class="list-tab direction-top"><li class="list-tab-item active" data-user="true">User</li>' +
            '<li class="list-tab-item" data-user="false">All</li></ul><div class="list-icon type-list" id="appxList{rand}">Loading...</div>',
        show: function (rand) {
            var $list = $('#appxList' + rand);
            var $tabs = $list.prev('.list-tab');
            function showTab(user) {
                var html = '';
                for (var i = 0; i < apps.length; i++) {
                    if (isPlainObject(apps[i]) && String(apps[i].IsUser) === user) {
                        html += dialogEntry(textOf(apps[i].Cmd), localAddressHead() + addressText(textOf(apps[i].Icon)) + '/',
                            textOf(apps[i].Name));
                    }
                }
                $list.html(html);
            }
            $tabs.on('mouseup', '.list-tab-item', function (e) {
                if (e.which !== 1) {
                    return;
                }
                $(this).addClass('active').siblings().removeClass('active');
                showTab(this.getAttribute('data-user'));
            });
            $list.on('mouseup', '.list-icon-item', function (e) {
                var cmd = this.getAttribute('data-id');
                if (e.which !== 1 || cmd === '') {
                    return;
                }
                for (var i = 0; i < apps.length; i++) {
                    if (isPlainObject(apps[i]) && textOf(apps[i].Cmd) === cmd) {
                        Fn.h.addIconItem({ n: textOf(apps[i].Name), u: 'URL:' + cmd, ico: textOf(apps[i].Icon) + ',0' });
                        spendEntry(this);
                        return;
                    }
                }
            });
            timer = setTimeout(function () {
                timer = 0;
                var reply = sendMsg('Appx', 'get');
                if (typeof reply !== 'string' || reply === '') {
                    return;
                }
                try {
                    var list = JSON.parse(reply);
                    apps = $.isArray(list) ? list : [];
                } catch (e) {
                    $list.empty();
                    alert('\u9519\u8bef\uff1aAppx\u52a0\u8f7d\u5f02\u5e38\n\n' + e.name + ':' + e.message);
                    return;
                }
                showTab('true');
            }, 500);
        },
        hide: function () {
            clearTimeout(timer);
        }
    });
};

Fn.menu.top.HotKeyView = function () {
    var html = '';
    var groups = ascIds(JDB.data);
    for (var g = 0; g < groups.length; g++) {
        var items = JDB.data[groups[g]].item;
        var ids = ascIds(items);
        for (var i = 0; i < ids.length; i++) {
            var key = textOf(items[ids[i]].key);
            if (key !== '') {
                html += Fn.part.iconItem(groups[g], ids[i], false, false, '<p np>' + strEscape(key) + '</p>', true);
            }
        }
    }
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'viewHotKeys')),
        hideBtn: true,
        html: '<div class="list-icon type-list type-icon-small type-sub" id="hotKeyList{rand}"></div>',
        show: function (rand) {
            // The names and keys go in once the placeholders are filled.
            $('#hotKeyList' + rand).html(html).on('mouseup', '.list-icon-item', function (e) {
                if (e.which !== 1) {
                    return;
                }
                var entry = $(this);
                var cid = this.getAttribute('data-cid');
                var id = this.getAttribute('data-id');
                Fn.menu.right.edit(cid, id, function (item) {
                    var key = textOf(item.key);
                    if (key === '') {
                        entry.remove();
                    } else {
                        entry.children('p').eq(1).text(key);
                    }
                });
            });
        }
    });
};
