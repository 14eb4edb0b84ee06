// Builds the package into dist/: the WebAssembly module (emcmake, from the
// repository's CMake project, in build/wasm), the ES module and CommonJS
// entry points with their declarations (tsc), the error classes generated
// from the module's status names first (src/statuses.ts).
//   node tools/build.mjs [--skip-wasm]
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { statusesModule, statusesOf } from './statuses.mjs';

const here = dirname(dirname(fileURLToPath(import.meta.url)));
const root = dirname(here);
const build = join(root, 'build', 'wasm');
const run = (command, args, env = {}) =>
  execFileSync(command, args, { cwd: here, stdio: 'inherit', env: { ...process.env, ...env } });

rmSync(join(here, 'dist'), { recursive: true, force: true });
if (!process.argv.includes('--skip-wasm')) {
  // Debian's emscripten runs its JavaScript tools with acorn from Debian's
  // node modules, which another Node installation does not look in.
  const env = { NODE_PATH: ['/usr/share/nodejs', process.env.NODE_PATH].filter(Boolean).join(':') };
  run('emcmake', ['cmake', '-S', root, '-B', build, '-DCMAKE_BUILD_TYPE=Release', '-DPELLICORDE_WERROR=ON'], env);
  run('cmake', ['--build', build, '--target', 'pellicorde_wasm', '-j', process.env.PELLICORDE_JOBS ?? '4'], env);
}
mkdirSync(join(here, 'dist'), { recursive: true });
copyFileSync(join(build, 'pellicorde.wasm'), join(here, 'dist', 'pellicorde.wasm'));
copyFileSync(join(root, 'LICENSE'), join(here, 'dist', 'LICENSE'));
writeFileSync(join(here, 'src', 'statuses.ts'), statusesModule(statusesOf(readFileSync(join(build, 'pellicorde.wasm')))));
const tsc = join(here, 'node_modules', 'typescript', 'bin', 'tsc');
run(process.execPath, [tsc, '-p', 'tsconfig.json']);
run(process.execPath, [tsc, '-p', 'tsconfig.cjs.json']);
writeFileSync(join(here, 'dist', 'cjs', 'package.json'), '{ "type": "commonjs" }\n');
