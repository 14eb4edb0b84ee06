// The WebAssembly module and its records: instantiation, the heap, and
// reading and writing the C interface's records by field name through the
// layout table the module exports (js/wasm/glue.c), so that no offset is
// written down twice.

/** Kinds of field, as glue.c numbers them. */
export const enum Kind {
  End = 0,
  Int = 1,
  Uint = 2,
  Bool = 3,
  Float = 4,
  Double = 5,
  Size = 6,
  Pointer = 7,
  String = 8,
  Int64 = 9,
  AutoInt = 10,
  AutoInt64 = 11,
}

export interface Field {
  readonly name: string;
  /** Its position in its record's fields. */
  readonly index: number;
  readonly offset: number;
  readonly kind: number;
}

export interface Layout {
  readonly size: number;
  readonly fields: readonly Field[];
  readonly byName: ReadonlyMap<string, Field>;
}

interface Exports {
  memory: WebAssembly.Memory;
  _initialize(): void;
  malloc(size: number): number;
  free(pointer: number): void;
  pcd_js_records(): number;
  pcd_js_bytes_in_use(): number;
  pcd_js_scratch(): number;
  pcd_js_scratch_size(): number;
  pcd_status_name(status: number): number;
  pcd_version(): number;
  pcd_options_init(options: number): void;
  pcd_options_init_sized(options: number, size: number): void;
  pcd_encode(data: number, length: number, options: number): number;
  pcd_result_free(result: number): void;
  pcd_raster_options_init(options: number): void;
  pcd_render_raster(symbol: number, options: number): number;
  pcd_raster_free(raster: number): void;
  pcd_svg_options_init(options: number): void;
  pcd_render_svg(symbol: number, options: number): number;
  pcd_svg_free(svg: number): void;
  pcd_png_options_init(options: number): void;
  pcd_render_png(symbol: number, options: number): number;
  pcd_png_free(png: number): void;
  pcd_vector_options_init(options: number): void;
  pcd_render_pdf(symbol: number, options: number): number;
  pcd_render_eps(symbol: number, options: number): number;
  pcd_label_options_init(options: number): void;
  pcd_render_zpl(symbol: number, options: number): number;
  pcd_render_escpos(symbol: number, options: number): number;
  pcd_document_free(document: number): void;
  pcd_dots_for_mm(mm: number, dpi: number): number;
}

import { PCD_ERR_MEMORY, statusError } from './errors.js';

const decoder = new TextDecoder();
const encoder = new TextEncoder();

/** One instance of the module. Every call frees what it allocated. */
export class Wasm {
  readonly exports: Exports;
  readonly layouts: ReadonlyMap<string, Layout>;
  private view: DataView;
  private bytes: Uint8Array;
  // The scratch area as a stack: [scratchEnd) bounds it, top is its first
  // free byte; what does not fit is malloc'd and listed in taken.
  private readonly scratchEnd: number;
  private scratchTop: number;
  private readonly taken: number[] = [];

  constructor(instance: WebAssembly.Instance) {
    this.exports = instance.exports as unknown as Exports;
    this.bytes = new Uint8Array(this.exports.memory.buffer);
    this.view = new DataView(this.exports.memory.buffer);
    this.exports._initialize();
    this.refresh(); // before the growth notice can reach this instance
    this.layouts = this.readLayouts();
    this.scratchTop = this.exports.pcd_js_scratch();
    this.scratchEnd = this.scratchTop + this.exports.pcd_js_scratch_size();
  }

  /** The imports the module needs: the notice of a grown memory, after
   * which the views are renewed (reading memory.buffer on every access
   * would cost more than many a call), and exit. */
  static imports(grown: () => void): WebAssembly.Imports {
    return {
      env: { emscripten_notify_memory_growth: grown },
      wasi_snapshot_preview1: {
        proc_exit: (code: number) => {
          throw new Error(`pellicorde: the WebAssembly module stopped (exit ${code})`);
        },
      },
    };
  }

  /** After the memory grew, the old views see a detached buffer. */
  refresh(): void {
    this.bytes = new Uint8Array(this.exports.memory.buffer);
    this.view = new DataView(this.exports.memory.buffer);
  }

  heap(): Uint8Array {
    return this.bytes;
  }

  private data(): DataView {
    return this.view;
  }

  layout(name: string): Layout {
    const layout = this.layouts.get(name);
    if (layout === undefined) throw new Error(`pellicorde: the module has no record ${name}`);
    return layout;
  }

  /** Field `name` of record `record`. */
  field(record: string, name: string): Field {
    const field = this.layout(record).byName.get(name);
    if (field === undefined) throw new Error(`pellicorde: the module's ${record} has no ${name}`);
    return field;
  }

  /** Where a call's memory starts: give both to release() when it ends.
   * Calls nest (a getter of an options object may call in again). */
  mark(): number {
    return this.scratchTop;
  }

  marked(): number {
    return this.taken.length;
  }

