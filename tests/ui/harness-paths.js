'use strict';
// Paths shared by the tests that need no browser.
const path = require('path');
const UI = path.resolve(__dirname, '..', '..', 'ui');
const { outputDir } = require(path.join(UI, 'tools', 'paths.js'));

module.exports = { UI, OUT: outputDir() };
