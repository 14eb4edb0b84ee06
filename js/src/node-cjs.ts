// Node, as a CommonJS module: as node.ts, the module found through __dirname.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { attach, instantiateSync } from './core.js';

attach(instantiateSync(readFileSync(join(__dirname, '..', 'pellicorde.wasm'))));

/** Resolves once the module is loaded: at once in Node. */
export async function init(): Promise<void> {}

export * from './core.js';
