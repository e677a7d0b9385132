'use strict';
// Small PNG pictures for the harness's icon answers: a rounded square in a colour of its own.
const zlib = require('zlib');

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(4);
    head.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([head, body, crc]);
}

const made = new Map();

// A 32 x 32 RGBA rounded square in one of 36 hues chosen by `seed`.
function iconPng(seed) {
    let h = 0;
    for (const ch of String(seed)) h = (h * 31 + ch.charCodeAt(0)) >>> 0;
    const bucket = (h % 36) * 10;
    if (!made.has(bucket)) made.set(bucket, drawIcon(bucket / 60));
    return made.get(bucket);
}

function drawIcon(hue) {
    const x = 1 - Math.abs((hue % 2) - 1);
    const [r, g, b] = [[1, x, 0], [x, 1, 0], [0, 1, x], [0, x, 1], [x, 0, 1], [1, 0, x]][Math.floor(hue)].map((v) => Math.round(70 + v * 150));
    const size = 32;
    const rows = [];
    for (let y = 0; y < size; y++) {
        const row = Buffer.alloc(1 + size * 4);
        for (let px = 0; px < size; px++) {
            const dx = Math.max(0, Math.abs(px + 0.5 - 16) - 10);
            const dy = Math.max(0, Math.abs(y + 0.5 - 16) - 10);
            const inside = Math.hypot(dx, dy) <= 5;
            const light = y < 12 ? 25 : 0;
            row.set(inside ? [Math.min(255, r + light), Math.min(255, g + light), Math.min(255, b + light), 255] : [0, 0, 0, 0], 1 + px * 4);
        }
        rows.push(row);
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header[8] = 8;
    header[9] = 6;
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
}

module.exports = { iconPng };
