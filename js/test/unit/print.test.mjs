// The print formats from JavaScript: ZPL and ESC/POS read back by the
// test's own parsers against toRaster, the PDF's MediaBox and the EPS
// boxes against the picture's size in points, dotsForMm against exact
// integer rounding.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { encode, dotsForMm } from 'pellicorde';

const draws = [{ moduleWidth: 2, moduleHeight: 7 }, { moduleWidth: 3, moduleHeight: 9, quiet: 1, rotate: 90, invert: true }];

function darkDots(raster) {
  return Array.from(raster.pixels, (v) => (v < 128 ? 1 : 0));
}

function unpack(bits, rowBytes, rows, width) {
  const out = [];
  for (let y = 0; y < rows; ++y) for (let x = 0; x < width; ++x) out.push((bits[y * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1);
  return out;
}

function parseZpl(bytes) {
  const text = Buffer.from(bytes).toString('latin1');
  const m = /^\^XA\n\^FO(\d+),(\d+)\^GFA,(\d+),(\d+),(\d+),([0-9A-F]*)\^FS\n\^XZ\n$/.exec(text);
  assert.ok(m, text.slice(0, 60));
  const [total, data, rowBytes] = [m[3], m[4], m[5]].map(Number);
  assert.ok(total === data && total * 2 === m[6].length && total % rowBytes === 0);
  return { origin: [Number(m[1]), Number(m[2])], rowBytes, bits: Buffer.from(m[6], 'hex') };
}

function parseEscPos(bytes) {
  const bands = [];
  let rowBytes = 0, rows = 0;
  for (let at = 0; at < bytes.length; ) {
    assert.deepEqual([...bytes.subarray(at, at + 4)], [0x1d, 0x76, 0x30, 0], `GS v 0 at ${at}`);
    const x = bytes[at + 4] | (bytes[at + 5] << 8), y = bytes[at + 6] | (bytes[at + 7] << 8);
    assert.ok(y >= 1 && y <= 2303 && (rowBytes === 0 || rowBytes === x));
    rowBytes = x;
    bands.push(bytes.subarray(at + 8, at + 8 + x * y));
    rows += y;
    at += 8 + x * y;
  }
  return { rowBytes, rows, bits: Buffer.concat(bands) };
}

test('toZPL and toESCPOS hold the raster dot for dot', () => {
  const symbol = encode('ACME 123');
  for (const draw of draws) {
    const raster = symbol.toRaster(draw);
    const zpl = parseZpl(symbol.toZPL({ ...draw, originX: 12, originY: 3 }));
    assert.deepEqual(zpl.origin, [12, 3]);
    assert.deepEqual(unpack(zpl.bits, zpl.rowBytes, raster.height, raster.width), darkDots(raster));
    const escpos = parseEscPos(symbol.toESCPOS(draw));
    assert.equal(escpos.rows, raster.height);
    assert.deepEqual(unpack(escpos.bits, escpos.rowBytes, raster.height, raster.width), darkDots(raster));
  }
  assert.throws(() => symbol.toZPL({ dark: 0xff0000 }), /dark and light do not apply/);
  assert.throws(() => symbol.toESCPOS({ maxWidth: 100 }), (e) => e.code === 'PCD_ERR_IMAGE_SIZE' && /dots wide/.test(e.message));
});

test('toPDF and toEPS are the picture at its size in points', () => {
  const symbol = encode('ACME 123');
  const raster = symbol.toRaster({ moduleWidth: 3, moduleHeight: 9 });
  const [w, h] = [(raster.width * 72) / 300, (raster.height * 72) / 300];
  const pdf = Buffer.from(symbol.toPDF({ moduleWidth: 3, moduleHeight: 9, dpiX: 300, dpiY: 300 })).toString('latin1');
  assert.ok(pdf.startsWith('%PDF-1.4\n') && pdf.endsWith('%%EOF\n'));
  const box = /\/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]/.exec(pdf).slice(1).map(Number);
  assert.ok(Math.abs(box[0] - w) < 0.01 && Math.abs(box[1] - h) < 0.01, `${box} vs ${w} ${h}`);
  const eps = Buffer.from(symbol.toEPS({ moduleWidth: 3, moduleHeight: 9, dpiX: 300, dpiY: 300 })).toString('latin1');
  assert.match(eps, new RegExp(`%%BoundingBox: 0 0 ${Math.ceil(w)} ${Math.ceil(h)}\n`));
  const hi = /%%HiResBoundingBox: 0 0 ([\d.]+) ([\d.]+)/.exec(eps).slice(1).map(Number);
  assert.ok(Math.abs(hi[0] - w) < 0.01 && Math.abs(hi[1] - h) < 0.01);
});

test('dotsForMm rounds halves up, 0 below half a dot', () => {
  for (const dpi of [203, 300, 600])
    for (let x = 17; x <= 50; ++x) assert.equal(dotsForMm(x / 100, dpi), Math.floor((2 * x * dpi + 2540) / 5080), `${x} at ${dpi}`);
  assert.equal(dotsForMm(0.05, 203), 0);
  assert.equal(dotsForMm(0, 203), -1);
});
