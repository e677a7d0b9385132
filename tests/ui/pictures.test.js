'use strict';
// The built pictures have the sizes and kinds the page scheme serves them as: PNGs at their
// sizes, the transparent pixel, the looping loading GIF of 24 frames of 30 ms, and the tray
// icons as ICO files of one 48 x 48 image of 32 bits, each as light or dark as its name says,
// whose corners keep their colour when scaled down without regard to alpha.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { OUT } = require('./harness-paths');

const read = (rel) => fs.readFileSync(path.join(OUT, rel));

function pngHeader(bytes) {
    assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
    assert.equal(bytes.subarray(12, 16).toString('latin1'), 'IHDR');
    return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20), colourType: bytes[25] };
}

function pngChunk(bytes, type) {
    for (let at = 8; at < bytes.length; at += 12 + bytes.readUInt32BE(at)) {
        if (bytes.subarray(at + 4, at + 8).toString('latin1') === type) {
            return bytes.subarray(at + 8, at + 8 + bytes.readUInt32BE(at));
        }
    }
    return null;
}

// The GIF's blocks: the loop extension, and per frame its delay, disposal and size.
function gifFrames(bytes) {
    assert.equal(bytes.subarray(0, 6).toString('latin1'), 'GIF89a');
    const screen = { width: bytes.readUInt16LE(6), height: bytes.readUInt16LE(8) };
    let at = 13 + (bytes[10] & 0x80 ? 3 << ((bytes[10] & 7) + 1) : 0);
    const skipSubBlocks = () => {
        while (bytes[at] !== 0) at += bytes[at] + 1;
        at++;
    };
    const frames = [];
    let loops = false;
    let control = null;
    while (bytes[at] !== 0x3B) {
        if (bytes[at] === 0x21) {
            const label = bytes[at + 1];
            if (label === 0xF9) control = { disposal: (bytes[at + 3] >> 2) & 7, delay: bytes.readUInt16LE(at + 4) };
            if (label === 0xFF && bytes.subarray(at + 3, at + 14).toString('latin1') === 'NETSCAPE2.0') loops = true;
            at += 2;
            skipSubBlocks();
        } else {
            assert.equal(bytes[at], 0x2C, 'an image descriptor at ' + at);
            frames.push(Object.assign({ width: bytes.readUInt16LE(at + 5), height: bytes.readUInt16LE(at + 7) }, control));
            at += 10 + (bytes[at + 9] & 0x80 ? 3 << ((bytes[at + 9] & 7) + 1) : 0) + 1;
            skipSubBlocks();
        }
    }
    return { screen, frames, loops };
}

const PNGS = [
    ...['cmd', 'run', '@baidu', '@bing', '@google', '@duckduckgo'].map((n) => ['images/search/' + n + '.png', 48]),
    ['images/layout/logo.png', 200],
    ['images/set/logo.png', 300],
    ...['shutdown', 'reboot', 'dormancy', 'sleep', 'cancellation', 'lockscreen', 'closescreen', 'disableCloseScreen',
        'enableCloseScreen', 'volumeUp', 'volumeDown', 'volumeMute', 'mediaLast', 'mediaPlay', 'mediaNext', 'computer',
        'recycle', 'controls', 'connections', 'network', 'printers', 'startup', 'web'].map((n) => ['icons/' + n + '.png', 128]),
];

test('every PNG picture has its size', () => {
    for (const [rel, size] of PNGS) {
        const header = pngHeader(read(rel));
        assert.deepEqual([header.width, header.height], [size, size], rel);
    }
});

test('the transparent pixel is one fully transparent palette pixel', () => {
    const bytes = read('icons/transparent.png');
    assert.deepEqual(pngHeader(bytes), { width: 1, height: 1, colourType: 3 });
    assert.deepEqual([...pngChunk(bytes, 'tRNS')], [0]);
});

test('the loading picture is a looping GIF of 24 frames of 30 ms at 16 x 16', () => {
    const gif = gifFrames(read('images/layout/loading.png'));
    assert.deepEqual(gif.screen, { width: 16, height: 16 });
    assert.ok(gif.loops);
    assert.equal(gif.frames.length, 24);
    for (const frame of gif.frames) assert.deepEqual(frame, { width: 16, height: 16, disposal: 2, delay: 3 });
});

test('the tray icons are ICO files of one 48 x 48 image of 32 bits', () => {
    for (const name of ['1', '2', '3']) {
        const bytes = read('tray/' + name + '.ico');
        assert.equal(bytes.length, 9662, name);
        assert.deepEqual([bytes.readUInt16LE(2), bytes.readUInt16LE(4)], [1, 1], name);
        assert.deepEqual([bytes[6], bytes[7], bytes.readUInt16LE(12)], [48, 48, 32], name);
        assert.equal(bytes.readUInt32LE(bytes.readUInt32LE(18)), 40, name + ': a bitmap image, not a PNG');
    }
});

// The mean brightness (0 to 1) of the opaque pixels of an ICO file's one 32-bit image.
function icoBrightness(bytes) {
    const image = bytes.readUInt32LE(18);
    const pixels = image + bytes.readUInt32LE(image);
    let sum = 0;
    let count = 0;
    for (let at = pixels; at < pixels + 48 * 48 * 4; at += 4) {
        if (bytes[at + 3] < 128) continue;
        sum += (bytes[at] + bytes[at + 1] + bytes[at + 2]) / (3 * 255);
        count++;
    }
    return sum / count;
}

// [file, setting's name, brightness at least, at most]
const trayLooks = [['1', 'white', 0.7, 1], ['2', 'black', 0, 0.4]];

test('the white tray icon is light and the black one dark', () => {
    for (const [name, look, least, most] of trayLooks) {
        const brightness = icoBrightness(read('tray/' + name + '.ico'));
        assert.ok(brightness >= least && brightness <= most, look + ' (tray/' + name + '.ico): ' + brightness.toFixed(2));
    }
});

// [file, the colour of its rounded square]
const trayEdges = [['1', [0xff, 0xff, 0xff]], ['2', [0x1f, 0x1f, 0x1f]], ['3', [0x33, 0x8f, 0xff]]];

// The shell's scaling to 16 x 16 averages each 3 x 3 block's colours whatever their alpha: a
// corner block, the square's colour and transparent pixels only, must come out that colour.
test('the tray icons corners keep the squares colour when scaled down', () => {
    for (const [name, edge] of trayEdges) {
        const bytes = read('tray/' + name + '.ico');
        const pixels = bytes.readUInt32LE(18) + bytes.readUInt32LE(bytes.readUInt32LE(18));
        // Bottom-up rows of BGRA; the corner blocks lie at the image's four corners.
        for (const [bx, by] of [[0, 0], [15, 0], [0, 15], [15, 15]]) {
            const sum = [0, 0, 0];
            for (let y = by * 3; y < by * 3 + 3; y++) {
                for (let x = bx * 3; x < bx * 3 + 3; x++) {
                    const at = pixels + (y * 48 + x) * 4;
                    sum[0] += bytes[at + 2];
                    sum[1] += bytes[at + 1];
                    sum[2] += bytes[at];
                }
            }
            const mean = sum.map((v) => Math.round(v / 9));
            for (let c = 0; c < 3; c++) {
                assert.ok(Math.abs(mean[c] - edge[c]) <= 8, 'tray/' + name + '.ico, corner block ' + bx + ',' + by + ': ' + mean);
            }
        }
    }
});
