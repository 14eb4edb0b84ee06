// encode and encodeMacro against the native C interface for the same input
// and options: shape, codewords, module matrix, flags.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { encode, encodeMacro } from 'pellicorde';
import { encodeCases, macroCases } from '../support/cases.mjs';
import { native } from '../support/native.mjs';

function sameSymbol(actual, expected, name) {
  const changedBits = (c) => (c.level ? 1 : 0) | (c.rows ? 2 : 0) | (c.columns ? 4 : 0) | (c.rowsIgnored ? 8 : 0);
  assert.deepEqual(
    [actual.rows, actual.columns, actual.level, actual.moduleColumns, actual.dataCodewords, actual.padCodewords, changedBits(actual.changed), actual.compact, actual.inputOffset, actual.inputLength],
    [expected.rows, expected.columns, expected.level, expected.moduleColumns, expected.dataCodewords, expected.padCodewords, expected.changed, (expected.flags & 2) !== 0, expected.inputOffset, expected.inputLength],
    `${name}: shape`,
  );
  assert.deepEqual([...actual.codewords], expected.codewords, `${name}: codewords`);
  assert.deepEqual(Buffer.from(actual.matrix), expected.matrix, `${name}: matrix`);
}

test('encode gives the native symbol for every case', () => {
  const expected = native(encodeCases.map(([, data, options]) => ['encode', data, options]));
  // All made before any is compared: small symbols share pooled buffers,
  // and none may see another's bytes.
  const symbols = encodeCases.map(([, data, options]) => encode(data, options));
  encodeCases.forEach(([name], i) => {
    assert.ok(expected[i].symbols, `${name}: native refused it: ${expected[i].message}`);
    assert.equal(expected[i].symbols.length, 1);
    sameSymbol(symbols[i], expected[i].symbols[0], name);
  });
});

test('encodeMacro gives the native sequence', () => {
  const expected = native(macroCases.map(([, data, options]) => ['encode', data, { ...options, macro: true }]));
  macroCases.forEach(([name, data, options], i) => {
    const symbols = encodeMacro(data, options);
    assert.equal(symbols.length, expected[i].symbols.length, `${name}: symbol count`);
    symbols.forEach((symbol, k) => sameSymbol(symbol, expected[i].symbols[k], `${name} #${k + 1}`));
  });
  assert.ok(expected[0].symbols.length > 1, 'the first case spreads over several symbols');
});

test('module() reads the matrix, and refuses positions outside it', () => {
  const symbol = encode('PDF417', { compact: true });
  const expected = native([['encode', 'PDF417', { compact: true }]])[0].symbols[0];
  for (let row = 0; row < symbol.rows; ++row)
    for (let column = 0; column < symbol.moduleColumns; ++column)
      assert.equal(symbol.module(row, column), (expected.matrix[row * symbol.rowBytes + (column >> 3)] >> (7 - (column & 7))) & 1);
  for (const [row, column] of [[-1, 0], [symbol.rows, 0], [0, symbol.moduleColumns], [0, 1.5]])
    assert.throws(() => symbol.module(row, column), RangeError);
});

test('a string is its UTF-8 bytes, a Uint8Array its bytes as given', () => {
  const fromString = encode('Crème');
  const fromBytes = encode(new TextEncoder().encode('Crème'));
  assert.deepEqual(fromString.codewords, fromBytes.codewords);
  assert.notDeepEqual([...encode(Uint8Array.of(0x43, 0xe8)).codewords], [...fromString.codewords]);
});
