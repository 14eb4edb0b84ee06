// The declarations: the README example and a typed use compile under
// tsc --strict, and each wrongly typed use in wrong.mts fails to compile.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { jsDir } from '../support/native.mjs';
import { readmeBlocks } from '../support/readme.mjs';

const tsc = join(jsDir, 'node_modules', 'typescript', 'bin', 'tsc');
const types = join(jsDir, 'test', 'types');
const scratch = join(jsDir, 'test-results', 'types');

const compile = (args) => spawnSync(process.execPath, [tsc, ...args], { cwd: types, encoding: 'utf8' });

test('the README example and the typed uses compile, the wrong uses do not', () => {
  mkdirSync(scratch, { recursive: true });
  writeFileSync(join(scratch, 'readme-example.mts'), readmeBlocks()[0]);
  const good = compile(['-p', 'tsconfig.json']);
  assert.equal(good.status, 0, good.stdout + good.stderr);

  // Without the directives, every one of those lines is an error.
  const wrong = readFileSync(join(types, 'wrong.mts'), 'utf8');
  const expected = wrong.split('\n').filter((line) => line.startsWith('// @ts-expect-error')).length;
  writeFileSync(join(scratch, 'wrong-bare.mts'), wrong.replace(/^\/\/ @ts-expect-error.*\n/gm, ''));
  writeFileSync(join(scratch, 'tsconfig.json'), JSON.stringify({ extends: '../../test/types/tsconfig.json', files: ['wrong-bare.mts'] }));
  const bad = compile(['-p', join(scratch, 'tsconfig.json')]);
  assert.notEqual(bad.status, 0);
  const errors = bad.stdout.split('\n').filter((line) => /wrong-bare\.mts\(\d+,\d+\): error TS/.test(line));
  assert.equal(new Set(errors.map((line) => line.match(/\((\d+),/)[1])).size, expected, bad.stdout);
});
