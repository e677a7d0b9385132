/* What both pages set up alike: their language texts, read from native code, and the small
 * helpers around them. Each page defines its own sendMsg (its own bridge function). */

var LANG = {};

function svgIcon(name, drawing) {
    return '<svg class="icon ' + name + '" width="36" height="26" viewBox="0 0 36 26">' + drawing + '</svg>';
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
