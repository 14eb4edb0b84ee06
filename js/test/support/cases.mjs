// The inputs and options the tests run through both the package and the
// native C interface.
import { workloads } from './workloads.mjs';

const allBytes = Uint8Array.from({ length: 256 }, (_, i) => i);
const text = 'Invoice 12345678901234567890 paid, 3 items';

/** [name, data, options] of encode(). */
export const encodeCases = [
  ...workloads().map((w) => [w.id, w.bytes, w.options]),
  ['bytes 0-255', allBytes, {}],
  ...Array.from({ length: 256 }, (_, b) => [`byte ${b}`, Uint8Array.of(b), {}]),
  ['string as UTF-8', 'Crème brûlée', {}],
  ['empty', '', {}],
  ['columns', text, { columns: 7 }],
  ['rows', text, { rows: 20 }],
  ['columns win over rows', text, { columns: 3, rows: 30 }],
  ['exact shape', text, { columns: 5, rows: 20, exactShape: true }],
  ['level 0', text, { level: 0 }],
  ['level 8', text, { level: 8 }],
  ['wishes clamped', text, { columns: 99, level: 12 }],
  ['aspect', text, { aspect: 3 }],
  ['compact', text, { compact: true }],
  ['reader init', text, { readerInit: true }],
  ...[0, 3, 899, 900, 810899, 810900, 811799].map((eci) => [`eci ${eci}`, text, { eci }]),
  ['utf8 ascii', text, { utf8: true }],
  ['utf8 accents', 'Crème brûlée', { utf8: true }],
  ['utf8 with eci 26', 'Crème', { utf8: true, eci: 26 }],
  ['optimal', text, { optimal: true }],
  ['optimal bytes', allBytes, { optimal: true }],
  ['all variants', 'Crème 1234567890123 brûlée', { compact: true, readerInit: true, utf8: true, optimal: true, verify: true, columns: 4, level: 3 }],
  ['compact eci optimal', allBytes, { compact: true, eci: 3, optimal: true }],
  ['verify', text, { verify: true, compact: true, readerInit: true }],
  ['micro', '12345678901234', { micro: true }],
  ['charset ISO-8859-15', '€ 123,45', { charset: 'ISO-8859-15' }],
  ['charset auto', 'Грузовая накладная 42', { charset: 'auto', verify: true }],
  ['micro exact size optimal', text, { micro: true, columns: 4, rows: 20, exactShape: true, optimal: true }],
];

const longText = workloads().find((w) => w.id === 'W3').bytes;

/** [name, data, options] of encodeMacro(). */
export const macroCases = [
  ['W3 in 5 columns', longText, { columns: 5 }],
  ['W3 in 4 rows', longText, { rows: 4 }],
  ['one symbol', 'short', {}],
  ['file id and name', longText, { columns: 8, macroId: '004711', macroName: 'report.txt' }],
  ['verify', longText, { columns: 5, verify: true, macroName: 'verified.txt' }],
  ['optional fields', longText, { columns: 6, macroTimestamp: 1798761600, macroSender: 'ACME', macroAddressee: 'Tax Office', macroFileSize: 'auto', macroChecksum: 'auto', verify: true }],
  ['one segment', 'piece of a sequence', { macroId: '004711', macroIndex: 1, macroCount: 3, macroFileSize: 99, macroChecksum: 7 }],
  ['utf8 optimal compact', 'Crème brûlée '.repeat(60), { columns: 6, utf8: true, optimal: true, compact: true, readerInit: true, verify: true }],
];

/** [name, data, options, native error] the library refuses. */
export const refusedCases = [
  ['too long', 'x'.repeat(5421), {}],
  ['too many digits', '1'.repeat(2711), {}],
  ['eci above range', 'x', { eci: 811800 }],
  ['utf8 with another eci', 'x', { utf8: true, eci: 3 }],
  ['exact shape without rows', 'x', { columns: 3, exactShape: true }],
  ['not UTF-8', Uint8Array.of(0x43, 0xff), { utf8: true }],
  ['micro with a level', 'x', { micro: true, level: 2 }],
  ['charset lacks a character', '€', { charset: 'ISO-8859-1' }],
];

export const refusedMacroCases = [
  ['macro id not a multiple of 3', 'x', { macroId: '1234' }],
  ['macro id triplet above 899', 'x', { macroId: '900' }],
  ['empty macro name', 'x', { macroName: '' }],
  ['too small a shape', longText, { columns: 1, level: 8 }],
  ['above 1 MiB', new Uint8Array((1 << 20) + 1), {}],
];

/** Drawing options, [name, options] in the package's names. */
export const drawCases = [
  ['defaults', {}],
  ['module 3 x 9, quiet 0', { moduleWidth: 3, moduleHeight: 9, quiet: 0 }],
  ['colours', { dark: '#003366', light: 'ffeecc' }],
  ...[90, 180, 270].map((rotate) => [`rotate ${rotate}`, { rotate, quiet: 1 }]),
];