  /** size bytes, 8-aligned, for the current call: from the scratch area,
   * else malloc'd (PCD_ERR_MEMORY when that fails). */
  take(size: number): number {
    const at = (this.scratchTop + 7) & ~7;
    if (at + size <= this.scratchEnd) {
      this.scratchTop = at + size;
      return at;
    }
    const pointer = this.exports.malloc(Math.max(size, 1));
    if (pointer === 0) throw statusError(PCD_ERR_MEMORY, `out of memory for ${size} bytes`);
    this.taken.push(pointer);
    return pointer;
  }

  /** Frees what was taken since mark() and marked() gave top and taken. */
  release(top: number, taken: number): void {
    this.scratchTop = top;
    while (this.taken.length > taken) this.exports.free(this.taken.pop() as number);
  }

  /** A zero-terminated copy of a string's UTF-8, taken for the call. */
  takeString(text: string): number {
    const bytes = encoder.encode(text);
    const pointer = this.take(bytes.length + 1);
    const heap = this.heap();
    heap.set(bytes, pointer);
    heap[pointer + bytes.length] = 0;
    return pointer;
  }

  takeBytes(bytes: Uint8Array): number {
    const pointer = this.take(bytes.length);
    this.heap().set(bytes, pointer);
    return pointer;
  }

  string(pointer: number): string {
    if (pointer === 0) return '';
    const heap = this.heap();
    let end = pointer;
    while (heap[end] !== 0) ++end;
    return decoder.decode(heap.subarray(pointer, end));
  }

  stringOfLength(pointer: number, length: number): string {
    return decoder.decode(this.heap().subarray(pointer, pointer + length));
  }

  read(pointer: number, field: Field): number {
    const view = this.data();
    const at = pointer + field.offset;
    switch (field.kind) {
      case Kind.Uint:
      case Kind.Size:
      case Kind.Pointer:
      case Kind.String:
        return view.getUint32(at, true);
      case Kind.Float:
        return view.getFloat32(at, true);
      case Kind.Double:
        return view.getFloat64(at, true);
      case Kind.Int64:
      case Kind.AutoInt64:
        return Number(view.getBigInt64(at, true));
      default:
        return view.getInt32(at, true);
    }
  }

  write(pointer: number, field: Field, value: number): void {
    const view = this.data();
    const at = pointer + field.offset;
    switch (field.kind) {
      case Kind.Uint:
      case Kind.Size:
      case Kind.Pointer:
      case Kind.String:
        view.setUint32(at, value, true);
        return;
      case Kind.Float:
        view.setFloat32(at, value, true);
        return;
      case Kind.Double:
        view.setFloat64(at, value, true);
        return;
      case Kind.Int64:
      case Kind.AutoInt64:
        view.setBigInt64(at, BigInt(value), true);
        return;
      default:
        view.setInt32(at, value, true);
    }
  }

  /** Every field of the record at pointer, by C name (strings decoded). */
  readRecord(pointer: number, name: string): Record<string, number | string> {
    const out: Record<string, number | string> = {};
    for (const field of this.layout(name).fields)
      out[field.name] = field.kind === Kind.String ? this.string(this.read(pointer, field)) : this.read(pointer, field);
    return out;
  }

  private readLayouts(): Map<string, Layout> {
    const layouts = new Map<string, Layout>();
    const view = this.data();
    // record: { const char* name; unsigned size; const field* fields; }
    // field:  { const char* name; unsigned offset; unsigned kind; }
    for (let record = this.exports.pcd_js_records(); ; record += 12) {
      const name = view.getUint32(record, true);
      if (name === 0) break;
      const fields: Field[] = [];
      for (let field = view.getUint32(record + 8, true); ; field += 12) {
        const kind = view.getUint32(field + 8, true);
        if (kind === Kind.End) break;
        fields.push({ name: this.string(view.getUint32(field, true)), index: fields.length, offset: view.getUint32(field + 4, true), kind });
      }
      layouts.set(this.string(name), { size: view.getUint32(record + 4, true), fields, byName: new Map(fields.map((f) => [f.name, f])) });
    }
    return layouts;
  }
}

// Each instance gets imports whose growth notice reaches it; the module
// grows its memory only inside calls, after the instance is made.
function importsFor(): { imports: WebAssembly.Imports; started: (wasm: Wasm) => Wasm } {
  let wasm: Wasm | undefined;
  return { imports: Wasm.imports(() => wasm?.refresh()), started: (w) => (wasm = w) };
}

/** Compiles and starts the module at once (Node; small modules anywhere). */
export function instantiateSync(bytes: BufferSource): Wasm {
  const { imports, started } = importsFor();
  return started(new Wasm(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports)));
}

/** Compiles and starts the module without blocking (browsers). */
export async function instantiate(bytes: BufferSource): Promise<Wasm> {
  const { imports, started } = importsFor();
  const { instance } = await WebAssembly.instantiate(bytes, imports);
  return started(new Wasm(instance));
}
