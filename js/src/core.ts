// The package's API over the C interface of pcd.h: encode and encodeMacro,
// the symbol with its matrix, codewords and drawings, the errors. Every call
// into the module frees what it allocated before it returns.
import { PCD_ERR_OPTION, PellicordeError, statusError } from './errors.js';
import { Kind, Wasm, type Field, instantiate, instantiateSync } from './wasm.js';

export * from './errors.js';

/** Bytes to encode: a string is encoded as UTF-8, a Uint8Array is taken as given. */
export type Data = string | Uint8Array;

/** Options of one symbol: the fields of pcd_options under camelCase names. */
export interface EncodeOptions {
  /** Data columns, 1 to 30 (a wish: clamped, and grown to hold the data). */
  columns?: number;
  /** Rows, 3 to 90 (a wish; ignored when columns is given, unless exactShape). */
  rows?: number;
  /** Error-correction level 0 to 8; absent: chosen from the data. */
  level?: number;
  /** Wanted height / width when neither rows nor columns is given (default 0.5). */
  aspect?: number;
  /** Keep exactly rows x columns (both given) whenever they hold the data. */
  exactShape?: boolean;
  /** Compact PDF417 rows (17 x columns + 35 modules). */
  compact?: boolean;
  /** A reader initialisation symbol (codeword 921). */
  readerInit?: boolean;
  /** An Extended Channel Interpretation, 0 to 811799. */
  eci?: number;
  /** The input must be UTF-8; ECI 26 is added when it holds a byte above 0x7F. */
  utf8?: boolean;
  /** The fewest data codewords the compactions allow. */
  optimal?: boolean;
  /** Decode every symbol and compare it with the input before returning it (PCD_ERR_VERIFY on a difference). */
  verify?: boolean;
  /** MicroPDF417: one of its 34 sizes, 1 to 4 columns (a wish; with rows and
   * exactShape an exact size); no level, compact or verify. */
  micro?: boolean;
  /** The input is UTF-8 text, converted to this character set and written
   * with its ECI ("ISO-8859-15", "Shift_JIS", ...), or "auto": the fewest
   * codewords. A character the set lacks is PCD_ERR_CHARSET. */
  charset?: string;
}

/** Options of a Macro PDF417 sequence. */
export interface MacroOptions extends EncodeOptions {
  /** The file ID: 3 to 30 digits, a multiple of 3, each triplet 000 to 899. */
  macroId?: string;
  /** A file name written into every symbol's control block. */
  macroName?: string;
  /** The time stamp field: seconds since 1970-01-01 UTC. */
  macroTimestamp?: number;
  /** The sender field. */
  macroSender?: string;
  /** The addressee field. */
  macroAddressee?: string;
  /** The file size field in bytes, or 'auto': of the bytes encoded. */
  macroFileSize?: number | 'auto';
  /** The checksum field (0 to 65535), or 'auto': the CRC-16 of the bytes encoded. */
  macroChecksum?: number | 'auto';
  /** Only symbol macroIndex (from 0) of macroCount, split by the caller (needs macroId). */
  macroIndex?: number;
  macroCount?: number;
}

/** A colour: 0xRRGGBB, or "#RRGGBB" / "RRGGBB". */
export type Colour = number | string;

/** How a symbol is drawn, as the tool's drawing options. */
export interface DrawOptions {
  /** Module width in pixels (SVG: user units), default 2. */
  moduleWidth?: number;
  /** Module height in pixels, default 6. */
  moduleHeight?: number;
  /** Quiet zone on every side in module widths, default 2. */
  quiet?: number;
  /** Colour of the bars, default 0x000000. */
  dark?: Colour;
  /** Colour of the spaces and the quiet zone, default 0xFFFFFF. */
  light?: Colour;
  /** The negative: dark and light swapped, the quiet zone included. */
  invert?: boolean;
  /** Clockwise turn of the picture. */
  rotate?: 0 | 90 | 180 | 270;
}

/** SVG drawing options. */
export interface SvgOptions extends DrawOptions {
  /** Physical width of the drawn picture in millimetres (with heightMm). */
  widthMm?: number;
  /** Physical height in millimetres (with widthMm). */
  heightMm?: number;
}

