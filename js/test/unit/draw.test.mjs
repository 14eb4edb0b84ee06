// Drawings against the native renderers: the raster's pixels and the SVG
// document for the same symbol and options, and invert against the C
// interface's inverted symbol.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { encode, encodeMacro } from 'pellicorde';
import { drawCases } from '../support/cases.mjs';
import { native } from '../support/native.mjs';
import { readPng } from '../support/png.mjs';

const inputs = [['PDF417', {}], ['Crème brûlée 1234567890', { compact: true, utf8: true }]];

// The package's drawing options in the C interface's terms.
function cOptions({ dark, light, rotate, invert, ...rest }) {
  const c = { ...rest };
  const colour = (v) => (typeof v === 'number' ? v : parseInt(v.replace('#', ''), 16));
  if (dark !== undefined) c.dark = colour(dark);
  if (light !== undefined) c.light = colour(light);
  if (rotate !== undefined) c.rotation = rotate;
  return c;
}

function sameRaster(actual, expected, name) {
  assert.deepEqual([actual.width, actual.height, actual.channels], [expected.width, expected.height, expected.channels], name);
  assert.ok(Buffer.from(actual.pixels).equals(expected.pixels), `${name}: pixels`);
}

test('toRaster gives the native raster, grey and RGB', () => {
  const requests = [];
  for (const [data, options] of inputs)
    for (const [, draw] of drawCases) for (const rgb of [false, true]) requests.push(['raster', data, options, { ...cOptions(draw), rgb }]);
  const expected = native(requests);
  let i = 0;
  for (const [data, options] of inputs)
    for (const [name, draw] of drawCases)
      for (const rgb of [false, true]) sameRaster(encode(data, options).toRaster({ ...draw, rgb }), expected[i++], `${data} ${name} rgb ${rgb}`);
});

test('toSVG gives the native document', () => {
  const cases = [...drawCases, ['millimetres', { widthMm: 40.5, heightMm: 12.25 }]];
  const expected = native(cases.map(([, draw]) => ['svg', 'PDF417', {}, cOptions(draw), 's']));
  cases.forEach(([name, draw], i) => assert.equal(encode('PDF417').toSVG(draw), expected[i].svg, name));
});

test('invert draws the negative, as the C interface draws its inverted symbol', () => {
  for (const [name, draw] of drawCases) {
    const c = cOptions(draw);
    const [raster, svg, swapped] = native([
      ['raster', 'PDF417', { invert: true }, c],
      ['svg', 'PDF417', { invert: true }, c, 's'],
      ['raster', 'PDF417', {}, { ...c, dark: c.light ?? 0xffffff, light: c.dark ?? 0 }],
    ]);
    const symbol = encode('PDF417');
    sameRaster(symbol.toRaster({ ...draw, invert: true }), raster, `invert ${name}`);
    sameRaster(symbol.toRaster({ ...draw, invert: true }), swapped, `colours swapped ${name}`);
    assert.equal(symbol.toSVG({ ...draw, invert: true }), svg.svg, `invert svg ${name}`);
  }
});

test('every symbol of a Macro sequence draws as natively', () => {
  const symbols = encodeMacro('Macro PDF417 '.repeat(40), { columns: 3 });
  assert.ok(symbols.length > 1);
  const expected = native([['encode', 'Macro PDF417 '.repeat(40), { columns: 3, macro: true }]])[0].symbols;
  // The native helper draws first symbols only; the rest are checked
  // through their matrices, which every drawing is made from.
  symbols.forEach((symbol, k) => assert.ok(Buffer.from(symbol.matrix).equals(expected[k].matrix)));
  sameRaster(symbols[0].toRaster(), native([['raster', 'Macro PDF417 '.repeat(40), { columns: 3, macro: true }, {}]])[0], 'first');
});

test('toPNG is the native file, and decodes to the raster of the same options', () => {
  const cases = [...drawCases, ['invert', { invert: true }], ['resolution', { dpiX: 300, dpiY: 600, rotate: 90 }]];
  const expected = native(cases.map(([, draw]) => ['png', 'Crème brûlée 1234567890', { compact: true, invert: draw.invert === true }, cOptions(draw), 'p']));
  const symbol = encode('Crème brûlée 1234567890', { compact: true });
  cases.forEach(([name, draw], i) => {
    const png = symbol.toPNG(draw);
    assert.ok(Buffer.from(png).equals(expected[i].png), `${name}: the native file`);
    const file = readPng(png);
    const { dpiX, dpiY, ...plain } = draw;
    const blackAndWhite = ['#000000', '#ffffff', 0, 0xffffff, undefined].includes(plain.dark) && ['#000000', '#ffffff', 0, 0xffffff, undefined].includes(plain.light);
    assert.equal(file.depth, blackAndWhite ? 1 : 8, name);
    const raster = symbol.toRaster({ ...plain, rgb: !blackAndWhite });
    assert.deepEqual([file.width, file.height, file.channels], [raster.width, raster.height, raster.channels], name);
    assert.ok(file.pixels.equals(Buffer.from(raster.pixels)), `${name}: pixels`);
    if (dpiX) assert.deepEqual(file.pixelsPerMetre, [Math.round(dpiY / 0.0254), Math.round(dpiX / 0.0254)], 'a quarter turn swaps the resolution');
  });
});
