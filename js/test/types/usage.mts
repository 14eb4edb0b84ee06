// Typed uses of the package that must compile under tsc --strict.
import { PellicordeError, TooLongError, drawToCanvas, encode, encodeMacro, init, type DrawOptions, type EncodeOptions, type Pdf417Symbol } from 'pellicorde';

await init();
const options: EncodeOptions = { columns: 4, level: 5, compact: true, eci: 26, utf8: true, optimal: true };
const symbol: Pdf417Symbol = encode(new TextEncoder().encode('typed'), options);
const dark: 0 | 1 = symbol.module(0, 0);
const codewords: Int32Array = symbol.codewords;
const matrix: Uint8Array = symbol.matrix;
const draw: DrawOptions = { moduleWidth: 3, dark: '#003366', light: 0xffffff, invert: true, rotate: 270 };
const svg: string = symbol.toSVG({ ...draw, widthMm: 40, heightMm: 10 });
const pixels: Uint8Array = symbol.toRaster({ rgb: true }).pixels;
const sequence: Pdf417Symbol[] = encodeMacro('a long text', { rows: 10, macroId: '004711', macroName: 'a.txt' });
declare const canvas: HTMLCanvasElement;
drawToCanvas(canvas, sequence[0], draw);
try {
  encode('x'.repeat(6000));
} catch (e) {
  if (e instanceof TooLongError) console.log(e.name === "TooLongError", e.status);
  else if (e instanceof PellicordeError) console.log(e.code.startsWith('PCD_ERR_'), e.status, e.message);
}
console.log(dark, codewords.length, matrix.length, svg.length, pixels.length, symbol.changed.rowsIgnored);
