'use strict';
// Builds the pages' embedded forms into the output folder (first argument, default
// ${LAUNCHER_BUILD_DIR:-build}/ui): js/pinyin-dict.js (reading table and its functions),
// js/lib.js (the five web libraries, then the globals made of the last two on first use, each
// followed by CR LF CR LF), the HTML pages, their scripts and sheets and the language tables in
// code page 936, each checked to decode back to its UTF-8 source, and the pictures
// (pictures.js). The pages' scripts are joined: both begin with the shared parts in shared/, the
// panel's "main.js" goes on with its parts in main/ and the settings page's "set.js" with set.js.
const fs = require('fs');
const path = require('path');
const iconv = require('iconv-lite');
const { buildPinyinTable } = require('./pinyin-table');
const { UI_DIR, PANEL_DIR, SHARED_DIR, outputDir } = require('./paths');
const { buildPictures } = require('./pictures');
const { withPagePolicy } = require('./page-policy');

const SEPARATOR = '\r\n\r\n';

// The parts both pages' scripts begin with, in this order: the small functions each page uses.
const SHARED_PARTS = ['text', 'page'];
// The part of shared/ that ends lib.js, which both pages read first.
const LIBRARY_PARTS = ['lazy-global'];
// The panel's script is written as parts by concern and joined in this order into one script,
// so that every part sees the others' functions; the start-up comes last.
const PANEL_PARTS = ['state', 'store', 'icons', 'render', 'config', 'menus', 'groups', 'items', 'drag',
    'highlight', 'search', 'dialogs', 'version', 'input', 'start'];

function moduleFile(rel) {
    return path.join(UI_DIR, 'node_modules', rel);
}

// Encodes UTF-8 text in code page 936; fails on any character that does not survive.
function encode936(text, name) {
    const bytes = iconv.encode(text, 'cp936');
    const back = new TextDecoder('gbk', { fatal: true }).decode(bytes);
    if (back !== text) {
        let at = 0;
        while (at < text.length && back[at] === text[at]) at++;
        const line = text.slice(0, at).split('\n').length;
        throw new Error(name + ': not encodable in code page 936 at line ' + line + ': ' +
            JSON.stringify(text.slice(at, at + 8)));
    }
    return bytes;
}

// The files of the parts in the folder, in their order; fails when the folder holds a part that
// neither the order nor `elsewhere` (the folder's parts joined into another script) names, or
// lacks one.
function partFiles(dir, order, elsewhere = []) {
    const listed = order.map((p) => p + '.js');
    const found = fs.readdirSync(dir).filter((f) => f.endsWith('.js'));
    const unlisted = found.filter((f) => !listed.includes(f) && !elsewhere.includes(f.slice(0, -3)));
    const missing = listed.filter((f) => !found.includes(f));
    if (unlisted.length || missing.length) {
        throw new Error('ui/' + path.basename(dir) + '/: parts not in the order of tools/build.js: [' +
            unlisted.join(', ') + '], parts missing: [' + missing.join(', ') + ']');
    }
    return listed.map((name) => path.join(dir, name));
}

// Each page script's name with its source files in the order they are joined. Fails on a
// ui/main.js beside the panel's parts, whose changes would otherwise be lost, and on any other
// script in ui/, which no page would get.
function scriptSources() {
    if (fs.existsSync(path.join(UI_DIR, 'main.js'))) {
        throw new Error('ui/main.js: the panel script is joined from ui/main/; move its changes into the parts');
    }
    const shared = partFiles(SHARED_DIR, SHARED_PARTS, LIBRARY_PARTS);
    const sources = {
        'main.js': shared.concat(partFiles(PANEL_DIR, PANEL_PARTS)),
        'set.js': shared.concat([path.join(UI_DIR, 'set.js')]),
    };
    for (const name of fs.readdirSync(UI_DIR).filter((f) => f.endsWith('.js'))) {
        if (!sources[name]) throw new Error('ui/' + name + ': not a page script of tools/build.js');
    }
    return sources;
}

