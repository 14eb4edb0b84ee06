// The code blocks of js/README.md, which the tests run and compile.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { jsDir } from './native.mjs';

/** The ```js blocks of js/README.md (or of the file named), in order. */
export function readmeBlocks(file = join(jsDir, 'README.md')) {
  const text = readFileSync(file, 'utf8');
  return [...text.matchAll(/```js\n([\s\S]*?)```/g)].map((m) => m[1]);
}
