// Builds what the tests compare with: the native library and tool (CMake, in
// build/js-native, or the build folder PELLICORDE_NATIVE_BUILD names) and
// the reference helper over its C interface, build/js-native/pcd_reference.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const js = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const root = dirname(js);
const out = join(root, 'build', 'js-native');
const native = process.env.PELLICORDE_NATIVE_BUILD ? resolve(process.env.PELLICORDE_NATIVE_BUILD) : out;
const run = (command, args) => execFileSync(command, args, { stdio: 'inherit' });

if (!process.env.PELLICORDE_NATIVE_BUILD) {
  run('cmake', ['-S', root, '-B', native, '-DCMAKE_BUILD_TYPE=Release', '-DPELLICORDE_WERROR=ON', '-DPELLICORDE_TESTS=OFF']);
}
run('cmake', ['--build', native, '--target', 'pellicorde', 'pellicorde_cli', '-j', process.env.PELLICORDE_JOBS ?? '4']);
// The folder of libpellicorde.so, wherever the project's CMake puts it.
const library = readdirSync(native, { recursive: true }).find((name) => /(^|\/)libpellicorde\.so$/.test(name));
if (library === undefined) throw new Error(`no libpellicorde.so under ${native}`);
const libraryDir = dirname(join(native, library));
mkdirSync(out, { recursive: true });
run('cc', [
  '-std=c99', '-O2', '-Wall', '-Wextra', '-Werror',
  `-I${join(root, 'include')}`, `-I${join(js, 'wasm')}`,
  join(js, 'test', 'native', 'reference.c'), join(js, 'wasm', 'glue.c'),
  `-L${libraryDir}`, '-lpellicorde', `-Wl,-rpath,${libraryDir}`,
  '-o', join(out, 'pcd_reference'),
]);
