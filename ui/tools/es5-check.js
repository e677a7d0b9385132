'use strict';
// The embedded engine is an older Blink: every page script of ours must parse as ECMAScript 5,
// and our scripts and style sheets must be ASCII so they read the same in any code page. The
// panel script is checked as built and part by part.
// Usage: node tools/es5-check.js [output folder]
const fs = require('fs');
const path = require('path');
const acorn = require('acorn');
const { UI_DIR, PANEL_DIR, outputDir } = require('./paths');

function pageSources() {
    const found = [];
    for (const dir of [UI_DIR, path.join(UI_DIR, 'js'), PANEL_DIR]) {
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
    const joined = path.join(out, 'main.js');
    const scripts = sources.filter((f) => f.endsWith('.js'))
        .concat([path.join(out, 'js', 'pinyin-dict.js'), path.join(out, 'js', 'lib.js'), joined]);
    const statements = {};
    for (const file of scripts) {
        try {
            statements[file] = acorn.parse(fs.readFileSync(file, 'utf8'), { ecmaVersion: 5, sourceType: 'script' }).body.length;
        } catch (e) {
            problems.push(file + ': not ES5: ' + e.message);
        }
    }
    // The panel script holds its parts' statements and no fewer: no part's last statement runs on
    // into the next part's first.
    const parts = scripts.filter((f) => path.dirname(f) === PANEL_DIR);
    const inParts = parts.reduce((n, f) => n + statements[f], 0);
    if (!problems.length && statements[joined] !== inParts) {
        problems.push(joined + ': ' + statements[joined] + ' top-level statements, its parts in ' + PANEL_DIR + ' hold ' + inParts);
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