/** PNG drawing options. */
export interface PngOptions extends DrawOptions {
  /** The resolution the module size is meant for, along the rows (with dpiY): recorded in the file. */
  dpiX?: number;
  /** Along the columns (with dpiX). */
  dpiY?: number;
}

/** PDF and EPS options: the module size in printer dots of dpiX x dpiY
 * (default 72, a dot a point), so the page is the symbol's physical size. */
export interface VectorOptions extends DrawOptions {
  dpiX?: number;
  dpiY?: number;
}

/** ZPL and ESC/POS options: the module size in printer dots; dark and
 * light do not apply (dark dots print). */
export interface LabelOptions extends Omit<DrawOptions, 'dark' | 'light'> {
  /** ZPL: the field origin ^FO in dots, default 0. */
  originX?: number;
  originY?: number;
  /** ESC/POS: the printable width in dots, default 576. */
  maxWidth?: number;
}

/** Pixels of a drawn symbol, top row first, no padding. */
export interface Raster {
  readonly width: number;
  readonly height: number;
  /** 1 (grey) or 3 (R, G, B) bytes a pixel. */
  readonly channels: 1 | 3;
  readonly pixels: Uint8Array;
}

/** Which wish a symbol does not meet. */
export interface Changed {
  readonly level: boolean;
  readonly rows: boolean;
  readonly columns: boolean;
  /** Rows were given and ignored, because columns were given. */
  readonly rowsIgnored: boolean;
}

let loaded: Wasm | undefined;

// The fields the encoding path reads, looked up once per module.
interface Plan {
  readonly optionsSize: number;
  readonly options: Map<string, Field>;
  readonly macro: Field;
  readonly result: Readonly<Record<'status' | 'message' | 'symbol_count' | 'symbols', Field>>;
  readonly symbolSize: number;
  readonly symbol: Readonly<Record<string, Field>>;
}

let plan: Plan;

function planOf(w: Wasm): Plan {
  const byName = (record: string) => Object.fromEntries(w.layout(record).fields.map((f) => [f.name, f]));
  return {
    optionsSize: w.layout('pcd_options').size,
    options: fieldsByName(w, 'pcd_options', encodeRenamed),
    macro: w.field('pcd_options', 'macro'),
    result: byName('pcd_result') as Plan['result'],
    symbolSize: w.layout('pcd_symbol').size,
    symbol: byName('pcd_symbol'),
  };
}

/** @internal Installs the compiled module (the entry points call it). */
export function attach(wasm: Wasm): void {
  loaded = wasm;
  plan = planOf(wasm);
}

/** @internal */
export { instantiate, instantiateSync };

function wasm(): Wasm {
  if (loaded === undefined) throw new Error('pellicorde: not loaded yet; await init() first');
  return loaded;
}

/** The library's version, "MAJOR.MINOR.PATCH". */
export function version(): string {
  const w = wasm();
  return w.string(w.exports.pcd_version());
}

/** Bytes of the module's heap in use: after every call, what it was before. */
export function bytesInUse(): number {
  return wasm().exports.pcd_js_bytes_in_use();
}

/** Bytes of the module's memory (it grows, and never shrinks). */
export function memorySize(): number {
  return wasm().exports.memory.buffer.byteLength;
}

function camel(name: string): string {
  return name.replace(/_([a-z0-9])/g, (_, c: string) => c.toUpperCase());
}

function optionError(message: string): PellicordeError {
  return statusError(PCD_ERR_OPTION, message);
}

const kindNames: Record<number, string> = {
  [Kind.Int]: 'an integer',
  [Kind.Uint]: 'an integer',
  [Kind.Bool]: 'true or false',
  [Kind.Float]: 'a number',
  [Kind.Double]: 'a number',
  [Kind.String]: 'a string',
  [Kind.Int64]: 'an integer',
  [Kind.AutoInt]: "an integer or 'auto'",
  [Kind.AutoInt64]: "an integer or 'auto'",
};

const kMacroAuto = -2; // PCD_MACRO_AUTO

function describe(value: unknown): string {
  return typeof value === 'string' ? JSON.stringify(value) : String(value);
}

function badValue(field: Field, key: string, value: unknown): PellicordeError {
  return optionError(`${key} must be ${kindNames[field.kind]}, not ${describe(value)}`);
}

