// Refusals: the library's status and message as the native C interface gives
// them, each status's class, and the binding's own checks of JavaScript values.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';
import * as esm from 'pellicorde';
import { PellicordeError, encode, encodeMacro } from 'pellicorde';
import { refusedCases, refusedMacroCases } from '../support/cases.mjs';
import { native, rootDir } from '../support/native.mjs';

const cjs = createRequire(import.meta.url)('pellicorde');
// The native helper gives status names with '_' for spaces ("too_long").
const code = (name) => 'PCD_ERR_' + name.toUpperCase();
// The class of a status name (too_long -> TooLongError), as the Python package names it.
const className = (name) => name.split('_').map((w) => w[0].toUpperCase() + w.slice(1)).join('') + 'Error';

// PCD_ERR_* = value of pcd.h's status enum.
function headerStatuses() {
  const header = readFileSync(join(rootDir, 'include', 'pellicorde', 'pcd.h'), 'utf8');
  const statusEnum = header.match(/typedef enum[^{]*\{([^}]*)\}\s*pcd_status\s*;/)[1];
  return [...statusEnum.matchAll(/\b(PCD_ERR_\w+)\s*=\s*(\d+)/g)].map(([, id, value]) => ({ id, status: +value }));
}

test('every status of pcd.h has its class, in the ES module and in CommonJS', () => {
  const statuses = headerStatuses();
  assert.ok(statuses.length >= 11, 'the statuses of pcd.h were found');
  for (const { id, status } of statuses) {
    // PCD_ERR_IMAGE_SIZE -> ImageSizeError: from the identifier, not from the module.
    const name = className(id.slice('PCD_ERR_'.length).toLowerCase());
    for (const [entry, api] of [['ESM', esm], ['CJS', cjs]]) {
      const cls = api[name];
      assert.equal(typeof cls, 'function', `${entry} exports ${name} for ${id}`);
      const e = new cls('a message');
      assert.ok(e instanceof api.PellicordeError && e instanceof Error, `${entry} ${name}`);
      assert.deepEqual([e.name, e.code, e.status, e.message], [name, id, status, 'a message'], `${entry} ${name}`);
    }
  }
  assert.notEqual(esm.TooLongError, cjs.TooLongError, 'the two entry points are separate builds');
});

function refusedAsNatively(cases, call, macro) {
  const expected = native(cases.map(([, data, options]) => ['encode', data, macro ? { ...options, macro: true } : options]));
  cases.forEach(([name, data, options], i) => {
    assert.ok(expected[i].error, `${name}: the native library accepts it`);
    assert.throws(() => call(data, options), (e) => {
      assert.ok(e instanceof PellicordeError && e instanceof Error, name);
      assert.ok(e instanceof esm[className(expected[i].error)], `${name}: ${e.name}`);
      assert.equal(e.name, className(expected[i].error), name);
      assert.equal(e.code, code(expected[i].error), name);
      assert.equal(e.message, expected[i].message, name);
      return true;
    });
  });
}

test('encode refuses what the library refuses, with its status and message', () => {
  refusedAsNatively(refusedCases, encode, false);
});

test('encodeMacro refuses what the library refuses', () => {
  refusedAsNatively(refusedMacroCases, encodeMacro, true);
});

test('options the binding refuses name the option', () => {
  const cases = [
    [{ colums: 3 }, /unknown encoding option "colums"; known: .*columns/],
    [{ columns: '3' }, /columns must be an integer, not "3"/],
    [{ columns: 2.5 }, /columns must be an integer, not 2.5/],
    [{ compact: 1 }, /compact must be true or false, not 1/],
    [{ aspect: 'wide' }, /aspect must be a number/],
    [{ macro: true }, /use encodeMacro/],
    [{ macroId: '004711' }, /options of encodeMacro/],
    [{ invert: true }, /invert is a drawing option/],
  ];
  for (const [options, message] of cases)
    assert.throws(() => encode('x', options), (e) => e instanceof esm.OptionError && e.code === 'PCD_ERR_OPTION' && message.test(e.message), JSON.stringify(options));
  assert.throws(() => encodeMacro('x', { macroName: 'a\0b' }), /macroName "a\\u0000b" holds a zero character/);
  assert.throws(() => encodeMacro('x', { macro: false }), /leave macro out/);
});

test('data must be a string or a Uint8Array', () => {
  for (const data of [42, null, [1, 2], new Uint16Array(2)]) assert.throws(() => encode(data), TypeError);
});

test('drawing options are checked by the library and the binding', () => {
  const symbol = encode('PDF417');
  const cases = [
    [{ moduleWidth: 0 }, 'PCD_ERR_OPTION', /module size 0 x 6 is below 1 x 1/],
    [{ quiet: -1 }, 'PCD_ERR_OPTION', /quiet zone -1/],
    [{ rotate: 45 }, 'PCD_ERR_OPTION', /rotation 45 is not 0, 90, 180 or 270/],
    [{ dark: 'red' }, 'PCD_ERR_OPTION', /dark must be 0xRRGGBB or "#RRGGBB", not "red"/],
    [{ light: 0x1000000 }, 'PCD_ERR_OPTION', /light must be 0xRRGGBB/],
    [{ invert: 'yes' }, 'PCD_ERR_OPTION', /invert must be true or false/],
    [{ widthMm: 10 }, 'PCD_ERR_OPTION', /unknown drawing option "widthMm"/],
    [{ moduleWidth: 20000 }, 'PCD_ERR_IMAGE_SIZE', /is too large; each side may be at most 1000000/],
  ];
  for (const [options, errorCode, message] of cases)
    assert.throws(() => symbol.toRaster(options), (e) => e.code === errorCode && message.test(e.message), JSON.stringify(options));
  assert.throws(() => symbol.toPNG({ dpiX: 300 }), (e) => e.code === 'PCD_ERR_OPTION' && /dpi/.test(e.message));
  assert.throws(() => symbol.toPNG({ rgb: true }), /unknown drawing option "rgb"/);
  assert.throws(() => symbol.toSVG({ widthMm: 10 }), (e) => e.code === 'PCD_ERR_OPTION' && /physical size 10.000000 x 0.000000 mm/.test(e.message));
});
