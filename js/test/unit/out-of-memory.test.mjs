// Memory running out inside the module comes back as PCD_ERR_MEMORY, both
// where the library's malloc returns NULL and where an allocation throws
// std::bad_alloc, and the module keeps working with nothing kept. The module
// may grow to 2 GiB; its heap cannot hold a 2.14 GB picture beside its other contents.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { PellicordeError, bytesInUse, encode } from 'pellicorde';

test('a picture larger than the module can hold is PCD_ERR_MEMORY', () => {
  const symbol = encode('PDF417');
  const moduleWidth = 10_000;
  const moduleHeight = Math.ceil(2.14e9 / (symbol.moduleColumns * moduleWidth * symbol.rows));
  const before = bytesInUse();
  // Unrotated, the picture's block is one malloc; rotated, the upright copy
  // is a std::vector taken first.
  for (const rotate of [0, 90]) {
    assert.throws(
      () => symbol.toRaster({ moduleWidth, moduleHeight, quiet: 0, rotate }),
      (e) => e instanceof PellicordeError && e.code === 'PCD_ERR_MEMORY' && e.status === 7 && e.message === 'out of memory',
      `rotate ${rotate}`,
    );
    assert.equal(bytesInUse(), before);
  }
  assert.deepEqual(encode('PDF417').codewords, symbol.codewords);
});
