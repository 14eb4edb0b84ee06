// Browsers and bundlers: init() fetches the module from beside this file
// (same origin), or takes its bytes or another URL; encode works once it
// has resolved.
import { attach, instantiate } from './core.js';

let loading: Promise<void> | undefined;

/** Loads the module once; later calls return the same promise. */
export function init(source?: URL | string | BufferSource): Promise<void> {
  loading ??= (async () => {
    const bytes =
      source === undefined || typeof source === 'string' || source instanceof URL
        ? await (await fetch(source ?? new URL('../pellicorde.wasm', import.meta.url))).arrayBuffer()
        : source;
    attach(await instantiate(bytes));
  })();
  return loading;
}

export * from './core.js';
