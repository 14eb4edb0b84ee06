// MicroPDF417 read back by zxing-wasm: every one of the 34 sizes, drawn by
// the package, and the tool's PNG of the README's example.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { encode } from 'pellicorde';
import { readBarcodes, prepareZXingModule } from 'zxing-wasm/reader';
import { cliPath } from '../support/native.mjs';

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

async function read(image) {
  const results = await readBarcodes(image, { formats: ['MicroPDF417'], tryHarder: true });
  return results.length === 1 ? results[0].text : `${results.length} symbols read`;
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
