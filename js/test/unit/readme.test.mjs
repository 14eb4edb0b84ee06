// The READMEs' examples run as written: the package's first prints the
// tool's matrix of "Hello, PDF417!", its second the error its comment
// shows; the main README's prints the native symbol's shape and SVG size.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { readmeBlocks } from '../support/readme.mjs';
import { cliPath, jsDir, native, rootDir } from '../support/native.mjs';

// Inside the package's folder, so that 'pellicorde' resolves to it.
const scratch = join(jsDir, 'test-results', 'readme');
mkdirSync(scratch, { recursive: true });

function runModule(name, code) {
  const file = join(scratch, name);
  writeFileSync(file, code);
  return execFileSync(process.execPath, [file], { encoding: 'utf8' });
}

test('the example prints what pellicorde --format matrix prints', () => {
  const [example] = readmeBlocks();
  assert.ok(example.split('\n').filter(Boolean).length <= 10, 'the example is at most 10 lines');
  const expected = execFileSync(cliPath(), ['--format', 'matrix', 'Hello, PDF417!'], { encoding: 'utf8' });
  assert.match(expected, /^[01]+\n/);
  assert.equal(runModule('example.mjs', example), expected);
});

test('the error example prints what its comment says', () => {
  const block = readmeBlocks()[1];
  const [code, comment] = block.split('\n// ');
  assert.equal(runModule('errors.mjs', `import { TooLongError, encode } from 'pellicorde';\n${code}`), comment);
});

test("the main README's example prints the native symbol's shape and SVG length", () => {
  const [block] = readmeBlocks(join(rootDir, 'README.md'));
  const [encoded, svg] = native([
    ['encode', 'Hello, PDF417!', { compact: true }],
    ['svg', 'Hello, PDF417!', { compact: true }, { moduleWidth: 3 }, 's'],
  ]);
  const { rows, columns } = encoded.symbols[0];
  assert.equal(runModule('main-readme.mjs', block), `${rows} ${columns} ${svg.svg.length}\n`);
});
