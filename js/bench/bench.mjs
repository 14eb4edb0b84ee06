// The package against bwip-js, in one run: median milliseconds per symbol of
// encode and of encode + toSVG on W1 to W6 (bwip-js: raw() and toSVG() of
// the same bytes and options), the PNG writer's sizes and time, and the
// size of both packages.
//   node --expose-gc bench/bench.mjs [--short]
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { deflateSync, inflateSync } from 'node:zlib';
import { encode } from 'pellicorde';
import { workloads } from '../test/support/workloads.mjs';
import { jsDir } from '../test/support/native.mjs';

const require = createRequire(import.meta.url);
const bwipjs = require('bwip-js');
const bwipVersion = JSON.parse(readFileSync(join(jsDir, 'node_modules', 'bwip-js', 'package.json'), 'utf8')).version;
const short = process.argv.includes('--short');
const samples = short ? 9 : 21;
const sampleMs = short ? 30 : 100;

// Median over samples of the mean time of a batch of calls lasting about
// sampleMs, in milliseconds per call, after a warm-up that lets the
// JavaScript engine optimise both sides.
function median(call) {
  globalThis.gc?.(); // the garbage of the last measurement is not this one's (node --expose-gc)
  for (let start = performance.now(); performance.now() - start < 5 * sampleMs; ) call();
  let batch = 1;
  for (let start = performance.now(); performance.now() - start < sampleMs; ++batch) call();
  const times = [];
  for (let s = 0; s < samples; ++s) {
    const start = performance.now();
    for (let i = 0; i < batch; ++i) call();
    times.push((performance.now() - start) / batch);
  }
  times.sort((a, b) => a - b);
  return times[samples >> 1];
}

function bwipOptions(w) {
  // The bytes as 8-bit text, as bwip-js takes binary data.
  const options = { bcid: 'pdf417', text: String.fromCharCode(...w.bytes), binarytext: true };
  if (w.options.columns) options.columns = w.options.columns;
  if (w.options.level !== undefined) options.eclevel = w.options.level;
  return options;
}

const fmt = (ms) => (ms < 0.1 ? ms.toFixed(4) : ms < 10 ? ms.toFixed(3) : ms.toFixed(1));
const ratio = (theirs, ours) => `${(theirs / ours).toFixed(0)}x`;
const rows = [];
let worstEncode = Infinity;
let worstSvg = Infinity;
for (const w of workloads()) {
  const ours = median(() => encode(w.bytes, w.options));
  const oursSvg = median(() => encode(w.bytes, w.options).toSVG());
  const theirs = median(() => bwipjs.raw(bwipOptions(w)));
  const theirsSvg = median(() => bwipjs.toSVG(bwipOptions(w)));
  worstEncode = Math.min(worstEncode, theirs / ours);
  worstSvg = Math.min(worstSvg, theirsSvg / oursSvg);
  rows.push([`${w.id} ${w.title}`, fmt(ours), fmt(theirs), ratio(theirs, ours), fmt(oursSvg), fmt(theirsSvg), ratio(theirsSvg, oursSvg)]);
}

function table(header, body) {
  const widths = header.map((h, i) => Math.max(h.length, ...body.map((r) => r[i].length)));
  const line = (r) => '| ' + r.map((c, i) => (i === 0 ? c.padEnd(widths[i]) : c.padStart(widths[i]))).join(' | ') + ' |';
  return [line(header), '|' + widths.map((n, i) => (i === 0 ? '-'.repeat(n + 1) + '-' : '-'.repeat(n + 1) + ':')).join('|') + '|', ...body.map(line)].join('\n');
}

console.log(`pellicorde (WebAssembly) against bwip-js ${bwipVersion}, Node ${process.versions.node}; median ms per symbol${short ? ' (--short)' : ''}`);
console.log(table(['workload', 'encode', `bwip-js raw()`, 'ratio', 'encode + SVG', `bwip-js toSVG()`, 'ratio'], rows));

// The library's PNG writer (fixed-Huffman deflate): its files against the
// same filtered rows compressed by zlib at level 9, and its time against the
// raster's, at the default drawing options.
function imageData(png) {
  const data = Buffer.from(png);
  const parts = [];
  for (let at = 8; at < data.length; ) {
    const length = data.readUInt32BE(at);
    if (data.toString('latin1', at + 4, at + 8) === 'IDAT') parts.push(data.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  return Buffer.concat(parts);
}
const pngRows = [];
for (const w of workloads()) {
  const symbol = encode(w.bytes, w.options);
  const png = symbol.toPNG();
  const ours = imageData(png);
  const zlib9 = deflateSync(inflateSync(ours), { level: 9 });
  const raster = symbol.toRaster();
  pngRows.push([
    w.id, `${raster.width} x ${raster.height}`, String(png.length), String(ours.length), String(zlib9.length),
    `${(ours.length / zlib9.length).toFixed(2)}x`, fmt(median(() => symbol.toPNG())), fmt(median(() => symbol.toRaster())),
  ]);
}
console.log();
console.log('PNG (default drawing, 1-bit grey): the file, its image data, zlib -9 of the same rows; ms per picture');
console.log(table(['workload', 'pixels', 'PNG bytes', 'image data', 'zlib -9', 'ours / zlib', 'toPNG', 'toRaster'], pngRows));

// Package sizes: the packed tarball (npm pack --dry-run) and the files.
const packed = (dir) => JSON.parse(execFileSync('npm', ['pack', '--dry-run', '--json', '--ignore-scripts'], { cwd: dir, encoding: 'utf8' }))[0];
const ours = packed(jsDir);
const theirs = packed(join(jsDir, 'node_modules', 'bwip-js'));
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const wasm = statSync(join(jsDir, 'dist', 'pellicorde.wasm')).size;
console.log();
console.log(table(['package', 'packed', 'unpacked', 'files'], [
  [`pellicorde ${ours.version}`, kb(ours.size), kb(ours.unpackedSize), String(ours.entryCount)],
  [`bwip-js ${theirs.version}`, kb(theirs.size), kb(theirs.unpackedSize), String(theirs.entryCount)],
]));
console.log(`pellicorde.wasm: ${kb(wasm)}; of the JavaScript, ${readdirSync(join(jsDir, 'dist', 'esm')).filter((f) => f.endsWith('.js')).length} ES module files and as many CommonJS ones`);
console.log();
const goal = (ok, text) => console.log(`${ok ? 'met ' : 'MISSED'} ${text}`);
goal(worstEncode >= 50, `encode at least 50x faster than bwip-js raw() on every workload (worst ${worstEncode.toFixed(0)}x)`);
goal(worstSvg >= 10, `encode + SVG at least 10x faster than bwip-js toSVG() (worst ${worstSvg.toFixed(0)}x)`);
goal(ours.size * 5 <= theirs.size, `packed package at most a fifth of bwip-js's (${(theirs.size / ours.size).toFixed(1)}x smaller)`);
