'use strict';
// The embedded engine is an older Blink: every page script of ours must parse as ECMAScript 5,
// and our scripts and style sheets must be ASCII so they read the same in any code page. The
// pages' scripts are checked as built and source by source.
// Usage: node tools/es5-check.js [output folder]
const fs = require('fs');
const path = require('path');
const acorn = require('acorn');
const { UI_DIR, PANEL_DIR, SHARED_DIR, outputDir } = require('./paths');
const { scriptSources } = require('./build');

function pageSources() {
    const found = [];
    for (const dir of [UI_DIR, path.join(UI_DIR, 'js'), PANEL_DIR, SHARED_DIR]) {
        for (const name of fs.readdirSync(dir)) {
            if (/\.(js|less)$/.test(name)) found.push(path.join(dir, name));
        }
    }
    return found;
}

function check(out) {
    const problems = [];
    const sources = pageSources();
    for (const file of sources) {
        const text = fs.readFileSync(file, 'utf8');
        const bad = text.search(/[^\x00-\x7f]/);
        if (bad >= 0) problems.push(file + ': non-ASCII character at line ' + text.slice(0, bad).split('\n').length);
    }
    const joined = scriptSources();
    const scripts = sources.filter((f) => f.endsWith('.js'))
        .concat([path.join(out, 'js', 'pinyin-dict.js'), path.join(out, 'js', 'lib.js')])
        .concat(Object.keys(joined).map((name) => path.join(out, name)));
    const statements = {};
    for (const file of scripts) {
        try {
            statements[file] = acorn.parse(fs.readFileSync(file, 'utf8'), { ecmaVersion: 5, sourceType: 'script' }).body.length;
        } catch (e) {
            problems.push(file + ': not ES5: ' + e.message);
        }
    }
    // Each page script holds its sources' statements and no fewer: no source's last statement runs
    // on into the next one's first.
    for (const [name, files] of Object.entries(joined)) {
        const built = path.join(out, name);
        const inSources = files.reduce((n, f) => n + statements[f], 0);
        if (!problems.length && statements[built] !== inSources) {
            problems.push(built + ': ' + statements[built] + ' top-level statements, its sources hold ' + inSources +
                ': ' + files.map((f) => path.relative(UI_DIR, f)).join(', '));
        }
    }
    return { problems, scripts };
}

if (require.main === module) {
    const { problems, scripts } = check(outputDir(process.argv[2]));
    if (problems.length) {
        problems.forEach((p) => console.error(p));
        process.exit(1);
    }
    console.log('ES5 check: ' + scripts.length + ' scripts parse as ECMAScript 5');
}

module.exports = { check };
