// The code blocks of js/README.md, which the tests run and compile.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { jsDir } from './native.mjs';

/** The README's ```js blocks, in order. */
export function readmeBlocks() {
  const text = readFileSync(join(jsDir, 'README.md'), 'utf8');
  return [...text.matchAll(/```js\n([\s\S]*?)```/g)].map((m) => m[1]);
}