// Writes one JavaScript value into a field of a record; strings are copied
// into the call's memory (Wasm.take).
function store(w: Wasm, record: number, field: Field, key: string, value: unknown): void {
  switch (field.kind) {
    case Kind.Bool:
      if (typeof value !== 'boolean') throw badValue(field, key, value);
      w.write(record, field, value ? 1 : 0);
      return;
    case Kind.Int:
    case Kind.AutoInt: {
      const number = field.kind === Kind.AutoInt && value === 'auto' ? kMacroAuto : value;
      if (typeof number !== 'number' || !Number.isInteger(number) || number < -0x80000000 || number > 0x7fffffff) throw badValue(field, key, value);
      w.write(record, field, number);
      return;
    }
    case Kind.Int64:
    case Kind.AutoInt64: {
      const number = field.kind === Kind.AutoInt64 && value === 'auto' ? kMacroAuto : value;
      if (typeof number !== 'number' || !Number.isSafeInteger(number)) throw badValue(field, key, value);
      w.write(record, field, number);
      return;
    }
    case Kind.Uint:
      if (typeof value !== 'number' || !Number.isInteger(value) || value < 0 || value > 0xffffffff) throw badValue(field, key, value);
      w.write(record, field, value);
      return;
    case Kind.Float:
    case Kind.Double:
      if (typeof value !== 'number') throw badValue(field, key, value);
      w.write(record, field, value);
      return;
    case Kind.String: {
      if (typeof value !== 'string') throw badValue(field, key, value);
      if (value.includes('\0')) throw optionError(`${key} ${describe(value)} holds a zero character`);
      const text = w.takeString(value);
      w.write(record, field, text);
      return;
    }
    default:
      throw badValue(field, key, value);
  }
}

// Fields by their JavaScript names, per record, with the names JavaScript
// takes instead (or leaves to the binding).
function fieldsByName(w: Wasm, record: string, renamed: Record<string, string | null> = {}): Map<string, Field> {
  const map = new Map<string, Field>();
  for (const field of w.layout(record).fields) {
    const name = field.name in renamed ? renamed[field.name] : camel(field.name);
    if (name !== null && name !== undefined) map.set(name, field);
  }
  return map;
}

const fieldCache = new WeakMap<Wasm, Map<string, Map<string, Field>>>();

function fields(w: Wasm, record: string, renamed?: Record<string, string | null>): Map<string, Field> {
  let perModule = fieldCache.get(w);
  if (perModule === undefined) fieldCache.set(w, (perModule = new Map()));
  let map = perModule.get(record);
  if (map === undefined) perModule.set(record, (map = fieldsByName(w, record, renamed)));
  return map;
}

// Applies `options` to the record at `pointer` through its field table;
// `local` names the options the binding handles itself.
function applyOptions(
  w: Wasm,
  pointer: number,
  table: Map<string, Field>,
  options: object | undefined,
  local: ReadonlySet<string>,
  what: string,
): void {
  if (options === undefined || options === null) return;
  if (typeof options !== 'object') throw optionError(`${what} must be an object, not ${describe(options)}`);
  // for-in over own keys: Object.entries' order, without its arrays.
  for (const key in options) {
    if (!hasOwn.call(options, key)) continue;
    const value = (options as Record<string, unknown>)[key];
    if (value === undefined || local.has(key)) continue;
    const field = table.get(key);
    if (field === undefined) {
      const known = [...table.keys(), ...local].sort().join(', ');
      throw optionError(`unknown ${what} ${JSON.stringify(key)}; known: ${known}`);
    }
    store(w, pointer, field, key, value);
  }
}

const hasOwn = Object.prototype.hasOwnProperty;

const encoder = new TextEncoder();

function toBytes(data: Data): Uint8Array {
  if (typeof data === 'string') return encoder.encode(data);
  if (data instanceof Uint8Array) return data;
  throw new TypeError(`pellicorde: data must be a string or a Uint8Array, not ${describe(data)}`);
}

// Small symbols' codewords and matrices share pooled ArrayBuffers, as
// Node's Buffer pools small buffers: a new ArrayBuffer per symbol costs more
// than encoding a short text.
const poolSize = 8192;
let pool = new ArrayBuffer(poolSize);
let poolUsed = 0;
let poolBytes = new Uint8Array(pool);

