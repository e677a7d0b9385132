// The store `JDB`: the default store, the strict check of its text form (ids, counters,
// repeated members), loading it, keeping a damaged data file aside and saving.

function defaultStore() {
    return { CI: 1001, DI: 1000, data: { '1000': { order: 0, fixed: false, name: 'Group-1', item: {} } } };
}

// Largest counter value that still leaves a next id inside the exactly representable integers.
var MAX_ID = 9007199254740991;

function isSafeCount(value) {
    return typeof value === 'number' && value % 1 === 0 && value >= 0 && value <= MAX_ID;
}

// The JSON reader keeps only the last copy of a repeated member, so the first save would drop
// the others. Every group and item id is a decimal member whose value is an object, so when the
// text holds as many such members as the parsed store has groups and items, none is repeated;
// otherwise the text is read member by member to name the repeat (or clear the suspicion).
// A digit may also be written as an escape (\u0030 to \u0039).
var ID_MEMBER = /"(?:[0-9]|\\u003[0-9])+"\s*:\s*\{/g;

function countIdMembers(text) {
    var n = 0;
    ID_MEMBER.lastIndex = 0;
    while (ID_MEMBER.exec(text)) {
        n++;
    }
    return n;
}

function findRepeatedMember(text) {
    var token = /"(?:[^"\\]|\\[\s\S])*"|[{}\[\]:]/g;
    var stack = [];
    var top = null;
    var last = '';
    var key = null;
    var groups = {};
    var items = {};
    var m;
    while ((m = token.exec(text))) {
        var t = m[0];
        var c = t.charAt(0);
        if (c === '"') {
            last = t;
        } else if (c === ':') {
            key = last.indexOf('\\') < 0 ? last.slice(1, -1) : JSON.parse(last);
            if (top && top.keys) {
                // Repeats that drop groups or items: ids, and the "data" and "item" members.
                if (top.keys.hasOwnProperty(key) && (top.role === 'data' || top.role === 'items' ||
                        (top.role === 'root' && key === 'data') || (top.role === 'group' && key === 'item'))) {
                    return (top.role === 'data' ? 'group id ' : top.role === 'items' ? 'item id ' : 'member ') + key;
                }
                top.keys[key] = true;
            }
        } else if (c === '{' || c === '[') {
            var role = 'other';
            if (!top) {
                role = 'root';
            } else if (c === '{' && top.role === 'root' && key === 'data') {
                role = 'data';
            } else if (c === '{' && top.role === 'data') {
                role = 'group';
            } else if (c === '{' && top.role === 'group' && key === 'item') {
                role = 'items';
            }
            top = { role: role, keys: role === 'data' ? groups : role === 'items' ? items : role === 'other' ? null : {} };
            stack.push(top);
            key = null;
        } else {
            stack.pop();
            top = stack.length ? stack[stack.length - 1] : null;
        }
    }
    return '';
}

// Throws unless the store has a group, decimal ids only, each id once, and counters that are
// safe integers above every id in use.
function checkStore(store, text) {
    function fail(why) {
        throw new Error(why);
    }
    if (!isPlainObject(store) || !isPlainObject(store.data)) {
        fail('no groups');
    }
    var groups = 0;
    var items = 0;
    var maxGroup = -1;
    var maxItem = -1;
    var seen = {};
    for (var cid in store.data) {
        var group = store.data[cid];
        if (!/^[0-9]+$/.test(cid)) {
            fail('group id is not decimal: ' + cid);
        }
        if (!isPlainObject(group) || !isPlainObject(group.item)) {
            fail('group ' + cid + ' has no item list');
        }
        groups++;
        maxGroup = Math.max(maxGroup, Number(cid));
        for (var id in group.item) {
            if (!/^[0-9]+$/.test(id)) {
                fail('item id is not decimal: ' + id);
            }
            if (!isPlainObject(group.item[id])) {
                fail('item ' + id + ' is not an object');
            }
            if (seen.hasOwnProperty(id)) {
                fail('item id repeated: ' + id);
            }
            seen[id] = true;
            items++;
            maxItem = Math.max(maxItem, Number(id));
        }
    }
    if (groups === 0) {
        fail('no groups');
    }
    if (!isSafeCount(store.CI) || !isSafeCount(store.DI)) {
        fail('CI and DI are not safe integers');
    }
    if (!(store.CI > maxGroup)) {
        fail('CI is not above the largest group id');
    }
    if (!(store.DI > maxItem)) {
        fail('DI is not above the largest item id');
    }
    if (text !== undefined && countIdMembers(text) !== groups + items) {
        var repeated = findRepeatedMember(text);
        if (repeated) {
            fail('repeated ' + repeated);
        }
    }
}

// The next id from a counter, or '' when the counter would leave the safe integers.
function takeId(counter) {
    if (!isSafeCount(JDB[counter]) || JDB[counter] >= MAX_ID) {
        return '';
    }
    return String(JDB[counter]++);
}

// No data file, a blank one or an empty object: nothing to keep.
var EMPTY_STORE_TEXT = /^[ \t\r\n]*(?:\{[ \t\r\n]*\})?[ \t\r\n]*$/;

// Whatever does not read strictly as a store is damaged. Native code answers a JSON string,
// which no store is, for a file it cannot read as a text whole; its text says why.
function loadStore() {
    var reply = sendMsg('JDB', 'load');
    if (typeof reply !== 'string' || EMPTY_STORE_TEXT.test(reply)) {
        return;
    }
    try {
        var store = JSON.parse(reply);
        if (typeof store === 'string') {
            throw new Error(store);
        }
        checkStore(store, reply);
        JDB = store;
    } catch (e) {
        keepDamagedStore(e);
    }
}

// The damaged file is moved aside before anything could be saved over it; the panel then
// starts from the default store and saves as usual. A file that cannot be moved stays where it
// is, and nothing is saved this session.
function keepDamagedStore(e) {
    var kept = sendMsg('JDB', 'keepDamaged');
    jdbReadOnly = typeof kept !== 'string' || kept === '';
    alert('\u9519\u8bef\uff1aJDB\u52a0\u8f7d\u5f02\u5e38\n\n' + e.name + ':' + e.message + '\n\n' +
        (jdbReadOnly ? T('tips', 'jdbNotKept') : formatText(T('tips', 'jdbKept'), { path: kept })));
    if (isDebug() && window.console) {
        console.error(e);
    }
}

function saveCfg() {
    if (jdbReadOnly || sendMsg('JDB', 'save', JSON.stringify(JDB)) !== true) {
        alert('\u914d\u7f6e\u4fdd\u5b58\u5931\u8d25\uff01');
    }
}

function getCacheKey() {
    return JSON.stringify(itemIconSuffix);
}

// Ids of a group map or item map by their sort key, ties in ascending numeric id.
function sortedIds(map, key) {
    var ids = [];
    for (var id in map) {
        ids.push(id);
    }
    ids.sort(function (a, b) {
        return (map[a][key] - map[b][key]) || (a - b);
    });
    return ids;
}
