// MicroPDF417 read back by zxing-wasm: every one of the 34 sizes, drawn by
// the package; the tool's PNG of the README's example; and, where the
// native build has zint 2.16, both symbols of every case whose modules
// differ from zint's.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { encode } from 'pellicorde';
import { readBarcodes, prepareZXingModule } from 'zxing-wasm/reader';
import { cliPath, nativeDir } from '../support/native.mjs';

const require = createRequire(import.meta.url);
const wasmDir = join(dirname(require.resolve('zxing-wasm/reader')), '..', '..', 'reader');
prepareZXingModule({ overrides: { wasmBinary: readFileSync(join(wasmDir, 'zxing_reader.wasm')) } });

// ISO/IEC 24728 Table 1: columns, rows, data codewords.
const sizes = readFileSync(new URL('../../../tests/data/micropdf417-sizes.txt', import.meta.url), 'utf8')
  .split('\n')
  .filter((line) => line && !line.startsWith('#'))
  .map((line) => line.split(' ').map(Number));

// Numeric compaction: 902, then 15 codewords per 44 digits and k / 3 + 1
// for a last group of k.
function digitsFitting(capacity) {
  const cost = (n) => 1 + 15 * Math.floor(n / 44) + (n % 44 ? Math.floor((n % 44) / 3) + 1 : 0);
  let n = 1;
  while (cost(n + 1) <= capacity) ++n;
  return n;
}

async function readAll(image) {
  return readBarcodes(image, { formats: ['MicroPDF417'], tryHarder: true });
}

async function read(image) {
  const results = await readAll(image);
  return results.length === 1 ? results[0].text : `${results.length} symbols read`;
}

// A module matrix given as one '0' or '1' per module, row after row, drawn
// 3 x 8 pixels a module with a quiet zone of 4 modules.
function matrixImage(rows, modules, bits) {
  const [w, h, q] = [3, 8, 4];
  const width = (modules + 2 * q) * w;
  const height = rows * h + 2 * q * w;
  const data = new Uint8ClampedArray(width * height * 4).fill(255);
  for (let r = 0; r < rows; ++r)
    for (let c = 0; c < modules; ++c)
      if (bits[r * modules + c] === '1')
        for (let y = 0; y < h; ++y)
          for (let x = 0; x < w; ++x) data.fill(0, 4 * ((q * w + r * h + y) * width + (q + c) * w + x), 4 * ((q * w + r * h + y) * width + (q + c) * w + x) + 3);
  return { data, width, height, colorSpace: 'srgb' };
}

function imageData(symbol) {
  const raster = symbol.toRaster({ moduleWidth: 3, moduleHeight: 8, quiet: 4 });
  const data = new Uint8ClampedArray(raster.width * raster.height * 4);
  for (let i = 0; i < raster.width * raster.height; ++i) {
    const v = raster.channels === 1 ? raster.pixels[i] : raster.pixels[3 * i];
    data.set([v, v, v, 255], 4 * i);
  }
  return { data, width: raster.width, height: raster.height, colorSpace: 'srgb' };
}

test('zxing-wasm reads every size, digits and mixed text', async () => {
  for (const [columns, rows, capacity] of sizes) {
    // As many digits as the size holds, and a short mixed text.
    const digits = Array.from({ length: digitsFitting(capacity) }, (_, i) => String((i * 7) % 10)).join('');
    for (const text of [digits, 'Mi 4\u00e9'.slice(0, capacity >= 8 ? 5 : 2)]) {
      const symbol = encode(text, { micro: true, columns, rows, exactShape: true, optimal: true });
      assert.ok(symbol.micro);
      assert.equal(await read(imageData(symbol)), text, `${columns} x ${rows}: ${text}`);
    }
  }
});

test('the tool writes a MicroPDF417 PNG that reads as its digits', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'pcd-micro-'));
  try {
    const png = join(dir, 'small.png');
    const made = spawnSync(cliPath(), ['--micro', '-o', png, '12345678901234'], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stderr);
    assert.equal(await read(new Uint8Array(readFileSync(png))), '12345678901234');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('where our modules differ from zint 2.16\'s, both read back to the input', async (t) => {
  const dump = readdirSync(nativeDir, { recursive: true }).find((name) => /(^|\/)micro_zint_dump$/.test(name));
  if (dump === undefined) return t.skip('the native build has no zint 2.16 (tests/micro/micro_zint_dump)');
  const made = spawnSync(join(nativeDir, dump), { encoding: 'utf8', maxBuffer: 64 << 20 });
  assert.equal(made.status, 0, made.stderr);
  const lines = made.stdout.trim().split('\n');
  assert.ok(lines.length >= 3, 'some cases differ');
  for (let i = 0; i < lines.length; i += 3) {
    const [, name, hex] = lines[i].split(' ');
    const input = Buffer.from(hex, 'hex');
    for (const line of [lines[i + 1], lines[i + 2]]) {
      const [who, rows, modules, bits] = line.split(' ');
      const results = await readAll(matrixImage(+rows, +modules, bits));
      assert.equal(results.length, 1, `${name}, ${who}: symbols read`);
      assert.deepEqual(Buffer.from(results[0].bytes), input, `${name}, ${who}`);
    }
  }
});
