#!/usr/bin/env node
// Rewrites hop.wasm's data as one segment. binaryen splits the data wherever a run of zeros
// is long enough to save a few raw bytes, which leaves hundreds of segments, each with its own
// offset; gzip keeps the zeros for next to nothing but not the offsets: one segment weighs
// 1 KB less gzipped. Memory starts zeroed, so the zeros written between are the same memory.
//
//   node web/one_data_segment.mjs hop.wasm
import { readFileSync, writeFileSync } from 'node:fs';

const file = process.argv[2];
const wasm = readFileSync(file);

function readU32(at) {
  let value = 0, shift = 0, byte;
  do { byte = wasm[at++]; value += (byte & 0x7f) * 2 ** shift; shift += 7; } while (byte & 0x80);
  return [value, at];
}
function readS32(at) {
  let value = 0, shift = 0, byte;
  do { byte = wasm[at++]; value |= (byte & 0x7f) << shift; shift += 7; } while (byte & 0x80);
  if (shift < 32 && (byte & 0x40)) value |= -1 << shift;
  return [value, at];
}
const u32 = (v) => { const out = []; do { let b = v & 0x7f; v = Math.floor(v / 128); if (v) b |= 0x80; out.push(b); } while (v); return out; };
const s32 = (v) => {
  const out = [];
  for (;;) {
    const b = v & 0x7f; v >>= 7;
    if ((v === 0 && !(b & 0x40)) || (v === -1 && (b & 0x40))) { out.push(b); return out; }
    out.push(b | 0x80);
  }
};

// The sections, as they lie.
const sections = [];
for (let at = 8; at < wasm.length;) {
  const id = wasm[at];
  const [size, body] = readU32(at + 1);
  sections.push({ id, start: at, body, end: body + size });
  at = body + size;
}
const data = sections.find((s) => s.id === 11);
if (!data) process.exit(0);

// Only active segments of memory 0 at constant offsets are merged; anything else stays as it is.
let [count, at] = readU32(data.body);
const segments = [];
for (let i = 0; i < count; i++) {
  const flag = wasm[at++];
  if (flag !== 0 || wasm[at] !== 0x41) process.exit(0);
  let offset;
  [offset, at] = readS32(at + 1);
  if (wasm[at++] !== 0x0b) process.exit(0);
  let size;
  [size, at] = readU32(at);
  segments.push({ offset, bytes: wasm.subarray(at, at + size) });
  at += size;
}
if (segments.length < 2) process.exit(0);
segments.sort((a, b) => a.offset - b.offset);
const first = segments[0].offset, last = segments.at(-1).offset + segments.at(-1).bytes.length;
const merged = Buffer.alloc(last - first);
let reached = first;
for (const s of segments) {
  if (s.offset < reached) process.exit(0);  // overlapping segments: leave the file alone
  s.bytes.copy(merged, s.offset - first);
  reached = s.offset + s.bytes.length;
}

const body = Buffer.concat([Buffer.from([...u32(1), 0, 0x41, ...s32(first), 0x0b, ...u32(merged.length)]), merged]);
const parts = [wasm.subarray(0, 8)];
for (const s of sections) {
  if (s.id === 11) parts.push(Buffer.from([11, ...u32(body.length)]), body);
  else if (s.id === 12) parts.push(Buffer.from([12, 1, 1]));  // the data count, now one
  else parts.push(wasm.subarray(s.start, s.end));
}
writeFileSync(file, Buffer.concat(parts));
