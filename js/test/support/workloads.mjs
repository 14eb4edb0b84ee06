// The workloads W1 to W6 of the benchmarks (bench/workloads/ of the
// repository), which the tests and js/bench share.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const dir = join(resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..'), 'bench', 'workloads');

/** W1 to W6: { id, title, bytes, options } from bench/workloads. */
export function workloads() {
  return readFileSync(join(dir, 'workloads.txt'), 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '' && !line.startsWith('#'))
    .map((line) => {
      const [id, , columns, level, ...title] = line.trim().split(/\s+/);
      const options = {};
      if (+columns !== 0) options.columns = +columns;
      if (+level !== -1) options.level = +level;
      return { id, title: title.join(' '), bytes: new Uint8Array(readFileSync(join(dir, `${id}.bin`))), options };
    });
}
