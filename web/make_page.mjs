#!/usr/bin/env node
// Finishes the page around a fresh build of the web game: the app's icons, painted here,
// and the offline worker stamped with the build's own fingerprint.
//
//   node web/make_page.mjs SOURCE_DIR BUILD_DIR
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const [source, build] = process.argv.slice(2);

// --- the icon: the menu's night, a record, and the ball about to land on it ------------
function crc32(bytes) {
  let c, crc = 0xffffffff;
  for (const b of bytes) {
    c = (crc ^ b) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// A palette image: the icon has a handful of flat colours, which a palette keeps in a
// third of the bytes of RGBA.
function png(size, pixel) {
  const palette = [], index = new Map();
  const indices = new Uint8Array(size * size);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const rgb = pixel((x + 0.5) / size, (y + 0.5) / size);
      const key = rgb.join(',');
      if (!index.has(key)) { index.set(key, palette.length); palette.push(rgb); }
      indices[y * size + x] = index.get(key);
    }
  }
  if (palette.length > 256) throw new Error(`the icon has ${palette.length} colours, more than a palette holds`);
  // A byte an index, even for a few colours: the long runs of one colour deflate to less
  // than the same runs packed two or four to a byte (icon-512: 3.4 KB instead of 3.8 KB).
  const depth = 8, stride = size;
  const raw = Buffer.alloc((stride + 1) * size);  // each row: filter 0, then its indices
  for (let y = 0; y < size; y++) raw.set(indices.subarray(y * size, (y + 1) * size), y * (stride + 1) + 1);
  const chunk = (type, data) => {
    const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4); crc.writeUInt32BE(crc32(body));
    return Buffer.concat([len, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0); header.writeUInt32BE(size, 4);
  header[8] = depth; header[9] = 3;  // indexed colour
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('PLTE', Buffer.from(palette.flat())),
                        chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const mix = (a, b, t) => a.map((v, i) => Math.round(v + (b[i] - v) * Math.min(1, Math.max(0, t))));
const night = [18, 13, 41], violet = [58, 38, 110], vinyl = [24, 20, 32], groove = [40, 34, 54];
const label = [46, 205, 230], gold = [255, 199, 56], ring = [232, 120, 96];

function icon(u, v) {
  // Within the maskable safe circle: everything that matters sits inside 80 % of the width.
  // Flat colours, which a palette PNG keeps in a few bytes.
  let c = Math.hypot(u - 0.5, v - 0.5) < 0.5 ? violet : night;
  const dx = u - 0.5, dy = v - 0.58, r = Math.hypot(dx, dy);
  if (r < 0.3) {
    c = vinyl;
    if (r > 0.17 && r < 0.2) c = groove;
    if (r > 0.285) c = ring;
    if (r < 0.12) c = label;
    if (r < 0.03) c = vinyl;
  }
  const bx = u - 0.5, by = v - 0.24, br = Math.hypot(bx, by);
  if (br < 0.11) c = br < 0.05 && bx < 0 && by < 0 ? [255, 226, 130] : gold;
  return c;
}

for (const size of [192, 512]) writeFileSync(join(build, `icon-${size}.png`), png(size, icon));

// --- the page and the worker as a phone gets them: without the notes for the reader ----
// Comments and indentation go (no line is joined to the next, so no statement changes);
// the manifest loses its layout. A few hundred bytes of the download, gzipped.
const compact = (text) => text.replace(/\/\*[\s\S]*?\*\//g, '').split('\n').map((line) => line.trim())
  .filter((line) => line && !line.startsWith('//')).join('\n') + '\n';
writeFileSync(join(build, 'index.html'), compact(readFileSync(join(source, 'index.html'), 'utf8')));
writeFileSync(join(build, 'manifest.webmanifest'),
              JSON.stringify(JSON.parse(readFileSync(join(source, 'manifest.webmanifest'), 'utf8'))) + '\n');

// --- the worker, stamped with what this build is --------------------------------------
const stamp = createHash('sha256');
for (const f of ['index.html', 'hop.js', 'hop.wasm', 'manifest.webmanifest']) stamp.update(readFileSync(join(build, f)));
const worker = compact(readFileSync(join(source, 'sw.js.in'), 'utf8')).replace('@HOP_BUILD_STAMP@', stamp.digest('hex').slice(0, 16));
writeFileSync(join(build, 'sw.js'), worker);
