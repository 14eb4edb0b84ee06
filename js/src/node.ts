// Node, as an ES module: the module is read from beside the package's code
// and compiled at import, so encode works at once; init() is there for code
// that runs in browsers too.
import { readFileSync } from 'node:fs';
import { attach, instantiateSync } from './core.js';

attach(instantiateSync(readFileSync(new URL('../pellicorde.wasm', import.meta.url))));

/** Resolves once the module is loaded: at once in Node. */
export async function init(): Promise<void> {}

export * from './core.js';
