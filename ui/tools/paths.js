'use strict';
// Where the page sources lie and where their build outputs go.
const path = require('path');

const UI_DIR = path.resolve(__dirname, '..');
const ROOT = path.resolve(UI_DIR, '..');
// The panel script's parts, joined by build.js into "main.js".
const PANEL_DIR = path.join(UI_DIR, 'main');
// The parts both pages' scripts begin with, and the part that ends lib.js.
const SHARED_DIR = path.join(UI_DIR, 'shared');

function outputDir(given) {
    if (given) return path.resolve(given);
    return path.join(process.env.LAUNCHER_BUILD_DIR || path.join(ROOT, 'build'), 'ui');
}

module.exports = { UI_DIR, ROOT, PANEL_DIR, SHARED_DIR, outputDir };