// The offset of size bytes (8-aligned) in the pool, renewed when full.
function poolTake(size: number): number {
  if (poolUsed + size > poolSize) {
    pool = new ArrayBuffer(poolSize);
    poolBytes = new Uint8Array(pool);
    poolUsed = 0;
  }
  const at = poolUsed;
  poolUsed = (at + size + 7) & ~7;
  return at;
}

/** One PDF417 symbol: its shape, codewords and module matrix, and drawings of it. */
export class Pdf417Symbol {
  /** Rows, 3 to 90. */
  readonly rows: number;
  /** Data columns, 1 to 30. */
  readonly columns: number;
  /** Error-correction level used, 0 to 8. */
  readonly level: number;
  /** Modules per row: 17 x columns + 69 (compact: + 35). */
  readonly moduleColumns: number;
  /** Bytes per matrix row: (moduleColumns + 7) >> 3. */
  readonly rowBytes: number;
  /** rows x rowBytes bytes, top row first, most significant bit first, 1 dark. */
  readonly matrix: Uint8Array;
  /** All rows x columns codewords in reading order. */
  readonly codewords: Int32Array;
  /** Data codewords: length descriptor and Macro control block included, pads excluded. */
  readonly dataCodewords: number;
  readonly padCodewords: number;
  /** Compact rows. */
  readonly compact: boolean;
  /** MicroPDF417 (level is then -1: the size fixes the error correction). */
  readonly micro: boolean;
  /** The input bytes this symbol carries: [inputOffset, inputOffset + inputLength). */
  readonly inputOffset: number;
  readonly inputLength: number;
  // PCD_CHANGED_* and PCD_SYMBOL_* bits of the C record.
  private readonly changedBits: number;
  private readonly flags: number;

  /** @internal The C record at pointer, copied out: codewords and matrix
   * into one buffer. */
  constructor(w: Wasm, pointer: number) {
    const f = plan.symbol;
    this.rows = w.read(pointer, f.rows);
    this.columns = w.read(pointer, f.columns);
    this.level = w.read(pointer, f.level);
    this.moduleColumns = w.read(pointer, f.module_columns);
    this.rowBytes = w.read(pointer, f.row_bytes);
    const count = w.read(pointer, f.codeword_count);
    const codewords = w.read(pointer, f.codewords);
    const matrix = w.read(pointer, f.matrix);
    const matrixBytes = w.read(pointer, f.matrix_bytes);
    const codewordBytes = 4 * count;
    const heap = w.heap();
    const size = codewordBytes + matrixBytes;
    const pooled = size <= poolSize >> 1;
    const at = pooled ? poolTake(size) : 0;
    const buffer = pooled ? pool : new ArrayBuffer(size);
    const bytes = pooled ? poolBytes : new Uint8Array(buffer);
    bytes.set(heap.subarray(codewords, codewords + codewordBytes), at);
    bytes.set(heap.subarray(matrix, matrix + matrixBytes), at + codewordBytes);
    this.codewords = new Int32Array(buffer, at, count);
    this.matrix = new Uint8Array(buffer, at + codewordBytes, matrixBytes);
    this.dataCodewords = w.read(pointer, f.data_codewords);
    this.padCodewords = w.read(pointer, f.pad_codewords);
    this.changedBits = w.read(pointer, f.changed);
    this.flags = w.read(pointer, f.flags);
    this.compact = (this.flags & 2) !== 0; // PCD_SYMBOL_COMPACT
    this.micro = (this.flags & 4) !== 0; // PCD_SYMBOL_MICRO
    this.inputOffset = w.read(pointer, f.input_offset);
    this.inputLength = w.read(pointer, f.input_length);
  }

  /** Which wish the symbol does not meet. */
  get changed(): Changed {
    const c = this.changedBits; // PCD_CHANGED_* of pcd.h
    return { level: (c & 1) !== 0, rows: (c & 2) !== 0, columns: (c & 4) !== 0, rowsIgnored: (c & 8) !== 0 };
  }

  /** Module (row, column): 1 dark, 0 light. */
  module(row: number, column: number): 0 | 1 {
    if (!Number.isInteger(row) || !Number.isInteger(column) || row < 0 || row >= this.rows || column < 0 || column >= this.moduleColumns)
      throw new RangeError(`module (${row}, ${column}) is outside ${this.rows} rows x ${this.moduleColumns} columns`);
    return ((this.matrix[row * this.rowBytes + (column >> 3)] >> (7 - (column & 7))) & 1) as 0 | 1;
  }

