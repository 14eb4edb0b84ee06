// The two Node built-ins the Node entry points use, so that building the
// package needs no Node type package.
declare module 'node:fs' {
  export function readFileSync(path: string | URL): Uint8Array<ArrayBuffer>;
}
declare module 'node:path' {
  export function join(...parts: string[]): string;
}
declare const __dirname: string;
