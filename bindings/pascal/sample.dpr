{ Makes a PDF417 symbol and saves it as an 8-bit grey BMP file, through
  pcd.dll's raster.
    sample.exe [text] [file.bmp]      (defaults 'PDF417', pdf417.bmp)
  Build: dcc32 sample.dpr or dcc64 sample.dpr (Delphi), fpc sample.dpr
  (Free Pascal), with Pellicorde.pas beside it and pcd.dll of the same
  bitness beside the program. }
program sample;

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
{$IFDEF MSWINDOWS}{$APPTYPE CONSOLE}{$ENDIF}

uses
  SysUtils, Classes, Pellicorde;

procedure WriteLE(stream: TStream; value: LongWord; bytes: Integer);
var
  b: array[0..3] of Byte;
  i: Integer;
begin
  for i := 0 to bytes - 1 do
    b[i] := (value shr (8 * i)) and $FF;
  stream.WriteBuffer(b, bytes);
end;

{ A bottom-up 8-bit BMP with a grey palette; rows padded to 4 bytes. }
procedure SaveGreyBmp(raster: PPcdRaster; const fileName: string);
var
  stream: TFileStream;
  stride, offset, y, grey: Integer;
  pad: array[0..3] of Byte;
begin
  stride := (raster^.width + 3) div 4 * 4;
  offset := 14 + 40 + 256 * 4;
  FillChar(pad, SizeOf(pad), 0);
  stream := TFileStream.Create(fileName, fmCreate);
  try
    WriteLE(stream, Ord('B') or (Ord('M') shl 8), 2);
    WriteLE(stream, offset + stride * raster^.height, 4);
    WriteLE(stream, 0, 4);
    WriteLE(stream, offset, 4);
    WriteLE(stream, 40, 4);
    WriteLE(stream, raster^.width, 4);
    WriteLE(stream, raster^.height, 4);
    WriteLE(stream, 1, 2);
    WriteLE(stream, 8, 2);
    WriteLE(stream, 0, 4);
    WriteLE(stream, stride * raster^.height, 4);
    WriteLE(stream, 2835, 4);
    WriteLE(stream, 2835, 4);
    WriteLE(stream, 256, 4);
    WriteLE(stream, 0, 4);
    for grey := 0 to 255 do
      WriteLE(stream, LongWord(grey) * $010101, 4);
    for y := raster^.height - 1 downto 0 do
    begin
      stream.WriteBuffer((raster^.pixels + NativeUInt(y) * raster^.stride)^, raster^.width);
      stream.WriteBuffer(pad, stride - raster^.width);
    end;
  finally
    stream.Free;
  end;
end;

var
  text: AnsiString;
  fileName: string;
  options: TPcdOptions;
  result: PPcdResult;
  symbol: PPcdSymbol;
  raster: PPcdRaster;
begin
  text := 'PDF417';
  fileName := 'pdf417.bmp';
  if ParamCount > 0 then text := AnsiString(ParamStr(1));
  if ParamCount > 1 then fileName := ParamStr(2);
  pcd_options_init(@options);
  options.columns := 3;
  result := pcd_encode(PAnsiChar(text), Length(text), @options);
  try
    if result^.status <> PCD_OK then
    begin
      WriteLn(ErrOutput, 'cannot encode: ', result^.message);
      ExitCode := 1;
      Exit;
    end;
    symbol := PcdResultSymbol(result, 0);
    raster := pcd_render_raster(symbol, nil); { 2 x 6 pixels a module, quiet zone 2 }
    try
      if raster^.status <> PCD_OK then
      begin
        WriteLn(ErrOutput, 'cannot render: ', raster^.message);
        ExitCode := 1;
        Exit;
      end;
      SaveGreyBmp(raster, fileName);
      WriteLn(fileName, ': ', raster^.width, ' x ', raster^.height, ' pixels, ',
              symbol^.rows, ' rows of ', symbol^.columns, ' data columns');
    finally
      pcd_raster_free(raster);
    end;
  finally
    pcd_result_free(result);
  end;
end.