  /** The symbol as an SVG document. */
  toSVG(options?: SvgOptions): string {
    return render(this, 'pcd_svg', options, (w, svg) => w.stringOfLength(w.read(svg, field(w, 'pcd_svg', 'text')), w.read(svg, field(w, 'pcd_svg', 'length'))));
  }

  /** The symbol as a PNG file (the library's own writer): 1-bit grey in
   * black and white, else 8-bit RGB. */
  toPNG(options?: PngOptions): Uint8Array {
    return render(this, 'pcd_png', options, (w, png) => {
      const start = w.read(png, field(w, 'pcd_png', 'bytes'));
      return w.heap().slice(start, start + w.read(png, field(w, 'pcd_png', 'length')));
    });
  }

  /** A one-page PDF of filled rectangles at the physical size. */
  toPDF(options?: VectorOptions): Uint8Array {
    return render(this, 'pcd_pdf', options, documentBytes);
  }

  /** The same drawing as Encapsulated PostScript. */
  toEPS(options?: VectorOptions): Uint8Array {
    return render(this, 'pcd_eps', options, documentBytes);
  }

  /** A ZPL II label: the dot bitmap as a ^GFA graphic field. */
  toZPL(options?: LabelOptions): Uint8Array {
    return render(this, 'pcd_zpl', options, documentBytes);
  }

  /** ESC/POS raster commands (GS v 0) of the dot bitmap. */
  toESCPOS(options?: LabelOptions): Uint8Array {
    return render(this, 'pcd_escpos', options, documentBytes);
  }

  /** The symbol's pixels: grey by default, R, G, B with `rgb`. */
  toRaster(options?: DrawOptions & { rgb?: boolean }): Raster {
    return render(this, 'pcd_raster', options, (w, raster) => {
      const r = w.readRecord(raster, 'pcd_raster');
      const start = r.pixels as number;
      return {
        width: r.width as number,
        height: r.height as number,
        channels: r.channels as 1 | 3,
        pixels: w.heap().slice(start, start + (r.stride as number) * (r.height as number)),
      };
    });
  }

  /** @internal A copy of the C record and its matrix in the heap (the
   * C interface's inverted symbol under `inverted`); the caller frees it. */
  place(w: Wasm, inverted: boolean): number {
    const layout = w.layout('pcd_symbol');
    const pointer = w.take(layout.size + this.matrix.length);
    const heap = w.heap();
    heap.fill(0, pointer, pointer + layout.size);
    const matrix = pointer + layout.size;
    heap.set(this.matrix, matrix);
    if (inverted) for (let i = matrix; i < matrix + this.matrix.length; ++i) heap[i] = ~heap[i];
    const values: Record<string, number> = {
      rows: this.rows, columns: this.columns, level: this.level, module_columns: this.moduleColumns, row_bytes: this.rowBytes,
      matrix, matrix_bytes: this.matrix.length, codewords: 0, codeword_count: this.codewords.length, data_codewords: this.dataCodewords,
      pad_codewords: this.padCodewords, changed: this.changedBits, flags: this.flags | (inverted ? 1 : 0), // PCD_SYMBOL_INVERTED
      input_offset: this.inputOffset, input_length: this.inputLength,
    };
    for (const f of layout.fields) {
      const value = values[f.name];
      if (value === undefined) throw new Error(`pellicorde: the binding does not fill pcd_symbol's ${f.name}`);
      w.write(pointer, f, value);
    }
    return pointer;
  }
}

function field(w: Wasm, record: string, name: string): Field {
  return w.field(record, name);
}

