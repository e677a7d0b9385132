/* Small functions both pages use: tools/build.js puts the shared parts at the head of the
 * panel's script and of the settings page's script, so each page has them as globals. The
 * engine is an older Blink: ES5 only. */

var HTML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', '\'': '&#39;' };

var HTML_SPECIAL = /[&<>"']/;

// Text made safe for markup and attribute values; undefined and null give an empty text.
function strEscape(text) {
    var s = text === undefined || text === null ? '' : String(text);
    return HTML_SPECIAL.test(s) ? s.replace(/[&<>"']/g, function (c) {
        return HTML_ESCAPES[c];
    }) : s;
}

// The time now in milliseconds, as decimal text.
function getNowTimeS() {
    return String(new Date().getTime());
}
