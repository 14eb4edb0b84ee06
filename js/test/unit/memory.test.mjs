// Every call frees what it took: the heap's bytes in use are back at their
// value after each of 100,000 calls, and the module's memory stops growing
// after the first thousand.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bytesInUse, encode, encodeMacro, memorySize } from 'pellicorde';
import { workloads } from '../support/workloads.mjs';

const [w1, w2, w3] = workloads();
// Calls of every kind, failures included, taken in turn.
const calls = [
  () => encode(w1.bytes),
  () => encode(w2.bytes, { compact: true, optimal: true }),
  () => encode('Crème brûlée', { utf8: true, eci: 26, readerInit: true }),
  () => encode(w1.bytes).toSVG({ rotate: 90, dark: '#123456' }),
  () => encode(w1.bytes).toRaster({ invert: true, rgb: true }),
  () => encode(w2.bytes).toPNG({ dpiX: 300, dpiY: 300, dark: '#102030' }),
  () => assert.throws(() => encode(w1.bytes).toPNG({ dpiX: 300 })),
  () => encodeMacro(w3.bytes, { columns: 12, macroId: '123', macroName: 'w3' }),
  () => assert.throws(() => encode('x'.repeat(5421))),
  () => assert.throws(() => encodeMacro('x', { macroName: 'n', macroId: '1' })),
  () => assert.throws(() => encode(w1.bytes).toSVG({ widthMm: 1 })),
];

test('100,000 calls leave the heap and the memory as they found them', () => {
  let memoryAfterWarmUp = 0;
  for (let i = 0; i < 100_000; ++i) {
    const before = bytesInUse();
    calls[i % calls.length]();
    const after = bytesInUse();
    if (after !== before) assert.fail(`call ${i} (kind ${i % calls.length}) kept ${after - before} bytes`);
    if (i === 999) memoryAfterWarmUp = memorySize();
  }
  assert.ok(memoryAfterWarmUp > 0);
  assert.equal(memorySize(), memoryAfterWarmUp);
});