function colour(key: string, value: unknown): number {
  if (typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= 0xffffff) return value;
  if (typeof value === 'string' && /^#?[0-9a-fA-F]{6}$/.test(value)) return parseInt(value.replace('#', ''), 16);
  throw optionError(`${key} must be 0xRRGGBB or "#RRGGBB", not ${describe(value)}`);
}

// Drawing options the binding handles itself: the colours (parsed), invert
// (drawn as the C interface draws its inverted symbol: the negative, quiet
// zone included) and the rotation's JavaScript name.
const drawingLocal: ReadonlySet<string> = new Set(['dark', 'light', 'invert', 'rotate']);
const drawingRenamed: Record<string, string | null> = { rotation: null, dark: null, light: null };

type Renderer = 'pcd_svg' | 'pcd_raster' | 'pcd_png' | 'pcd_pdf' | 'pcd_eps' | 'pcd_zpl' | 'pcd_escpos';

// Each renderer's options initialiser, render and free function, and its
// records (`${kind}_options` and `kind` unless named).
function rendererOf(e: Wasm['exports'], kind: Renderer) {
  const vector = { init: e.pcd_vector_options_init, free: e.pcd_document_free, options: 'pcd_vector_options', result: 'pcd_document' };
  const label = { init: e.pcd_label_options_init, free: e.pcd_document_free, options: 'pcd_label_options', result: 'pcd_document' };
  switch (kind) {
    case 'pcd_svg':
      return { init: e.pcd_svg_options_init, render: e.pcd_render_svg, free: e.pcd_svg_free, options: `${kind}_options`, result: kind };
    case 'pcd_raster':
      return { init: e.pcd_raster_options_init, render: e.pcd_render_raster, free: e.pcd_raster_free, options: `${kind}_options`, result: kind };
    case 'pcd_png':
      return { init: e.pcd_png_options_init, render: e.pcd_render_png, free: e.pcd_png_free, options: `${kind}_options`, result: kind };
    case 'pcd_pdf':
      return { ...vector, render: e.pcd_render_pdf };
    case 'pcd_eps':
      return { ...vector, render: e.pcd_render_eps };
    case 'pcd_zpl':
      return { ...label, render: e.pcd_render_zpl };
    case 'pcd_escpos':
      return { ...label, render: e.pcd_render_escpos };
  }
}

function documentBytes(w: Wasm, document: number): Uint8Array {
  const start = w.read(document, field(w, 'pcd_document', 'bytes'));
  return w.heap().slice(start, start + w.read(document, field(w, 'pcd_document', 'length')));
}

/** An X-dimension in whole printer dots: round(mm x dpi / 25.4), halves
 * up; 0 below half a dot, -1 for a length not above 0 or a dpi outside 1..8999. */
export function dotsForMm(mm: number, dpi: number): number {
  return wasm().exports.pcd_dots_for_mm(mm, dpi);
}

// Renders `symbol` with the renderer whose records are `kind` and
// `${kind}_options`: its options, the call, the copy out, the frees.
function render<T>(symbol: Pdf417Symbol, kind: Renderer, options: DrawOptions | LabelOptions | undefined, copy: (w: Wasm, object: number) => T): T {
  const w = wasm();
  const e = w.exports;
  const renderer = rendererOf(e, kind);
  const optionsRecord = renderer.options;
  const resultRecord = renderer.result;
  const table = fields(w, optionsRecord, drawingRenamed);
  const top = w.mark();
  const taken = w.marked();
  try {
    const o = w.take(w.layout(optionsRecord).size);
    renderer.init(o);
    applyOptions(w, o, table, options, drawingLocal, 'drawing option');
    const d: DrawOptions = options ?? {};
    if (resultRecord === 'pcd_document' && optionsRecord === 'pcd_label_options' && (d.dark !== undefined || d.light !== undefined))
      throw optionError('dark and light do not apply to label printers: dark dots print');
    if (d.invert !== undefined && typeof d.invert !== 'boolean') throw optionError(`invert must be true or false, not ${describe(d.invert)}`);
    if (d.dark !== undefined) w.write(o, field(w, optionsRecord, 'dark'), colour('dark', d.dark));
    if (d.light !== undefined) w.write(o, field(w, optionsRecord, 'light'), colour('light', d.light));
    if (d.rotate !== undefined) store(w, o, field(w, optionsRecord, 'rotation'), 'rotate', d.rotate);
    const placed = symbol.place(w, d.invert === true);
    const object = renderer.render(placed, o);
    try {
      const status = w.read(object, field(w, resultRecord, 'status'));
      if (status !== 0) throw statusError(status, w.string(w.read(object, field(w, resultRecord, 'message'))));
      return copy(w, object);
    } finally {
      renderer.free(object);
    }
  } finally {
    w.release(top, taken);
  }
}

const encodeLocal: ReadonlySet<string> = new Set();
// macro is encodeMacro's (invert, a drawing option here, is not in the table).
const encodeRenamed: Record<string, string | null> = { macro: null };

function hasValues(options: object | undefined | null): boolean {
  if (options === undefined || options === null) return false;
  for (const key in options) if (hasOwn.call(options, key) && (options as Record<string, unknown>)[key] !== undefined) return true;
  return false;
}

// The symbol (one) or the sequence (macro) of data.
function encodeAll(data: Data, options: MacroOptions | undefined, macro: false): Pdf417Symbol;
function encodeAll(data: Data, options: MacroOptions | undefined, macro: true): Pdf417Symbol[];
function encodeAll(data: Data, options: MacroOptions | undefined, macro: boolean): Pdf417Symbol | Pdf417Symbol[] {
  const w = wasm();
  const e = w.exports;
  const bytes = toBytes(data);
  if (options !== undefined && options !== null && typeof options === 'object') {
    if ('macro' in options) throw optionError(macro ? 'encodeMacro always makes a Macro PDF417 sequence; leave macro out' : 'encode makes one symbol; use encodeMacro for a Macro PDF417 sequence');
    if ('invert' in options) throw optionError('invert is a drawing option (toSVG, toPNG, drawToCanvas), not an encoding option');
    if (!macro && ('macroId' in options || 'macroName' in options)) throw optionError('macroId and macroName are options of encodeMacro');
  }
  const top = w.mark();
  const taken = w.marked();
  try {
    // No options (or none given a value): NULL, the library's defaults.
    let o = 0;
    if (macro || hasValues(options)) {
      o = w.take(plan.optionsSize);
      e.pcd_options_init_sized(o, plan.optionsSize);
      applyOptions(w, o, plan.options, options, encodeLocal, 'encoding option');
      if (macro) w.write(o, plan.macro, 1);
    }
    const input = w.takeBytes(bytes);
    const result = e.pcd_encode(input, bytes.length, o);
    try {
      const r = plan.result;
      const status = w.read(result, r.status);
      if (status !== 0) throw statusError(status, w.string(w.read(result, r.message)));
      const first = w.read(result, r.symbols);
      if (!macro) return new Pdf417Symbol(w, first);
      const count = w.read(result, r.symbol_count);
      const symbols: Pdf417Symbol[] = [];
      for (let i = 0; i < count; ++i) symbols.push(new Pdf417Symbol(w, first + i * plan.symbolSize));
      return symbols;
    } finally {
      e.pcd_result_free(result);
    }
  } finally {
    w.release(top, taken);
  }
}

/** Encodes data as one PDF417 symbol. Throws a PellicordeError (of the status's subclass) when the library refuses. */
export function encode(data: Data, options?: EncodeOptions): Pdf417Symbol {
  return encodeAll(data, options, false);
}

/** Spreads data over a Macro PDF417 sequence: its symbols in order. */
export function encodeMacro(data: Data, options?: MacroOptions): Pdf417Symbol[] {
  return encodeAll(data, options, true);
}

/** The little of a canvas that drawToCanvas uses (HTMLCanvasElement, OffscreenCanvas). */
export interface CanvasLike {
  width: number;
  height: number;
  getContext(contextId: '2d'): CanvasContextLike | null;
}

export interface CanvasContextLike {
  createImageData(width: number, height: number): { readonly data: Uint8ClampedArray };
  putImageData(image: never, dx: number, dy: number): void;
}

/** Draws symbol onto canvas, which takes the picture's size. */
export function drawToCanvas(canvas: CanvasLike, symbol: Pdf417Symbol, options?: DrawOptions): void {
  const raster = symbol.toRaster({ ...options, rgb: true });
  const context = canvas.getContext('2d');
  if (context === null) throw new Error('pellicorde: the canvas has no 2d context');
  canvas.width = raster.width;
  canvas.height = raster.height;
  const image = context.createImageData(raster.width, raster.height);
  const rgba = image.data;
  const rgb = raster.pixels;
  for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
    rgba[j] = rgb[i];
    rgba[j + 1] = rgb[i + 1];
    rgba[j + 2] = rgb[i + 2];
    rgba[j + 3] = 255;
  }
  (context.putImageData as (image: unknown, dx: number, dy: number) => void)(image, 0, 0);
}
