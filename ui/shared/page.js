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

// Style text is never code, and reaches no file but the page's own sheets and the theme's
// folder: a sheet's @plugin rule, or script in backquotes, fails to compile instead of running
// with the bridge in reach; an import of anything else (another host, a local file, another
// folder) is read as empty without being asked for, and one the theme makes stays in the
// theme's folder; a plain CSS import, which the page would then fetch itself, is dropped from
// the compiled sheet.
var PAGE_SHEETS = ['file:orva:ui/main.less', 'file:orva:ui/set.less'];
var THEME_FOLDER = 'file:orva:skin/';

// An address as the style compiler reads it, from the page's own address.
function sheetAddress(manager, address) {
    return manager.extractUrlParts(address, window.location.href).url;
}

// A file right in the theme's folder, named without anything the browser would read as a step
// out of it.
function inThemeFolder(manager, address) {
    var folder = sheetAddress(manager, THEME_FOLDER + 'x').slice(0, -1);
    var name = address.indexOf(folder) === 0 ? address.slice(folder.length).split('?')[0] : '';
    return name !== '' && name !== '.' && name !== '..' && !/[\/\\%#]/.test(name);
}

function mayImport(manager, address, fromTheme) {
    if (inThemeFolder(manager, address)) {
        return true;
    }
    for (var i = 0; !fromTheme && i < PAGE_SHEETS.length; i++) {
        if (address === sheetAddress(manager, PAGE_SHEETS[i])) {
            return true;
        }
    }
    return false;
}

// The compiler's own file manager, asked only for the imports that may be read.
function fencedFileManager(less) {
    var manager = new less.FileManager();
    var load = manager.loadFile;
    manager.loadFile = function (filename, currentDirectory, options, environment) {
        var address;
        var fromTheme;
        try {
            var name = currentDirectory && !manager.isPathAbsolute(filename) ? currentDirectory + filename : filename;
            name = options && options.ext ? manager.tryAppendExtension(name, options.ext) : name;
            address = sheetAddress(manager, name);
            fromTheme = !!currentDirectory && inThemeFolder(manager, sheetAddress(manager, currentDirectory + 'x'));
        } catch (e) {
            return Promise.resolve({ contents: '', filename: String(filename) });
        }
        if (!mayImport(manager, address, fromTheme)) {
            return Promise.resolve({ contents: '', filename: address });
        }
        return load.call(manager, address, '', options, environment);
    };
    return manager;
}

function cssImportDropper(less) {
    var dropper = {
        isReplacing: true,
        run: function (root) {
            return visitor.visit(root);
        },
        visitImport: function (node) {
            return node.css ? [] : node;
        }
    };
    var visitor = new less.visitors.Visitor(dropper);
    return dropper;
}

var LESS_OPTIONS = {
    javascriptEnabled: false,
    plugins: [{
        install: function (less, pluginManager) {
            pluginManager.Loader.loadPlugin = function () {
                return Promise.reject(new Error('@plugin is not allowed'));
            };
            pluginManager.addFileManager(fencedFileManager(less));
            pluginManager.addVisitor(cssImportDropper(less));
        }
    }]
};
