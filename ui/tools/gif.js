'use strict';
// A GIF89a writer for small looping animations: one global palette whose first entry is
// transparent, every frame the whole picture, cleared before the next.

// LZW codes of the pixels as GIF packs them: least significant bits first, in sub-blocks.
function lzw(pixels, minCodeSize) {
    const clear = 1 << minCodeSize;
    const end = clear + 1;
    const bytes = [];
    let bitBuffer = 0;
    let bitCount = 0;
    let codeSize = minCodeSize + 1;
    const emit = (code) => {
        bitBuffer |= code << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            bytes.push(bitBuffer & 0xFF);
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    let table = new Map();
    let nextCode = end + 1;
    emit(clear);
    let prefix = pixels[0];
    for (let i = 1; i < pixels.length; i++) {
        const key = prefix * 256 + pixels[i];
        if (table.has(key)) {
            prefix = table.get(key);
            continue;
        }
        emit(prefix);
        if (nextCode === 4096) {
            emit(clear);
            table = new Map();
            nextCode = end + 1;
            codeSize = minCodeSize + 1;
        } else {
            table.set(key, nextCode++);
            if (nextCode > 1 << codeSize && codeSize < 12) codeSize++;
        }
        prefix = pixels[i];
    }
    emit(prefix);
    emit(end);
    if (bitCount > 0) bytes.push(bitBuffer & 0xFF);
    const blocks = [];
    for (let at = 0; at < bytes.length; at += 255) {
        const part = bytes.slice(at, at + 255);
        blocks.push(part.length, ...part);
    }
    blocks.push(0);
    return blocks;
}

function word(value) {
    return [value & 0xFF, (value >> 8) & 0xFF];
}

// frames: arrays of palette indices, width x height each; palette: [[r, g, b], ...] with at
// most 256 entries, entry 0 transparent; delay in hundredths of a second.
function encodeGif(width, height, palette, frames, delay) {
    let bits = 1;
    while (1 << bits < palette.length) bits++;
    const colours = [];
    for (let i = 0; i < 1 << bits; i++) colours.push(...(palette[i] || [0, 0, 0]));
    const out = [...Buffer.from('GIF89a'), ...word(width), ...word(height), 0x80 | (bits - 1), 0, 0, ...colours];
    out.push(0x21, 0xFF, 11, ...Buffer.from('NETSCAPE2.0'), 3, 1, ...word(0), 0);  // loop for ever
    const minCodeSize = Math.max(2, bits);
    for (const frame of frames) {
        // Graphic control: restore to background, transparent index 0.
        out.push(0x21, 0xF9, 4, (2 << 2) | 1, ...word(delay), 0, 0);
        out.push(0x2C, ...word(0), ...word(0), ...word(width), ...word(height), 0);
        out.push(minCodeSize, ...lzw(frame, minCodeSize));
    }
    out.push(0x3B);
    return Buffer.from(out);
}

module.exports = { encodeGif };
