{ Pellicorde for Delphi (2009 and later) and Free Pascal (3.2, mode delphi
  or objfpc).

  - The four exports of Pellicorde.dll, stdcall, as
    include/pellicorde/pellicorde.h declares them.
  - The C interface of pcd.dll, cdecl, as include/pellicorde/pcd.h declares
    it: records field for field with the C names, laid out as the C
    compiler lays them out.

  Bitness: a 32-bit program needs the DLLs of the win32 zip, a 64-bit one
  those of the win64 zip; the declarations are the same for both. On Linux
  both names resolve to libpellicorde.so. }
unit Pellicorde;

{$IFDEF FPC}
  {$MODE DELPHI}
  {$PACKRECORDS C}
{$ELSE}
  {$ALIGN 8}
{$ENDIF}

interface

const
{$IFDEF MSWINDOWS}
  PellicordeLib = 'Pellicorde.dll';
  PcdLib = 'pcd.dll';
{$ELSE}
  PellicordeLib = 'pellicorde';
  PcdLib = 'pellicorde';
{$ENDIF}

type
  { An HBITMAP on Windows; a bitmap of the library's own on Linux. }
  TPcdBitmap = NativeUInt;
  { An HDC on Windows. }
  TPcdDC = NativeUInt;

{ ---- Pellicorde.dll: the four exports (stdcall) ------------------------- }

{ Draws the sample symbol on a framework CDC object: a pointer to three
  pointer-sized words (vtable, hDC, hAttribDC). Always returns 0. }
function Test(cdc: Pointer): LongInt; stdcall; external PellicordeLib name 'Test';

{ A new 16-bit DIB section of the symbol, 2 x 6 pixels a module, owned by
  the caller (DeleteObject), or 0 for a rejected input. textLength 0 or less
  reads up to the terminating zero. Pass 0 for the reserved arguments. }
function MakePDF417(text: PAnsiChar; textLength, rows, columns, eccLevel,
  reserved6, reserved7, reserved8, reserved9, xDpi, yDpi,
  reserved12, reserved13: LongInt): TPcdBitmap; stdcall;
  external PellicordeLib name 'MakePDF417';

{ As MakePDF417, the module size from calibrationFile ('' for none) for
  xDpi x yDpi. }
function MakePDF417Ex(calibrationFile, text: PAnsiChar; textLength, rows,
  columns, eccLevel, reserved7, reserved8, reserved9, reserved10, xDpi, yDpi,
  reserved13, reserved14: LongInt): TPcdBitmap; stdcall;
  external PellicordeLib name 'MakePDF417Ex';

{ Draws the symbol on hdc at (x, y), one rectangle per module. Always 0. }
function PrtPDF417(hdc: TPcdDC; x, y: LongInt; calibrationFile, text: PAnsiChar;
  textLength, rows, columns, eccLevel, reserved10, reserved11, reserved12,
  reserved13, xDpi, yDpi, reserved16, reserved17: LongInt): LongInt; stdcall;
  external PellicordeLib name 'PrtPDF417';

{ ---- pcd.dll: the C interface (cdecl) ------------------------------------ }

const
  PCD_OK = 0;
  PCD_ERR_ARGUMENT = 1;
  PCD_ERR_OPTION = 2;
  PCD_ERR_TOO_LONG = 3;
  PCD_ERR_CAPACITY = 4;
  PCD_ERR_UTF8 = 5;
  PCD_ERR_UNAVAILABLE = 6;
  PCD_ERR_MEMORY = 7;
  PCD_ERR_IMAGE_SIZE = 8;
  PCD_ERR_WRITE = 9;
  PCD_ERR_VERIFY = 10;
  PCD_ERR_DECODE = 11;
  PCD_ERR_CHARSET = 12;

  PCD_LEVEL_AUTO = -1;
  PCD_ECI_NONE = -1;

  PCD_CHANGED_LEVEL = $01;
  PCD_CHANGED_ROWS = $02;
  PCD_CHANGED_COLUMNS = $04;
  PCD_CHANGED_ROWS_IGNORED = $08;
  PCD_SYMBOL_INVERTED = $01;
  PCD_SYMBOL_COMPACT = $02;
  PCD_SYMBOL_MICRO = $04;

type
  TPcdStatus = LongInt;

  { One call per segment trace line: length bytes and a zero byte at line,
    valid during the call. }
  TPcdTraceFn = procedure(context: Pointer; line: PAnsiChar; length: NativeUInt); cdecl;

  PPcdOptions = ^TPcdOptions;
  TPcdOptions = record
    size: NativeUInt;
    columns: LongInt;
    rows: LongInt;
    level: LongInt;
    aspect: Single;
    exact_shape: LongInt;
    invert: LongInt;
    compact: LongInt;
    reader_init: LongInt;
    eci: LongInt;
    utf8: LongInt;
    macro: LongInt;
    macro_id: PAnsiChar;
    macro_name: PAnsiChar;
    optimal: LongInt;
    trace: TPcdTraceFn;
    trace_context: Pointer;
    verify: LongInt;
    trace_all_bytes: LongInt;
    micro: LongInt;
    charset: PAnsiChar;
    macro_sender: PAnsiChar;
    macro_addressee: PAnsiChar;
    macro_timestamp: Int64;
    macro_file_size: Int64;
    macro_checksum: LongInt;
    macro_index: LongInt;
    macro_count: LongInt;
  end;

  PPcdSymbol = ^TPcdSymbol;
  TPcdSymbol = record
    rows: LongInt;
    columns: LongInt;
    level: LongInt;
    module_columns: LongInt;
    row_bytes: LongInt;
    matrix: PByte;
    matrix_bytes: NativeUInt;
    codewords: PLongInt;
    codeword_count: LongInt;
    data_codewords: LongInt;
    pad_codewords: LongInt;
    changed: LongWord;
    flags: LongWord;
    input_offset: NativeUInt;
    input_length: NativeUInt;
  end;

  PPcdResult = ^TPcdResult;
  TPcdResult = record
    status: TPcdStatus;
    message: PAnsiChar;
    symbol_count: NativeUInt;
    symbols: PPcdSymbol;
    eci: LongInt;
    charset: PAnsiChar;
  end;

  PPcdRasterOptions = ^TPcdRasterOptions;
  TPcdRasterOptions = record
    size: NativeUInt;
    module_width: LongInt;
    module_height: LongInt;
    quiet: LongInt;
    dark: LongWord;
    light: LongWord;
    rotation: LongInt;
    rgb: LongInt;
  end;

  PPcdRaster = ^TPcdRaster;
  TPcdRaster = record
    status: TPcdStatus;
    message: PAnsiChar;
    width: LongInt;
    height: LongInt;
    channels: LongInt;
    stride: NativeUInt;
    pixels: PByte;
  end;

  PPcdRasterRow = ^TPcdRasterRow;
  TPcdRasterRow = record
    width: LongInt;
    height: LongInt;
    channels: LongInt;
    y: LongInt;
    pixels: PByte;
  end;

  { One raster row at a time, from the top; 0 to go on, anything else stops
    the writer. }
  TPcdRowFn = function(context: Pointer; row: PPcdRasterRow): LongInt; cdecl;

  PPcdSvgOptions = ^TPcdSvgOptions;
  TPcdSvgOptions = record
    size: NativeUInt;
    module_width: LongInt;
    module_height: LongInt;
    quiet: LongInt;
    dark: LongWord;
    light: LongWord;
    rotation: LongInt;
    width_mm: Double;
    height_mm: Double;
  end;

  PPcdSvg = ^TPcdSvg;
  TPcdSvg = record
    status: TPcdStatus;
    message: PAnsiChar;
    text: PAnsiChar;
    length: NativeUInt;
  end;

  { One call per chunk of a PNG file: length bytes at bytes, valid during
    the call; 0 to go on, anything else stops the writer. }
  TPcdWriteFn = function(context: Pointer; bytes: Pointer; length: NativeUInt): LongInt; cdecl;

  PPcdPngOptions = ^TPcdPngOptions;
  TPcdPngOptions = record
    size: NativeUInt;
    raster: TPcdRasterOptions;
    dpi_x: Double;
    dpi_y: Double;
  end;

  PPcdPng = ^TPcdPng;
  TPcdPng = record
    status: TPcdStatus;
    message: PAnsiChar;
    bytes: PByte;
    length: NativeUInt;
  end;

  PPcdDocument = ^TPcdDocument;
  TPcdDocument = record
    status: TPcdStatus;
    message: PAnsiChar;
    bytes: PByte;
    length: NativeUInt;
  end;

  PPcdVectorOptions = ^TPcdVectorOptions;
  TPcdVectorOptions = record
    size: NativeUInt;
    module_width: LongInt;
    module_height: LongInt;
    quiet: LongInt;
    dark: LongWord;
    light: LongWord;
    rotation: LongInt;
    dpi_x: Double;
    dpi_y: Double;
    cmyk: LongInt;
    dark_cmyk: array[0..3] of Double;
    light_cmyk: array[0..3] of Double;
  end;

  PPcdLabelOptions = ^TPcdLabelOptions;
  TPcdLabelOptions = record
    size: NativeUInt;
    module_width: LongInt;
    module_height: LongInt;
    quiet: LongInt;
    rotation: LongInt;
    origin_x: LongInt;
    origin_y: LongInt;
    max_width: LongInt;
  end;

  PPcdDecodedSegment = ^TPcdDecodedSegment;
  TPcdDecodedSegment = record
    eci: LongInt;
    offset: NativeUInt;
    length: NativeUInt;
  end;

  PPcdDecoded = ^TPcdDecoded;
  TPcdDecoded = record
    status: TPcdStatus;
    message: PAnsiChar;
    data: PByte;
    length: NativeUInt;
    rows: LongInt;
    columns: LongInt;
    level: LongInt;
    flags: LongWord;
    reader_init: LongInt;
    segment_count: NativeUInt;
    segments: PPcdDecodedSegment;
    corrected_errors: LongInt;
    corrected_erasures: LongInt;
    indicator_mismatches: LongInt;
    codewords: PLongInt;
    codeword_count: LongInt;
    macro: LongInt;
    macro_index: LongInt;
    macro_count: LongInt;
    macro_last: LongInt;
    macro_id: PAnsiChar;
    macro_name: PAnsiChar;
    macro_sender: PAnsiChar;
    macro_addressee: PAnsiChar;
    macro_timestamp: Int64;
    macro_file_size: Int64;
    macro_checksum: LongInt;
  end;

{ As the C header's macros do, pcd_options_init and each
  pcd_*_options_init below call pcd_*_options_init_sized with SizeOf the
  record of this unit, so that the library writes exactly the record this
  unit knows, whatever its own version. The pcd_*_options_init_first names
  are the DLL's plain exports, which write the record's first size (for
  pcd_options that of 0.1.0). }
function pcd_status_name(status: TPcdStatus): PAnsiChar; cdecl; external PcdLib name 'pcd_status_name';
procedure pcd_options_init_sized(options: PPcdOptions; size: NativeUInt); cdecl;
  external PcdLib name 'pcd_options_init_sized';
procedure pcd_options_init_first(options: PPcdOptions); cdecl; external PcdLib name 'pcd_options_init';
procedure pcd_options_init(options: PPcdOptions);
function pcd_encode(data: Pointer; length: NativeUInt; options: PPcdOptions): PPcdResult; cdecl;
  external PcdLib name 'pcd_encode';
procedure pcd_result_free(result: PPcdResult); cdecl; external PcdLib name 'pcd_result_free';
function pcd_module(symbol: PPcdSymbol; row, column: LongInt): LongInt; cdecl;
  external PcdLib name 'pcd_module';
procedure pcd_raster_options_init_sized(options: PPcdRasterOptions; size: NativeUInt); cdecl;
  external PcdLib name 'pcd_raster_options_init_sized';
procedure pcd_raster_options_init_first(options: PPcdRasterOptions); cdecl; external PcdLib name 'pcd_raster_options_init';
procedure pcd_raster_options_init(options: PPcdRasterOptions);
function pcd_render_raster(symbol: PPcdSymbol; options: PPcdRasterOptions): PPcdRaster; cdecl;
  external PcdLib name 'pcd_render_raster';
procedure pcd_raster_free(raster: PPcdRaster); cdecl; external PcdLib name 'pcd_raster_free';
function pcd_write_raster(symbol: PPcdSymbol; options: PPcdRasterOptions; row: TPcdRowFn;
  context: Pointer): TPcdStatus; cdecl; external PcdLib name 'pcd_write_raster';
procedure pcd_svg_options_init_sized(options: PPcdSvgOptions; size: NativeUInt); cdecl;
  external PcdLib name 'pcd_svg_options_init_sized';
procedure pcd_svg_options_init_first(options: PPcdSvgOptions); cdecl; external PcdLib name 'pcd_svg_options_init';
procedure pcd_svg_options_init(options: PPcdSvgOptions);
function pcd_render_svg(symbol: PPcdSymbol; options: PPcdSvgOptions): PPcdSvg; cdecl;
  external PcdLib name 'pcd_render_svg';
procedure pcd_svg_free(svg: PPcdSvg); cdecl; external PcdLib name 'pcd_svg_free';
procedure pcd_png_options_init_sized(options: PPcdPngOptions; size: NativeUInt); cdecl;
  external PcdLib name 'pcd_png_options_init_sized';
procedure pcd_png_options_init_first(options: PPcdPngOptions); cdecl; external PcdLib name 'pcd_png_options_init';
procedure pcd_png_options_init(options: PPcdPngOptions);
function pcd_write_png(symbol: PPcdSymbol; options: PPcdPngOptions; write: TPcdWriteFn;
  context: Pointer): TPcdStatus; cdecl; external PcdLib name 'pcd_write_png';
function pcd_render_png(symbol: PPcdSymbol; options: PPcdPngOptions): PPcdPng; cdecl;
  external PcdLib name 'pcd_render_png';
procedure pcd_png_free(png: PPcdPng); cdecl; external PcdLib name 'pcd_png_free';
function pcd_dots_for_mm(mm: Double; dpi: Double): LongInt; cdecl;
  external PcdLib name 'pcd_dots_for_mm';
procedure pcd_document_free(document: PPcdDocument); cdecl;
  external PcdLib name 'pcd_document_free';
procedure pcd_vector_options_init_sized(options: PPcdVectorOptions; size: NativeUInt); cdecl;
  external PcdLib name 'pcd_vector_options_init_sized';
procedure pcd_vector_options_init_first(options: PPcdVectorOptions); cdecl; external PcdLib name 'pcd_vector_options_init';
procedure pcd_vector_options_init(options: PPcdVectorOptions);
function pcd_render_pdf(symbol: PPcdSymbol; options: PPcdVectorOptions): PPcdDocument; cdecl;
  external PcdLib name 'pcd_render_pdf';
function pcd_render_eps(symbol: PPcdSymbol; options: PPcdVectorOptions): PPcdDocument; cdecl;
  external PcdLib name 'pcd_render_eps';
procedure pcd_label_options_init_sized(options: PPcdLabelOptions; size: NativeUInt); cdecl;
  external PcdLib name 'pcd_label_options_init_sized';
procedure pcd_label_options_init_first(options: PPcdLabelOptions); cdecl; external PcdLib name 'pcd_label_options_init';
procedure pcd_label_options_init(options: PPcdLabelOptions);
function pcd_render_zpl(symbol: PPcdSymbol; options: PPcdLabelOptions): PPcdDocument; cdecl;
  external PcdLib name 'pcd_render_zpl';
function pcd_render_escpos(symbol: PPcdSymbol; options: PPcdLabelOptions): PPcdDocument; cdecl;
  external PcdLib name 'pcd_render_escpos';
function pcd_decode_matrix(matrix: PByte; rows, module_columns: LongInt;
  row_bytes: NativeUInt): PPcdDecoded; cdecl; external PcdLib name 'pcd_decode_matrix';
procedure pcd_decoded_free(decoded: PPcdDecoded); cdecl; external PcdLib name 'pcd_decoded_free';
function pcd_module_size_for_dpi(x_dpi, y_dpi: LongInt; out module_width: LongInt;
  out module_height: LongInt): TPcdStatus; cdecl; external PcdLib name 'pcd_module_size_for_dpi';
function pcd_version: PAnsiChar; cdecl; external PcdLib name 'pcd_version';
function pcd_macro_checksum(bytes: Pointer; length: NativeUInt): LongWord; cdecl; external PcdLib name 'pcd_macro_checksum';

{ The i-th symbol of a result (0 <= i < symbol_count). }
function PcdResultSymbol(res: PPcdResult; i: NativeUInt): PPcdSymbol;

implementation

procedure pcd_options_init(options: PPcdOptions);
begin
  pcd_options_init_sized(options, SizeOf(TPcdOptions));
end;

procedure pcd_raster_options_init(options: PPcdRasterOptions);
begin
  pcd_raster_options_init_sized(options, SizeOf(TPcdRasterOptions));
end;

procedure pcd_svg_options_init(options: PPcdSvgOptions);
begin
  pcd_svg_options_init_sized(options, SizeOf(TPcdSvgOptions));
end;

procedure pcd_png_options_init(options: PPcdPngOptions);
begin
  pcd_png_options_init_sized(options, SizeOf(TPcdPngOptions));
end;

procedure pcd_vector_options_init(options: PPcdVectorOptions);
begin
  pcd_vector_options_init_sized(options, SizeOf(TPcdVectorOptions));
end;

procedure pcd_label_options_init(options: PPcdLabelOptions);
begin
  pcd_label_options_init_sized(options, SizeOf(TPcdLabelOptions));
end;

function PcdResultSymbol(res: PPcdResult; i: NativeUInt): PPcdSymbol;
begin
  Result := PPcdSymbol(PByte(res^.symbols) + i * SizeOf(TPcdSymbol));
end;

end.
