'use strict';
// Builds the embedded pictures into the output folder: PNGs at their sizes from the SVG sources
// in ui/images/ (rsvg-convert), the tray icons as ICO files of one 48 x 48 image of 32 bits and
// the transparent pixel (ImageMagick's convert), and the loading animation, drawn here, as a
// GIF of 24 frames of 30 ms under its ".png" name.
const { execFile } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { encodeGif } = require('./gif');
const { UI_DIR } = require('./paths');

const IMAGES = path.join(UI_DIR, 'images');
const PACKAGES = { 'rsvg-convert': 'librsvg2-bin', convert: 'imagemagick' };
const ENGINES = ['cmd', 'run', '@baidu', '@bing', '@google', '@duckduckgo'];
const LOADING_FRAMES = 24;
const LOADING_SIZE = 16;
const LOADING_DELAY_CS = 3;  // GIF delays count hundredths of a second

function run(tool, args) {
    return new Promise((resolve, reject) => {
        execFile(tool, args, (error, stdout, stderr) => {
            if (error && error.code === 'ENOENT') {
                reject(new Error(tool + ' is missing (Debian package ' + PACKAGES[tool] + ')'));
            } else if (error) {
                reject(new Error(tool + ' ' + args.join(' ') + ' failed: ' + (stderr || error.message)));
            } else {
                resolve();
            }
        });
    });
}

function render(source, size, output) {
    return run('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', output, source]);
}

// [source below ui/images, output below the output folder, size in pixels]
function pngPictures() {
    const list = ENGINES.map((name) => ['search/' + name + '.svg', 'images/search/' + name + '.png', 48]);
    list.push(['logo.svg', 'images/layout/logo.png', 200], ['logo.svg', 'images/set/logo.png', 300]);
    for (const name of fs.readdirSync(path.join(IMAGES, 'items')).filter((f) => f.endsWith('.svg')).sort()) {
        list.push(['items/' + name, 'icons/' + name.replace(/\.svg$/, '.png'), 128]);
    }
    return list;
}

// One frame of the loading picture: a grey arc of 270 degrees, turned by `angle` (radians,
// clockwise from the top), sampled 4 x 4 per pixel.
function loadingFrame(angle) {
    const centre = LOADING_SIZE / 2;
    const radius = 5.5;
    const half = 1.1;  // half the stroke width
    const sweep = 1.5 * Math.PI;
    const ends = [angle, angle + sweep].map((a) => [centre + radius * Math.sin(a), centre - radius * Math.cos(a)]);
    const inside = (x, y) => {
        const turn = ((Math.atan2(x - centre, centre - y) - angle) % (2 * Math.PI) + 4 * Math.PI) % (2 * Math.PI);
        if (Math.abs(Math.hypot(x - centre, y - centre) - radius) <= half && turn <= sweep) return true;
        return ends.some(([ex, ey]) => Math.hypot(x - ex, y - ey) <= half);
    };
    const pixels = [];
    for (let py = 0; py < LOADING_SIZE; py++) {
        for (let px = 0; px < LOADING_SIZE; px++) {
            let covered = 0;
            for (let s = 0; s < 16; s++) covered += inside(px + (s % 4 + 0.5) / 4, py + (Math.floor(s / 4) + 0.5) / 4) ? 1 : 0;
            pixels.push(covered >= 8 ? 1 : 0);
        }
    }
    return pixels;
}

function loadingGif() {
    const frames = [];
    for (let i = 0; i < LOADING_FRAMES; i++) frames.push(loadingFrame(2 * Math.PI * i / LOADING_FRAMES));
    return encodeGif(LOADING_SIZE, LOADING_SIZE, [[255, 255, 255], [0x5a, 0x5a, 0x5a]], frames, LOADING_DELAY_CS);
}

// The colour of the tray picture's rounded square, its first shape.
function trayEdgeColour(svg) {
    const fill = /<rect[^>]*\sfill="(#[0-9a-fA-F]{3,6})"/.exec(svg);
    if (!fill) throw new Error('the tray picture has no filled square');
    return fill[1];
}

// The shell scales the icon down without weighing its pixels by their alpha: the transparent
// pixels around the rounded corners carry the square's colour, not black, so that the corners
// stay that colour.
async function trayIcon(scratch, name, output) {
    const source = path.join(IMAGES, 'tray', name + '.svg');
    const png = path.join(scratch, 'tray-' + name + '.png');
    await render(source, 48, png);
    const edge = trayEdgeColour(fs.readFileSync(source, 'utf8'));
    await run('convert', [png, '-background', edge, '-alpha', 'background', '-strip', 'ico:' + output]);
}

// Runs the tasks, at most `limit` at a time.
async function pool(tasks, limit) {
    let next = 0;
    const worker = async () => {
        while (next < tasks.length) await tasks[next++]();
    };
    await Promise.all(Array.from({ length: limit }, worker));
}

async function buildPictures(out) {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orva-pictures-'));
    const outputs = [];
    const target = (rel) => {
        const file = path.join(out, rel);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        outputs.push(rel);
        return file;
    };
    const tasks = pngPictures().map(([source, rel, size]) => () => render(path.join(IMAGES, source), size, target(rel)));
    for (const name of ['1', '2', '3']) tasks.push(() => trayIcon(scratch, name, target('tray/' + name + '.ico')));
    fs.writeFileSync(target('images/layout/loading.png'), loadingGif());
    tasks.push(() => run('convert', ['-size', '1x1', 'xc:none', '-strip', 'PNG8:' + target('icons/transparent.png')]));
    try {
        await pool(tasks, 4);
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
    const sizes = {};
    for (const rel of outputs) sizes[rel] = fs.statSync(path.join(out, rel)).size;
    return sizes;
}

module.exports = { buildPictures };
