{ Checks bindings/pascal/Pellicorde.pas against the library (Free Pascal on
  Linux, linked with libpellicorde.so):
    pascal_test dump <cases.txt> <output>   what pcd_dump --render writes
    pascal_test layout <output>             the records' layout, as layout.c prints it
    pascal_test exports                     the four exports }
program pascal_test;

{$MODE DELPHI}

uses
  SysUtils, Classes, Pellicorde;

var
  output: TFileStream;

procedure Put(const text: AnsiString);
begin
  if Length(text) > 0 then output.WriteBuffer(text[1], Length(text));
end;

{ ---- dump ---------------------------------------------------------------- }

function Unescape(const text: AnsiString): AnsiString;
var
  i: Integer;
begin
  Result := '';
  i := 1;
  while i <= Length(text) do
  begin
    if (text[i] = '\') and (i < Length(text)) and (text[i + 1] = 'x') then
    begin
      Result := Result + AnsiChar(StrToInt('$' + Copy(text, i + 2, 2)));
      Inc(i, 4);
    end
    else if (text[i] = '\') and (i < Length(text)) and (text[i + 1] = '\') then
    begin
      Result := Result + '\';
      Inc(i, 2);
    end
    else
    begin
      Result := Result + text[i];
      Inc(i);
    end;
  end;
end;

{ The option list into options; macro_id and macro_name point into the
  strings id and name, which live as long as the caller's. }
procedure ParseOptions(list: AnsiString; var options: TPcdOptions; var id, name: AnsiString);
var
  items: TStringList;
  i: Integer;
  key, value: AnsiString;
begin
  if list = '-' then Exit;
  items := TStringList.Create;
  try
    items.StrictDelimiter := True;
    items.Delimiter := ',';
    items.DelimitedText := string(list);
    for i := 0 to items.Count - 1 do
    begin
      key := AnsiString(items[i]);
      value := '';
      if Pos('=', key) > 0 then
      begin
        value := Copy(key, Pos('=', key) + 1, MaxInt);
        key := Copy(key, 1, Pos('=', key) - 1);
      end;
      if key = 'columns' then options.columns := StrToInt(value)
      else if key = 'rows' then options.rows := StrToInt(value)
      else if key = 'level' then options.level := StrToInt(value)
      else if key = 'eci' then options.eci := StrToInt(value)
      else if key = 'macro_id' then begin id := value; options.macro_id := PAnsiChar(id); end
      else if key = 'macro_name' then begin name := value; options.macro_name := PAnsiChar(name); end
      else if key = 'compact' then options.compact := 1
      else if key = 'exact_shape' then options.exact_shape := 1
      else if key = 'invert' then options.invert := 1
      else if key = 'reader_init' then options.reader_init := 1
      else if key = 'utf8' then options.utf8 := 1
      else if key = 'macro' then options.macro := 1
      else if key = 'optimal' then options.optimal := 1
      else raise Exception.Create('unknown option ' + string(key));
    end;
  finally
    items.Free;
  end;
end;

procedure DumpPictures(symbol: PPcdSymbol);
var
  rasterOptions: TPcdRasterOptions;
  svgOptions: TPcdSvgOptions;
  pngOptions: TPcdPngOptions;
  raster: PPcdRaster;
  svg: PPcdSvg;
  png: PPcdPng;
  decoded: PPcdDecoded;
  segment: PPcdDecodedSegment;
  id: AnsiString;
  i: NativeUInt;
begin
  pcd_raster_options_init(@rasterOptions);
  rasterOptions.rotation := 90;
  rasterOptions.rgb := 1;
  rasterOptions.dark := $102030;
  raster := pcd_render_raster(symbol, @rasterOptions);
  Put(AnsiString(Format('raster %s %dx%dx%d'#10, [pcd_status_name(raster^.status), raster^.width,
      raster^.height, raster^.channels])));
  if raster^.pixels <> nil then
    output.WriteBuffer(raster^.pixels^, raster^.stride * NativeUInt(raster^.height));
  Put(#10);
  pcd_raster_free(raster);
  pcd_svg_options_init(@svgOptions);
  svgOptions.width_mm := 40.5;
  svgOptions.height_mm := 20.25;
  svg := pcd_render_svg(symbol, @svgOptions);
  Put(AnsiString(Format('svg %s %d'#10, [pcd_status_name(svg^.status), svg^.length])));
  output.WriteBuffer(svg^.text^, svg^.length);
  Put(#10);
  pcd_svg_free(svg);
  pcd_png_options_init(@pngOptions);
  pngOptions.raster.module_width := 3;
  pngOptions.raster.quiet := 1;
  pngOptions.dpi_x := 300;
  pngOptions.dpi_y := 300;
  png := pcd_render_png(symbol, @pngOptions);
  Put(AnsiString(Format('png %s %d'#10, [pcd_status_name(png^.status), png^.length])));
  if png^.bytes <> nil then output.WriteBuffer(png^.bytes^, png^.length);
  Put(#10);
  pcd_png_free(png);
  decoded := pcd_decode_matrix(symbol^.matrix, symbol^.rows, symbol^.module_columns, symbol^.row_bytes);
  if decoded^.macro_id <> nil then id := decoded^.macro_id else id := '-';
  Put(AnsiString(Format('decoded %s, %d x %d level %d, flags %d, reader_init %d, %d segments,' +
      ' macro %d index %d count %d last %d id %s, %d bytes'#10,
      [pcd_status_name(decoded^.status), decoded^.rows, decoded^.columns, decoded^.level,
       decoded^.flags, decoded^.reader_init, decoded^.segment_count, decoded^.macro,
       decoded^.macro_index, decoded^.macro_count, decoded^.macro_last, id, decoded^.length])));
  i := 0;
  while i < decoded^.segment_count do
  begin
    segment := PPcdDecodedSegment(PByte(decoded^.segments) + i * SizeOf(TPcdDecodedSegment));
    Put(AnsiString(Format('segment eci %d: %d+%d'#10, [segment^.eci, segment^.offset, segment^.length])));
    Inc(i);
  end;
  output.WriteBuffer(decoded^.data^, decoded^.length);
  Put(#10);
  pcd_decoded_free(decoded);
end;

procedure Dump(const casesFile, outputFile: string);
var
  cases: TStringList;
  i, number, k, row, column, tab: Integer;
  line, data, id, name, text: AnsiString;
  options: TPcdOptions;
  res: PPcdResult;
  s: PPcdSymbol;
  n: NativeUInt;
begin
  cases := TStringList.Create;
  output := TFileStream.Create(outputFile, fmCreate);
  try
    cases.LoadFromFile(casesFile);
    number := 0;
    for i := 0 to cases.Count - 1 do
    begin
      line := AnsiString(cases[i]);
      if (line = '') or (line[1] = '#') then Continue;
      tab := Pos(#9, line);
      pcd_options_init(@options);
      id := '';
      name := '';
      ParseOptions(Copy(line, 1, tab - 1), options, id, name);
      data := Unescape(Copy(line, tab + 1, MaxInt));
      res := pcd_encode(PAnsiChar(data), Length(data), @options);
      Inc(number);
      Put(AnsiString(Format('case %d: %s "%s", %d symbols'#10, [number, pcd_status_name(res^.status),
          res^.message, res^.symbol_count])));
      n := 0;
      while n < res^.symbol_count do
      begin
        s := PcdResultSymbol(res, n);
        Put(AnsiString(Format('symbol %d: %d rows, %d columns, level %d, %d modules, %d bytes a row, ' +
            '%d data, %d pad, changed %d, flags %d, input %d+%d'#10'codewords:',
            [n, s^.rows, s^.columns, s^.level, s^.module_columns, s^.row_bytes, s^.data_codewords,
             s^.pad_codewords, s^.changed, s^.flags, s^.input_offset, s^.input_length])));
        text := '';
        for k := 0 to s^.codeword_count - 1 do
          text := text + ' ' + AnsiString(IntToStr(s^.codewords[k]));
        for row := 0 to s^.rows - 1 do
        begin
          text := text + #10'row:';
          for column := 0 to s^.module_columns - 1 do
            if pcd_module(s, row, column) = 1 then text := text + '1' else text := text + '0';
        end;
        Put(text + #10);
        DumpPictures(s);
        Inc(n);
      end;
      pcd_result_free(res);
    end;
  finally
    output.Free;
    cases.Free;
  end;
end;

{ ---- layout -------------------------------------------------------------- }

procedure Field(const name: string; base, field: Pointer; size: Integer);
begin
  Put(AnsiString(Format('%s %d %d'#10, [name, PtrUInt(field) - PtrUInt(base), size])));
end;

procedure Layout(const outputFile: string);
var
  o: TPcdOptions;
  s: TPcdSymbol;
  r: TPcdResult;
  ro: TPcdRasterOptions;
  ra: TPcdRaster;
  so: TPcdSvgOptions;
  sv: TPcdSvg;
  rr: TPcdRasterRow;
  po: TPcdPngOptions;
  pn: TPcdPng;
  ds: TPcdDecodedSegment;
  d: TPcdDecoded;
begin
  output := TFileStream.Create(outputFile, fmCreate);
  try
    Put(AnsiString(Format('pointer %d'#10, [SizeOf(Pointer)])));
    Field('pcd_options.size', @o, @o.size, SizeOf(o.size));
    Field('pcd_options.columns', @o, @o.columns, SizeOf(o.columns));
    Field('pcd_options.rows', @o, @o.rows, SizeOf(o.rows));
    Field('pcd_options.level', @o, @o.level, SizeOf(o.level));
    Field('pcd_options.aspect', @o, @o.aspect, SizeOf(o.aspect));
    Field('pcd_options.exact_shape', @o, @o.exact_shape, SizeOf(o.exact_shape));
    Field('pcd_options.invert', @o, @o.invert, SizeOf(o.invert));
    Field('pcd_options.compact', @o, @o.compact, SizeOf(o.compact));
    Field('pcd_options.reader_init', @o, @o.reader_init, SizeOf(o.reader_init));
    Field('pcd_options.eci', @o, @o.eci, SizeOf(o.eci));
    Field('pcd_options.utf8', @o, @o.utf8, SizeOf(o.utf8));
    Field('pcd_options.macro', @o, @o.macro, SizeOf(o.macro));
    Field('pcd_options.macro_id', @o, @o.macro_id, SizeOf(o.macro_id));
    Field('pcd_options.macro_name', @o, @o.macro_name, SizeOf(o.macro_name));
    Field('pcd_options.optimal', @o, @o.optimal, SizeOf(o.optimal));
    Field('pcd_options.trace', @o, @@o.trace, SizeOf(o.trace));
    Field('pcd_options.trace_context', @o, @o.trace_context, SizeOf(o.trace_context));
    Field('pcd_options.verify', @o, @o.verify, SizeOf(o.verify));
    Field('pcd_options.trace_all_bytes', @o, @o.trace_all_bytes, SizeOf(o.trace_all_bytes));
    Field('pcd_options.micro', @o, @o.micro, SizeOf(o.micro));
    Field('pcd_options.charset', @o, @o.charset, SizeOf(o.charset));
    Field('pcd_options.macro_sender', @o, @o.macro_sender, SizeOf(o.macro_sender));
    Field('pcd_options.macro_addressee', @o, @o.macro_addressee, SizeOf(o.macro_addressee));
    Field('pcd_options.macro_timestamp', @o, @o.macro_timestamp, SizeOf(o.macro_timestamp));
    Field('pcd_options.macro_file_size', @o, @o.macro_file_size, SizeOf(o.macro_file_size));
    Field('pcd_options.macro_checksum', @o, @o.macro_checksum, SizeOf(o.macro_checksum));
    Field('pcd_options.macro_index', @o, @o.macro_index, SizeOf(o.macro_index));
    Field('pcd_options.macro_count', @o, @o.macro_count, SizeOf(o.macro_count));
    Put(AnsiString(Format('pcd_options %d'#10, [SizeOf(o)])));
    Field('pcd_symbol.rows', @s, @s.rows, SizeOf(s.rows));
    Field('pcd_symbol.columns', @s, @s.columns, SizeOf(s.columns));
    Field('pcd_symbol.level', @s, @s.level, SizeOf(s.level));
    Field('pcd_symbol.module_columns', @s, @s.module_columns, SizeOf(s.module_columns));
    Field('pcd_symbol.row_bytes', @s, @s.row_bytes, SizeOf(s.row_bytes));
    Field('pcd_symbol.matrix', @s, @s.matrix, SizeOf(s.matrix));
    Field('pcd_symbol.matrix_bytes', @s, @s.matrix_bytes, SizeOf(s.matrix_bytes));
    Field('pcd_symbol.codewords', @s, @s.codewords, SizeOf(s.codewords));
    Field('pcd_symbol.codeword_count', @s, @s.codeword_count, SizeOf(s.codeword_count));
    Field('pcd_symbol.data_codewords', @s, @s.data_codewords, SizeOf(s.data_codewords));
    Field('pcd_symbol.pad_codewords', @s, @s.pad_codewords, SizeOf(s.pad_codewords));
    Field('pcd_symbol.changed', @s, @s.changed, SizeOf(s.changed));
    Field('pcd_symbol.flags', @s, @s.flags, SizeOf(s.flags));
    Field('pcd_symbol.input_offset', @s, @s.input_offset, SizeOf(s.input_offset));
    Field('pcd_symbol.input_length', @s, @s.input_length, SizeOf(s.input_length));
    Put(AnsiString(Format('pcd_symbol %d'#10, [SizeOf(s)])));
    Field('pcd_result.status', @r, @r.status, SizeOf(r.status));
    Field('pcd_result.message', @r, @r.message, SizeOf(r.message));
    Field('pcd_result.symbol_count', @r, @r.symbol_count, SizeOf(r.symbol_count));
    Field('pcd_result.symbols', @r, @r.symbols, SizeOf(r.symbols));
    Field('pcd_result.eci', @r, @r.eci, SizeOf(r.eci));
    Field('pcd_result.charset', @r, @r.charset, SizeOf(r.charset));
    Put(AnsiString(Format('pcd_result %d'#10, [SizeOf(r)])));
    Field('pcd_raster_options.size', @ro, @ro.size, SizeOf(ro.size));
    Field('pcd_raster_options.module_width', @ro, @ro.module_width, SizeOf(ro.module_width));
    Field('pcd_raster_options.module_height', @ro, @ro.module_height, SizeOf(ro.module_height));
    Field('pcd_raster_options.quiet', @ro, @ro.quiet, SizeOf(ro.quiet));
    Field('pcd_raster_options.dark', @ro, @ro.dark, SizeOf(ro.dark));
    Field('pcd_raster_options.light', @ro, @ro.light, SizeOf(ro.light));
    Field('pcd_raster_options.rotation', @ro, @ro.rotation, SizeOf(ro.rotation));
    Field('pcd_raster_options.rgb', @ro, @ro.rgb, SizeOf(ro.rgb));
    Put(AnsiString(Format('pcd_raster_options %d'#10, [SizeOf(ro)])));
    Field('pcd_raster.status', @ra, @ra.status, SizeOf(ra.status));
    Field('pcd_raster.message', @ra, @ra.message, SizeOf(ra.message));
    Field('pcd_raster.width', @ra, @ra.width, SizeOf(ra.width));
    Field('pcd_raster.height', @ra, @ra.height, SizeOf(ra.height));
    Field('pcd_raster.channels', @ra, @ra.channels, SizeOf(ra.channels));
    Field('pcd_raster.stride', @ra, @ra.stride, SizeOf(ra.stride));
    Field('pcd_raster.pixels', @ra, @ra.pixels, SizeOf(ra.pixels));
    Put(AnsiString(Format('pcd_raster %d'#10, [SizeOf(ra)])));
    Field('pcd_raster_row.width', @rr, @rr.width, SizeOf(rr.width));
    Field('pcd_raster_row.height', @rr, @rr.height, SizeOf(rr.height));
    Field('pcd_raster_row.channels', @rr, @rr.channels, SizeOf(rr.channels));
    Field('pcd_raster_row.y', @rr, @rr.y, SizeOf(rr.y));
    Field('pcd_raster_row.pixels', @rr, @rr.pixels, SizeOf(rr.pixels));
    Put(AnsiString(Format('pcd_raster_row %d'#10, [SizeOf(rr)])));
    Field('pcd_svg_options.size', @so, @so.size, SizeOf(so.size));
    Field('pcd_svg_options.module_width', @so, @so.module_width, SizeOf(so.module_width));
    Field('pcd_svg_options.module_height', @so, @so.module_height, SizeOf(so.module_height));
    Field('pcd_svg_options.quiet', @so, @so.quiet, SizeOf(so.quiet));
    Field('pcd_svg_options.dark', @so, @so.dark, SizeOf(so.dark));
    Field('pcd_svg_options.light', @so, @so.light, SizeOf(so.light));
    Field('pcd_svg_options.rotation', @so, @so.rotation, SizeOf(so.rotation));
    Field('pcd_svg_options.width_mm', @so, @so.width_mm, SizeOf(so.width_mm));
    Field('pcd_svg_options.height_mm', @so, @so.height_mm, SizeOf(so.height_mm));
    Put(AnsiString(Format('pcd_svg_options %d'#10, [SizeOf(so)])));
    Field('pcd_svg.status', @sv, @sv.status, SizeOf(sv.status));
    Field('pcd_svg.message', @sv, @sv.message, SizeOf(sv.message));
    Field('pcd_svg.text', @sv, @sv.text, SizeOf(sv.text));
    Field('pcd_svg.length', @sv, @sv.length, SizeOf(sv.length));
    Put(AnsiString(Format('pcd_svg %d'#10, [SizeOf(sv)])));
    Field('pcd_png_options.size', @po, @po.size, SizeOf(po.size));
    Field('pcd_png_options.raster', @po, @po.raster, SizeOf(po.raster));
    Field('pcd_png_options.dpi_x', @po, @po.dpi_x, SizeOf(po.dpi_x));
    Field('pcd_png_options.dpi_y', @po, @po.dpi_y, SizeOf(po.dpi_y));
    Put(AnsiString(Format('pcd_png_options %d'#10, [SizeOf(po)])));
    Field('pcd_png.status', @pn, @pn.status, SizeOf(pn.status));
    Field('pcd_png.message', @pn, @pn.message, SizeOf(pn.message));
    Field('pcd_png.bytes', @pn, @pn.bytes, SizeOf(pn.bytes));
    Field('pcd_png.length', @pn, @pn.length, SizeOf(pn.length));
    Put(AnsiString(Format('pcd_png %d'#10, [SizeOf(pn)])));
    Field('pcd_decoded_segment.eci', @ds, @ds.eci, SizeOf(ds.eci));
    Field('pcd_decoded_segment.offset', @ds, @ds.offset, SizeOf(ds.offset));
    Field('pcd_decoded_segment.length', @ds, @ds.length, SizeOf(ds.length));
    Put(AnsiString(Format('pcd_decoded_segment %d'#10, [SizeOf(ds)])));
    Field('pcd_decoded.status', @d, @d.status, SizeOf(d.status));
    Field('pcd_decoded.message', @d, @d.message, SizeOf(d.message));
    Field('pcd_decoded.data', @d, @d.data, SizeOf(d.data));
    Field('pcd_decoded.length', @d, @d.length, SizeOf(d.length));
    Field('pcd_decoded.rows', @d, @d.rows, SizeOf(d.rows));
    Field('pcd_decoded.columns', @d, @d.columns, SizeOf(d.columns));
    Field('pcd_decoded.level', @d, @d.level, SizeOf(d.level));
    Field('pcd_decoded.flags', @d, @d.flags, SizeOf(d.flags));
    Field('pcd_decoded.reader_init', @d, @d.reader_init, SizeOf(d.reader_init));
    Field('pcd_decoded.segment_count', @d, @d.segment_count, SizeOf(d.segment_count));
    Field('pcd_decoded.segments', @d, @d.segments, SizeOf(d.segments));
    Field('pcd_decoded.corrected_errors', @d, @d.corrected_errors, SizeOf(d.corrected_errors));
    Field('pcd_decoded.corrected_erasures', @d, @d.corrected_erasures, SizeOf(d.corrected_erasures));
    Field('pcd_decoded.indicator_mismatches', @d, @d.indicator_mismatches, SizeOf(d.indicator_mismatches));
    Field('pcd_decoded.codewords', @d, @d.codewords, SizeOf(d.codewords));
    Field('pcd_decoded.codeword_count', @d, @d.codeword_count, SizeOf(d.codeword_count));
    Field('pcd_decoded.macro', @d, @d.macro, SizeOf(d.macro));
    Field('pcd_decoded.macro_index', @d, @d.macro_index, SizeOf(d.macro_index));
    Field('pcd_decoded.macro_count', @d, @d.macro_count, SizeOf(d.macro_count));
    Field('pcd_decoded.macro_last', @d, @d.macro_last, SizeOf(d.macro_last));
    Field('pcd_decoded.macro_id', @d, @d.macro_id, SizeOf(d.macro_id));
    Field('pcd_decoded.macro_name', @d, @d.macro_name, SizeOf(d.macro_name));
    Field('pcd_decoded.macro_sender', @d, @d.macro_sender, SizeOf(d.macro_sender));
    Field('pcd_decoded.macro_addressee', @d, @d.macro_addressee, SizeOf(d.macro_addressee));
    Field('pcd_decoded.macro_timestamp', @d, @d.macro_timestamp, SizeOf(d.macro_timestamp));
    Field('pcd_decoded.macro_file_size', @d, @d.macro_file_size, SizeOf(d.macro_file_size));
    Field('pcd_decoded.macro_checksum', @d, @d.macro_checksum, SizeOf(d.macro_checksum));
    Put(AnsiString(Format('pcd_decoded %d'#10, [SizeOf(d)])));
  finally
    output.Free;
  end;
end;

{ ---- the four exports ---------------------------------------------------- }

type
  { pellicorde.h's PcdBitmapInfo: the Linux library's stand-in for GDI. }
  TPcdBitmapInfo = record
    width, height, bitsPerPixel, bytesPerRow, bottomUp: LongInt;
    pixels: Pointer;
  end;

function PcdGetBitmapInfo(bitmap: TPcdBitmap; var info: TPcdBitmapInfo): LongInt; cdecl;
  external PellicordeLib name 'PcdGetBitmapInfo';
function PcdGetPixel(bitmap: TPcdBitmap; x, y: LongInt): LongInt; cdecl;
  external PellicordeLib name 'PcdGetPixel';
function PcdFreeBitmap(bitmap: TPcdBitmap): LongInt; cdecl; external PellicordeLib name 'PcdFreeBitmap';

var
  passed, failed: Integer;

procedure Check(ok: Boolean; const what: string);
begin
  if ok then Inc(passed)
  else
  begin
    Inc(failed);
    WriteLn('FAILED: ', what);
  end;
end;

function CheckExports: Integer;
var
  bitmap: TPcdBitmap;
  info: TPcdBitmapInfo;
  options: TPcdOptions;
  res: PPcdResult;
  s: PPcdSymbol;
  x, y, wrong: Integer;
begin
  bitmap := MakePDF417('PDF417', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  Check(bitmap <> 0, 'MakePDF417(''PDF417'') returns a bitmap');
  Check(PcdGetBitmapInfo(bitmap, info) = 1, 'PcdGetBitmapInfo reads it');
  Check((info.width = 172) and (info.height = 78) and (info.bitsPerPixel = 16),
        Format('MakePDF417(''PDF417'') is 172 x 78 x 16, not %d x %d x %d',
               [info.width, info.height, info.bitsPerPixel]));
  pcd_options_init(@options);
  res := pcd_encode(PAnsiChar('PDF417'), 6, @options);
  s := PcdResultSymbol(res, 0);
  wrong := 0;
  for y := 0 to info.height - 1 do
    for x := 0 to info.width - 1 do
      if (PcdGetPixel(bitmap, x, y) = 0) <> (pcd_module(s, y div 6, x div 2) = 1) then Inc(wrong);
  Check((s^.module_columns * 2 = info.width) and (s^.rows * 6 = info.height) and (wrong = 0),
        Format('MakePDF417''s pixels are pcd_encode''s modules (%d differ)', [wrong]));
  pcd_result_free(res);
  PcdFreeBitmap(bitmap);
  Check(MakePDF417(PAnsiChar(StringOfChar('A', 5421)), 5421, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) = 0,
        'MakePDF417 of 5421 bytes returns null');
  bitmap := MakePDF417Ex('', 'PDF417', 0, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
  Check((PcdGetBitmapInfo(bitmap, info) = 1) and (info.width = 430) and (info.height = 208),
        'MakePDF417Ex at 600 dpi has modules of 5 x 16 pixels');
  PcdFreeBitmap(bitmap);
  WriteLn(Format('pascal_test: %d passed, %d failed', [passed, failed]));
  if failed = 0 then Result := 0 else Result := 1;
end;

begin
  if (ParamCount = 3) and (ParamStr(1) = 'dump') then Dump(ParamStr(2), ParamStr(3))
  else if (ParamCount = 2) and (ParamStr(1) = 'layout') then Layout(ParamStr(2))
  else if (ParamCount = 1) and (ParamStr(1) = 'exports') then ExitCode := CheckExports
  else
  begin
    WriteLn(ErrOutput, 'usage: pascal_test dump <cases> <output> | layout <output> | exports');
    ExitCode := 2;
  end;
end.