// A library that a start may not need, as the body of a function that runs it and returns what
// it made; the engine only scans the body until the function runs (shared/lazy-global.js).
function libraryFunction(name, library, made) {
    return 'function ' + name + '() {\n' + library + '\nreturn ' + made + ';\n}';
}

function write(out, rel, data) {
    const file = path.join(out, rel);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, data);
    return data.length;
}

async function build(out) {
    const sizes = {};
    const table = buildPinyinTable();
    const dict = table.text + fs.readFileSync(path.join(UI_DIR, 'js', 'pinyin.js'), 'utf8');
    sizes['js/pinyin-dict.js'] = write(out, 'js/pinyin-dict.js', dict);

    const lessVersion = JSON.parse(fs.readFileSync(moduleFile('less/package.json'), 'utf8')).version;
    const parts = [
        fs.readFileSync(moduleFile('jquery/dist/jquery.min.js'), 'utf8'),
        // The same build of ZUI in its minified form, which the engine reads faster.
        fs.readFileSync(moduleFile('zui/dist/js/zui.min.js'), 'utf8'),
        fs.readFileSync(moduleFile('zui/dist/lib/sortable/zui.sortable.js'), 'utf8'),
        // Less.js is needed only to compile a sheet, which a start that finds its compiled sheet
        // kept does not do; its version keys what it compiled.
        libraryFunction('lessLibrary', fs.readFileSync(moduleFile('less/dist/less.min.js'), 'utf8'), 'window.less') +
            '\nvar LESS_VERSION = ' + JSON.stringify(lessVersion) + ';',
        // The pinyin dictionary is needed only by the search.
        libraryFunction('pinyinLibrary', dict, '{ pinyinTable: pinyinTable, pinyinDict: pinyinDict }'),
    ].concat(partFiles(SHARED_DIR, LIBRARY_PARTS, SHARED_PARTS).map((file) => fs.readFileSync(file, 'utf8')));
    sizes['js/lib.js'] = write(out, 'js/lib.js', Buffer.from(parts.map((p) => p + SEPARATOR).join(''), 'utf8'));

    // Each page with its security policy, written once in page-policy.js.
    for (const name of fs.readdirSync(UI_DIR).filter((f) => f.endsWith('.html'))) {
        sizes[name] = write(out, name, encode936(withPagePolicy(fs.readFileSync(path.join(UI_DIR, name), 'utf8'), name), name));
    }
    // The pages' sheets and scripts: the output folder mirrors ui/, as js/lib.js does.
    for (const name of fs.readdirSync(UI_DIR).filter((f) => f.endsWith('.less'))) {
        sizes[name] = write(out, name, encode936(fs.readFileSync(path.join(UI_DIR, name), 'utf8'), name));
    }
    for (const [name, files] of Object.entries(scriptSources())) {
        const text = files.map((file) => fs.readFileSync(file, 'utf8')).join('\n');
        sizes[name] = write(out, name, encode936(text, name));
    }
    const langDir = path.join(UI_DIR, 'language');
    for (const name of fs.readdirSync(langDir).filter((f) => f.endsWith('.json'))) {
        const text = fs.readFileSync(path.join(langDir, name), 'utf8');
        JSON.parse(text);
        sizes['language/' + name] = write(out, 'language/' + name, encode936(text, 'language/' + name));
    }
    Object.assign(sizes, await buildPictures(out));
    return { sizes, table };
}

if (require.main === module) {
    const out = outputDir(process.argv[2]);
    build(out).then(({ sizes, table }) => {
        console.log('pinyin table: ' + table.characters + ' characters, ' + table.polyphonic +
            ' with several readings, ' + table.syllables + ' syllables');
        for (const [name, size] of Object.entries(sizes)) console.log('  ' + path.join(out, name) + ': ' + size + ' bytes');
    }, (error) => {
        console.error(error.message);
        process.exitCode = 1;
    });
}

module.exports = { build, encode936, scriptSources };
