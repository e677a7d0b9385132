/* What both pages set up alike: their language texts, read from native code, and the small
 * helpers around them. Each page defines its own sendMsg (its own bridge function). */

var LANG = {};

function svgIcon(name, drawing) {
    return '<svg class="icon ' + name + '" width="36" height="26" viewBox="0 0 36 26">' + drawing + '</svg>';
}

// Native code captures the keys of a hotkey field while it has the focus; a Tab it lets through,
// alone or with Shift, moves on to the next field as from any other field.
function movesOnFromHotKeyField(e) {
    return e.keyCode === 9 && !e.ctrlKey && !e.altKey && !e.metaKey;
}

function isPlainObject(value) {
    return Object.prototype.toString.call(value) === '[object Object]';
}

function parseObject(text) {
    try {
        var value = JSON.parse(text);
        return isPlainObject(value) ? value : null;
    } catch (e) {
        return null;
    }
}

// The language texts of the page's language; a reply that is no JSON is said in a box.
function loadLang() {
    var reply = sendMsg('LANG', 'get');
    if (reply) {
        try {
            LANG = JSON.parse(reply);
        } catch (e) {
            alert('\u9519\u8bef\uff1aLANG\u52a0\u8f7d\u5f02\u5e38\n\n' + e.name + ':' + e.message);
        }
    }
}
