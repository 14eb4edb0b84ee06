// The native side the tests compare with: the reference helper over the C
// interface and the tool, as test/native/build.mjs leaves them.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const jsDir = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const rootDir = dirname(jsDir);
export const nativeDir = process.env.PELLICORDE_NATIVE_BUILD ? resolve(process.env.PELLICORDE_NATIVE_BUILD) : join(rootDir, 'build', 'js-native');
export const referencePath = join(rootDir, 'build', 'js-native', 'pcd_reference');

/** The tool `pellicorde` of the native build. */
export function cliPath() {
  const found = readdirSync(nativeDir, { recursive: true }).find((name) => /(^|\/)cli\/pellicorde$/.test(name));
  if (found === undefined) throw new Error(`no cli/pellicorde under ${nativeDir}; run node test/native/build.mjs`);
  return join(nativeDir, found);
}

const hex = (bytes) => Buffer.from(bytes).toString('hex');
const snake = (name) => name.replace(/[A-Z]/g, (c) => '_' + c.toLowerCase());

// One request line: JavaScript option names become the C names.
function requestLine(what, data, options = {}, draw = {}, drawPrefix = 'r') {
  const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
  const tokens = [`do=${what}`, `data=${hex(bytes)}`];
  for (const [key, value] of Object.entries(options)) {
    const v = typeof value === 'boolean' ? Number(value) : typeof value === 'string' ? hex(new TextEncoder().encode(value)) : value;
    tokens.push(`o.${snake(key)}=${v}`);
  }
  for (const [key, value] of Object.entries(draw)) tokens.push(`${drawPrefix}.${snake(key)}=${typeof value === 'boolean' ? Number(value) : value}`);
  return tokens.join(' ');
}

function parseAnswer(lines) {
  const first = lines[0].split(' ');
  if (first[0] === 'error') return { error: first[1], message: lines[0].slice(first[0].length + first[1].length + 2) };
  if (first[0] === 'raster') return { width: +first[1], height: +first[2], channels: +first[3], pixels: Buffer.from(first[4] ?? '', 'hex') };
  if (first[0] === 'svg') return { svg: Buffer.from(first[1], 'hex').toString('utf8') };
  if (first[0] === 'png') return { png: Buffer.from(first[1], 'hex') };
  const symbols = [];
  for (let i = 1; i < lines.length; i += 3) {
    const [rows, columns, level, moduleColumns, dataCodewords, padCodewords, changed, flags, inputOffset, inputLength] = lines[i].split(' ').slice(1).map(Number);
    symbols.push({
      rows, columns, level, moduleColumns, dataCodewords, padCodewords, changed, flags, inputOffset, inputLength,
      codewords: lines[i + 1].split(' ').slice(1).map(Number),
      matrix: Buffer.from(lines[i + 2].split(' ')[1], 'hex'),
    });
  }
  return { symbols };
}

/**
 * Asks the native helper; each request is [what, data, options, draw,
 * drawPrefix] (what: "encode", "raster", "svg" or "png"; drawPrefix "r",
 * "s" or "p" for their options records; "error" answers are
 * { error: status name, message }).
 */
export function native(requests) {
  if (!existsSync(referencePath)) throw new Error(`${referencePath} is missing; run node test/native/build.mjs`);
  const input = requests.map((r) => requestLine(...r)).join('\n') + '\n';
  const run = spawnSync(referencePath, [], { input, maxBuffer: 1 << 30 });
  if (run.status !== 0) throw new Error(`pcd_reference failed: ${run.stderr}`);
  const answers = [];
  let current = [];
  for (const line of run.stdout.toString('utf8').split('\n')) {
    if (line === 'end') {
      answers.push(parseAnswer(current));
      current = [];
    } else if (line !== '') current.push(line);
  }
  if (answers.length !== requests.length) throw new Error(`pcd_reference answered ${answers.length} of ${requests.length}`);
  return answers;
}
