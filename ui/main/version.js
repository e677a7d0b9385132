// The new-version check.

// Our release service: its query answers the newest release; its page offers the download.
var RELEASE_QUERY_URL = 'https://orva-launcher.example/api/releases/latest';
var RELEASE_PAGE_URL = 'https://orva-launcher.example/releases';

// Versions compare as plain text, except dotted numbers (with or without a leading "v"), which
// compare part by part as numbers, so "1.10.0" is newer than "1.9.9".
function isNewerVersion(tag, version) {
    var dotted = /^[vV]?([0-9]+(?:\.[0-9]+)*)$/;
    var a = dotted.exec(tag);
    var b = dotted.exec(version);
    if (!a || !b) {
        return tag > version;
    }
    var x = a[1].split('.');
    var y = b[1].split('.');
    for (var i = 0; i < Math.max(x.length, y.length); i++) {
        var d = Number(x[i] || 0) - Number(y[i] || 0);
        if (d !== 0) {
            return d > 0;
        }
    }
    return false;
}

function newVersionDialog(release) {
    modal({
        type: 'edit',
        title: strEscape(T('modal', 'newVersion')),
        style: 'height: auto;',
        html: '<input type="text" class="form-control" readonly id="newTag{rand}"><p></p>' +
            '<input type="text" class="form-control" readonly id="newDate{rand}"><p></p>' +
            '<textarea class="form-control" rows="8" readonly id="newBody{rand}"></textarea>',
        show: function (rand) {
            $('#newTag' + rand).val(textOf(release.tag_name));
            $('#newDate' + rand).val(String(new Date(release.published_at)));
            $('#newBody' + rand).val(textOf(release.body));
        },
        btnc: function (button) {
            if (button === 1000) {
                sendMsg('cmd', 'open', RELEASE_PAGE_URL);
            }
        }
    });
}

// Reads the release reply and at most offers our release page: nothing is downloaded or run.
Fn.o.newVersionCheck = function () {
    if (sendMsg('loadCfg', 'newVersionCheck') !== true || sendMsg('loadCfg', 'isAllowUpdates') !== true) {
        return;
    }
    $.ajax({ url: RELEASE_QUERY_URL, type: 'GET', dataType: 'json', cache: false }).done(function (release) {
        if (!isPlainObject(release) || release.id === undefined || release.id === null ||
                release.draft === true || release.prerelease === true || typeof release.tag_name !== 'string') {
            return;
        }
        var version = sendMsg('loadCfg', 'getVersion');
        if (typeof version === 'string' && isNewerVersion(release.tag_name, version)) {
            newVersionDialog(release);
        }
    });
};
