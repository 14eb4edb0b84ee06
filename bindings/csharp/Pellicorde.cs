// Pellicorde for .NET (C# 7, netstandard2.0 or .NET Framework 4.5 and later).
//
//   PellicordeDll  the four exports of Pellicorde.dll (stdcall), as
//                  include/pellicorde/pellicorde.h declares them
//   PcdNative      the C interface of pcd.dll (cdecl), as pcd.h declares it
//   Pdf417         a wrapper over PcdNative: Pdf417.Encode(...) returns the
//                  symbols' shape, codewords and modules, and renders SVG,
//                  PNG and grey or RGB rasters
//
// Bitness: a 32-bit process needs the DLLs of the win32 zip, a 64-bit one
// those of the win64 zip (Environment.Is64BitProcess tells which). The
// declarations are the same for both. On Linux, Mono maps both library
// names to libpellicorde.so with a dllmap (see README.md).
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Pellicorde
{
    /// <summary>The four exports of Pellicorde.dll. Every argument is one
    /// machine word; pass 0 for the reserved ones. The bitmaps are new GDI
    /// DIB sections owned by the caller (DeleteObject).</summary>
    public static class PellicordeDll
    {
        /// <summary>Pellicorde.dll on Windows.</summary>
        public const string Library = "Pellicorde";

        /// <summary>Draws the sample symbol on a framework CDC object: a
        /// pointer to three pointer-sized words (vtable, hDC, hAttribDC).</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern int Test(IntPtr cdc);

        /// <summary>A new 16-bit DIB section of the symbol, 2 x 6 pixels a
        /// module, or IntPtr.Zero for a rejected input. textLength 0 reads up
        /// to a zero byte, so such a text must end with one.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall, ExactSpelling = true)]
        public static extern IntPtr MakePDF417(byte[] text, int textLength, int rows, int columns,
            int eccLevel, int reserved6, int reserved7, int reserved8, int reserved9,
            int xDpi, int yDpi, int reserved12, int reserved13);

        /// <summary>As MakePDF417, the module size from the calibration file
        /// ("" for none) for xDpi x yDpi.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall, ExactSpelling = true,
                   CharSet = CharSet.Ansi, BestFitMapping = false, ThrowOnUnmappableChar = true)]
        public static extern IntPtr MakePDF417Ex(string calibrationFile, byte[] text, int textLength,
            int rows, int columns, int eccLevel, int reserved7, int reserved8, int reserved9,
            int reserved10, int xDpi, int yDpi, int reserved13, int reserved14);

        /// <summary>Draws the symbol on hdc at (x, y), one rectangle per
        /// module. Always returns 0.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall, ExactSpelling = true,
                   CharSet = CharSet.Ansi, BestFitMapping = false, ThrowOnUnmappableChar = true)]
        public static extern int PrtPDF417(IntPtr hdc, int x, int y, string calibrationFile,
            byte[] text, int textLength, int rows, int columns, int eccLevel, int reserved10,
            int reserved11, int reserved12, int reserved13, int xDpi, int yDpi, int reserved16,
            int reserved17);

        /// <summary>The bytes of text (UTF-8) and a zero byte after them, for
        /// the text arguments; length is the count without the zero.</summary>
        public static byte[] ZeroTerminated(string text, out int length)
        {
            byte[] bytes = new byte[Encoding.UTF8.GetByteCount(text) + 1];
            length = Encoding.UTF8.GetBytes(text, 0, text.Length, bytes, 0);
            return bytes;
        }
    }

    /// <summary>pcd.h, field for field and function for function. Records
    /// are laid out as the C compiler lays them out (sequential, natural
    /// alignment); size_t is UIntPtr, pointers IntPtr. The pcd_*_init
    /// functions write a record of the size of the library's header: call
    /// them only with records of the same version (Pdf417 sets the fields
    /// itself instead).</summary>
    public static class PcdNative
    {
        /// <summary>pcd.dll on Windows.</summary>
        public const string Library = "pcd";

        public const int LevelAuto = -1;
        public const int EciNone = -1;
        public const int Ok = 0;

        /// <summary>pcd_trace_fn: one call per trace line, line holding
        /// length bytes and a zero byte, valid during the call.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void TraceCallback(IntPtr context, IntPtr line, UIntPtr length);

        [StructLayout(LayoutKind.Sequential)]
        public struct Options
        {
            public UIntPtr Size;
            public int Columns;
            public int Rows;
            public int Level;
            public float Aspect;
            public int ExactShape;
            public int Invert;
            public int Compact;
            public int ReaderInit;
            public int Eci;
            public int Utf8;
            public int Macro;
            public IntPtr MacroId;   // const char*, zero-terminated
            public IntPtr MacroName; // const char*, zero-terminated
            public int Optimal;
            public IntPtr Trace;     // a TraceCallback (GetFunctionPointerForDelegate) or zero
            public IntPtr TraceContext;
            public int Verify;
            public int TraceAllBytes;
            public int Micro;
            public IntPtr Charset;        // const char*: a character set's name, "auto", or zero
            public IntPtr MacroSender;    // const char*, zero-terminated, or zero
            public IntPtr MacroAddressee; // const char*, zero-terminated, or zero
            public long MacroTimestamp;   // -1 none
            public long MacroFileSize;    // -1 none, -2 auto
            public int MacroChecksum;     // -1 none, -2 auto
            public int MacroIndex;        // -1: the whole sequence
            public int MacroCount;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Symbol
        {
            public int Rows;
            public int Columns;
            public int Level;
            public int ModuleColumns;
            public int RowBytes;
            public IntPtr Matrix;      // rows x row_bytes bytes
            public UIntPtr MatrixBytes;
            public IntPtr Codewords;   // codeword_count int32 values
            public int CodewordCount;
            public int DataCodewords;
            public int PadCodewords;
            public uint Changed;
            public uint Flags;
            public UIntPtr InputOffset;
            public UIntPtr InputLength;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Result
        {
            public int Status;
            public IntPtr Message;
            public UIntPtr SymbolCount;
            public IntPtr Symbols;     // symbol_count Symbol records
            public int Eci;            // the ECI written, -1 none
            public IntPtr Charset;     // the character set used, or zero
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct RasterOptions
        {
            public UIntPtr Size;
            public int ModuleWidth;
            public int ModuleHeight;
            public int Quiet;
            public uint Dark;
            public uint Light;
            public int Rotation;
            public int Rgb;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Raster
        {
            public int Status;
            public IntPtr Message;
            public int Width;
            public int Height;
            public int Channels;
            public UIntPtr Stride;
            public IntPtr Pixels;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct RasterRow
        {
            public int Width;
            public int Height;
            public int Channels;
            public int Y;              // this row, 0 = top
            public IntPtr Pixels;      // width x channels bytes, valid during the call
        }

        /// <summary>pcd_row_fn: receives the next raster row (a RasterRow*);
        /// returns 0 to go on, anything else to stop the writer.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int RowCallback(IntPtr context, IntPtr row);

        [StructLayout(LayoutKind.Sequential)]
        public struct SvgOptions
        {
            public UIntPtr Size;
            public int ModuleWidth;
            public int ModuleHeight;
            public int Quiet;
            public uint Dark;
            public uint Light;
            public int Rotation;
            public double WidthMm;
            public double HeightMm;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Svg
        {
            public int Status;
            public IntPtr Message;
            public IntPtr Text;        // UTF-8, length bytes and a zero byte
            public UIntPtr Length;
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_status_name(int status);

        // The 0.1.0 record only, for programs of that version: fill Options
        // with pcd_options_init_sized(out o, SizeOf(typeof(Options))).
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_options_init(out Options options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_options_init_sized(out Options options, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern ResultHandle pcd_encode(byte[] data, UIntPtr length, ref Options options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_result_free(IntPtr result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int pcd_module(IntPtr symbol, int row, int column);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_raster_options_init(out RasterOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_raster_options_init_sized(out RasterOptions options, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_render_raster(IntPtr symbol, ref RasterOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_raster_free(IntPtr raster);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int pcd_write_raster(IntPtr symbol, ref RasterOptions options,
            RowCallback row, IntPtr context);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_svg_options_init(out SvgOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_svg_options_init_sized(out SvgOptions options, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_render_svg(IntPtr symbol, ref SvgOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_svg_free(IntPtr svg);

        /// <summary>pcd_write_fn: receives the next length bytes of the
        /// file; returns 0 to go on, anything else to stop the writer.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int WriteCallback(IntPtr context, IntPtr bytes, UIntPtr length);

        [StructLayout(LayoutKind.Sequential)]
        public struct PngOptions
        {
            public UIntPtr Size;
            public RasterOptions Raster;  // Raster.Size must be sizeof(pcd_raster_options)
            public double DpiX;
            public double DpiY;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Png
        {
            public int Status;
            public IntPtr Message;
            public IntPtr Bytes;       // length bytes of the file
            public UIntPtr Length;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Document
        {
            public int Status;
            public IntPtr Message;
            public IntPtr Bytes;       // length bytes of the file
            public UIntPtr Length;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct VectorOptions
        {
            public UIntPtr Size;
            public int ModuleWidth;    // dots
            public int ModuleHeight;
            public int Quiet;
            public uint Dark;
            public uint Light;
            public int Rotation;
            public double DpiX;
            public double DpiY;
            public int Cmyk;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 4)] public double[] DarkCmyk;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 4)] public double[] LightCmyk;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct LabelOptions
        {
            public UIntPtr Size;
            public int ModuleWidth;    // dots
            public int ModuleHeight;
            public int Quiet;
            public int Rotation;
            public int OriginX;
            public int OriginY;
            public int MaxWidth;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct DecodedSegment
        {
            public int Eci;
            public UIntPtr Offset;
            public UIntPtr Length;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct Decoded
        {
            public int Status;
            public IntPtr Message;
            public IntPtr Data;        // length bytes and a zero byte
            public UIntPtr Length;
            public int Rows;
            public int Columns;
            public int Level;
            public uint Flags;
            public int ReaderInit;
            public UIntPtr SegmentCount;
            public IntPtr Segments;    // segment_count DecodedSegment records
            public int CorrectedErrors;
            public int CorrectedErasures;
            public int IndicatorMismatches;
            public IntPtr Codewords;   // codeword_count int32 values
            public int CodewordCount;
            public int Macro;
            public int MacroIndex;
            public int MacroCount;
            public int MacroLast;
            public IntPtr MacroId;     // const char*, or zero
            public IntPtr MacroName;
            public IntPtr MacroSender;
            public IntPtr MacroAddressee;
            public long MacroTimestamp;
            public long MacroFileSize;
            public int MacroChecksum;
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_png_options_init(out PngOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_png_options_init_sized(out PngOptions options, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int pcd_write_png(IntPtr symbol, ref PngOptions options,
            WriteCallback write, IntPtr context);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_render_png(IntPtr symbol, ref PngOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_png_free(IntPtr png);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int pcd_dots_for_mm(double mm, double dpi);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_document_free(IntPtr document);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_vector_options_init(out VectorOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_vector_options_init_sized(out VectorOptions options, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_render_pdf(IntPtr symbol, ref VectorOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_render_eps(IntPtr symbol, ref VectorOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_label_options_init(out LabelOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_label_options_init_sized(out LabelOptions options, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_render_zpl(IntPtr symbol, ref LabelOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_render_escpos(IntPtr symbol, ref LabelOptions options);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_decode_matrix(byte[] matrix, int rows, int moduleColumns,
            UIntPtr rowBytes);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void pcd_decoded_free(IntPtr decoded);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int pcd_module_size_for_dpi(int x_dpi, int y_dpi,
            out int module_width, out int module_height);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr pcd_version();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern uint pcd_macro_checksum(byte[] bytes, UIntPtr length);
    }

    /// <summary>A pcd_result*, released with pcd_result_free when disposed
    /// or finalised, whatever its status.</summary>
    public sealed class ResultHandle : SafeHandle
    {
        public ResultHandle() : base(IntPtr.Zero, true) { }

        public override bool IsInvalid { get { return handle == IntPtr.Zero; } }

        protected override bool ReleaseHandle()
        {
            PcdNative.pcd_result_free(handle);
            return true;
        }
    }

    /// <summary>A status other than PCD_OK, with the library's message.</summary>
    public sealed class Pdf417Exception : Exception
    {
        public Pdf417Exception(int status, string statusName, string message)
            : base(statusName + ": " + message)
        {
            Status = status;
            StatusName = statusName;
        }

        /// <summary>The pcd_status value (PCD_ERR_OPTION = 2, ...).</summary>
        public int Status { get; private set; }

        /// <summary>pcd_status_name of it ("option", "capacity", ...).</summary>
        public string StatusName { get; private set; }
    }

    /// <summary>The options of pcd_options, with the same defaults.</summary>
    public sealed class Pdf417Options
    {
        public int Columns;                    // 0 = not given, else 1..30
        public int Rows;                       // 0 = not given, else 3..90
        public int Level = PcdNative.LevelAuto; // or 0..8
        public float Aspect = 0.5f;
        public bool ExactShape;
        public bool Invert;
        public bool Compact;
        public bool ReaderInit;
        public int Eci = PcdNative.EciNone;
        public bool Utf8;
        public bool Macro;
        public string MacroId;                 // digits, or null
        public string MacroName;               // or null
        public bool Optimal;
        public bool Verify;                    // decode each symbol and compare before returning it
        public bool Micro;                     // MicroPDF417: 1 to 4 columns, no level, compact, macro or verify
        /// <summary>Receives each segment trace line (bytes as Latin-1
        /// characters, with its '\n'); null: no trace.</summary>
        public Action<string> Trace;
    }

    /// <summary>The picture options of pcd_raster_options and
    /// pcd_svg_options, with their defaults.</summary>
    public sealed class Pdf417Picture
    {
        public int ModuleWidth = 2;
        public int ModuleHeight = 6;
        public int Quiet = 2;
        public uint Dark = 0x000000;
        public uint Light = 0xFFFFFF;
        public int Rotation;                   // 0, 90, 180, 270
        public bool Rgb;                       // rasters: 3 bytes a pixel, else grey
        public double WidthMm;                 // SVG: both 0, or both > 0
        public double HeightMm;
    }

    /// <summary>A raster: height rows of Stride bytes, top row first.</summary>
    public sealed class Pdf417Raster
    {
        public int Width { get; internal set; }
        public int Height { get; internal set; }
        public int Channels { get; internal set; }
        public int Stride { get; internal set; }
        public byte[] Pixels { get; internal set; }
    }

    /// <summary>One symbol of an encoding. Shape, codewords and modules are
    /// copies; ToSvg and ToRaster need the encoding not yet disposed.</summary>
    public sealed class Pdf417Symbol
    {
        private readonly Pdf417 owner;
        private readonly IntPtr native;
        private readonly byte[] matrix;

        internal IntPtr Native { get { return native; } }

        internal Pdf417Symbol(Pdf417 owner, IntPtr native)
        {
            this.owner = owner;
            this.native = native;
            PcdNative.Symbol s = (PcdNative.Symbol)Marshal.PtrToStructure(native, typeof(PcdNative.Symbol));
            Rows = s.Rows;
            Columns = s.Columns;
            Level = s.Level;
            ModuleColumns = s.ModuleColumns;
            RowBytes = s.RowBytes;
            DataCodewords = s.DataCodewords;
            PadCodewords = s.PadCodewords;
            Changed = s.Changed;
            Flags = s.Flags;
            InputOffset = (long)s.InputOffset.ToUInt64();
            InputLength = (long)s.InputLength.ToUInt64();
            Codewords = new int[s.CodewordCount];
            Marshal.Copy(s.Codewords, Codewords, 0, s.CodewordCount);
            matrix = new byte[(int)s.MatrixBytes.ToUInt64()];
            Marshal.Copy(s.Matrix, matrix, 0, matrix.Length);
        }

        public int Rows { get; private set; }
        public int Columns { get; private set; }
        public int Level { get; private set; }
        public int ModuleColumns { get; private set; }
        public int RowBytes { get; private set; }
        public int DataCodewords { get; private set; }
        public int PadCodewords { get; private set; }
        public uint Changed { get; private set; }
        public uint Flags { get; private set; }
        public long InputOffset { get; private set; }
        public long InputLength { get; private set; }
        /// <summary>All Rows x Columns codewords in reading order.</summary>
        public int[] Codewords { get; private set; }

        /// <summary>The packed matrix: RowBytes a row, most significant bit
        /// first, 1 dark.</summary>
        public byte[] Matrix() { return (byte[])matrix.Clone(); }

        /// <summary>True for a dark module (as the matrix holds it).</summary>
        public bool Module(int row, int column)
        {
            if (row < 0 || row >= Rows || column < 0 || column >= ModuleColumns)
                throw new ArgumentOutOfRangeException(row < 0 || row >= Rows ? "row" : "column");
            return (matrix[row * RowBytes + column / 8] >> (7 - column % 8) & 1) != 0;
        }

        /// <summary>The symbol as an SVG 1.1 document.</summary>
        public string ToSvg(Pdf417Picture picture = null)
        {
            Pdf417Picture p = picture ?? new Pdf417Picture();
            var options = new PcdNative.SvgOptions();
            options.Size = Pdf417.SizeOf(typeof(PcdNative.SvgOptions));
            options.ModuleWidth = p.ModuleWidth;
            options.ModuleHeight = p.ModuleHeight;
            options.Quiet = p.Quiet;
            options.Dark = p.Dark;
            options.Light = p.Light;
            options.Rotation = p.Rotation;
            options.WidthMm = p.WidthMm;
            options.HeightMm = p.HeightMm;
            return owner.WithSymbol(native, symbol => {
                IntPtr svg = PcdNative.pcd_render_svg(symbol, ref options);
                try
                {
                    PcdNative.Svg s = (PcdNative.Svg)Marshal.PtrToStructure(svg, typeof(PcdNative.Svg));
                    Pdf417.ThrowIfFailed(s.Status, s.Message);
                    byte[] text = new byte[(int)s.Length.ToUInt64()];
                    Marshal.Copy(s.Text, text, 0, text.Length);
                    return Encoding.UTF8.GetString(text);
                }
                finally { PcdNative.pcd_svg_free(svg); }
            });
        }

        private static PcdNative.RasterOptions RasterOptions(Pdf417Picture picture)
        {
            Pdf417Picture p = picture ?? new Pdf417Picture();
            var options = new PcdNative.RasterOptions();
            options.Size = Pdf417.SizeOf(typeof(PcdNative.RasterOptions));
            options.ModuleWidth = p.ModuleWidth;
            options.ModuleHeight = p.ModuleHeight;
            options.Quiet = p.Quiet;
            options.Dark = p.Dark;
            options.Light = p.Light;
            options.Rotation = p.Rotation;
            options.Rgb = p.Rgb ? 1 : 0;
            return options;
        }

        /// <summary>The symbol as a PNG file (1-bit grey for black on white,
        /// else RGB), with a resolution chunk when dpiX and dpiY are both
        /// above 0.</summary>
        public byte[] ToPng(Pdf417Picture picture = null, double dpiX = 0, double dpiY = 0)
        {
            var options = new PcdNative.PngOptions();
            options.Size = Pdf417.SizeOf(typeof(PcdNative.PngOptions));
            options.Raster = RasterOptions(picture);
            options.DpiX = dpiX;
            options.DpiY = dpiY;
            return owner.WithSymbol(native, symbol => {
                IntPtr png = PcdNative.pcd_render_png(symbol, ref options);
                try
                {
                    PcdNative.Png p = (PcdNative.Png)Marshal.PtrToStructure(png, typeof(PcdNative.Png));
                    Pdf417.ThrowIfFailed(p.Status, p.Message);
                    byte[] file = new byte[(int)p.Length.ToUInt64()];
                    Marshal.Copy(p.Bytes, file, 0, file.Length);
                    return file;
                }
                finally { PcdNative.pcd_png_free(png); }
            });
        }

        /// <summary>The symbol as grey (or RGB) pixels.</summary>
        public Pdf417Raster ToRaster(Pdf417Picture picture = null)
        {
            PcdNative.RasterOptions options = RasterOptions(picture);
            return owner.WithSymbol(native, symbol => {
                IntPtr raster = PcdNative.pcd_render_raster(symbol, ref options);
                try
                {
                    PcdNative.Raster r = (PcdNative.Raster)Marshal.PtrToStructure(raster, typeof(PcdNative.Raster));
                    Pdf417.ThrowIfFailed(r.Status, r.Message);
                    Pdf417Raster result = new Pdf417Raster {
                        Width = r.Width, Height = r.Height, Channels = r.Channels,
                        Stride = (int)r.Stride.ToUInt64()
                    };
                    result.Pixels = new byte[result.Stride * result.Height];
                    Marshal.Copy(r.Pixels, result.Pixels, 0, result.Pixels.Length);
                    return result;
                }
                finally { PcdNative.pcd_raster_free(raster); }
            });
        }
    }

    /// <summary>An encoding: one symbol, or a Macro PDF417 sequence. Holds
    /// the library's result until disposed (or finalised).</summary>
    public sealed class Pdf417 : IDisposable
    {
        private readonly ResultHandle handle;

        private Pdf417(ResultHandle handle, IntPtr symbols, int count)
        {
            this.handle = handle;
            List<Pdf417Symbol> list = new List<Pdf417Symbol>(count);
            int size = Marshal.SizeOf(typeof(PcdNative.Symbol));
            for (int i = 0; i < count; ++i)
                list.Add(new Pdf417Symbol(this, new IntPtr(symbols.ToInt64() + (long)i * size)));
            Symbols = list.AsReadOnly();
        }

        public IReadOnlyList<Pdf417Symbol> Symbols { get; private set; }

        /// <summary>The library's version, "MAJOR.MINOR.PATCH".</summary>
        public static string Version { get { return Marshal.PtrToStringAnsi(PcdNative.pcd_version()); } }

        /// <summary>Encodes the text's UTF-8 bytes.</summary>
        public static Pdf417 Encode(string text, Pdf417Options options = null)
        {
            if (text == null) throw new ArgumentNullException("text");
            return Encode(Encoding.UTF8.GetBytes(text), options);
        }

        /// <summary>Encodes the bytes. Throws Pdf417Exception for a status
        /// other than PCD_OK.</summary>
        public static Pdf417 Encode(byte[] data, Pdf417Options options = null)
        {
            if (data == null) throw new ArgumentNullException("data");
            Pdf417Options o = options ?? new Pdf417Options();
            var native = new PcdNative.Options();
            native.Size = SizeOf(typeof(PcdNative.Options));
            native.Columns = o.Columns;
            native.Rows = o.Rows;
            native.Level = o.Level;
            native.Aspect = o.Aspect;
            native.ExactShape = o.ExactShape ? 1 : 0;
            native.Invert = o.Invert ? 1 : 0;
            native.Compact = o.Compact ? 1 : 0;
            native.ReaderInit = o.ReaderInit ? 1 : 0;
            native.Eci = o.Eci;
            native.Utf8 = o.Utf8 ? 1 : 0;
            native.Macro = o.Macro ? 1 : 0;
            native.Optimal = o.Optimal ? 1 : 0;
            native.Verify = o.Verify ? 1 : 0;
            native.Micro = o.Micro ? 1 : 0;
            native.MacroTimestamp = -1;  // PCD_MACRO_NONE, as pcd_options_init sets them
            native.MacroFileSize = -1;
            native.MacroChecksum = -1;
            native.MacroIndex = -1;
            native.MacroCount = -1;
            PcdNative.TraceCallback trace = null;
            if (o.Trace != null)
            {
                Action<string> sink = o.Trace;
                trace = (context, line, length) => {
                    byte[] bytes = new byte[(int)length.ToUInt64()];
                    Marshal.Copy(line, bytes, 0, bytes.Length);
                    char[] chars = new char[bytes.Length];
                    for (int i = 0; i < bytes.Length; ++i) chars[i] = (char)bytes[i];
                    sink(new string(chars));
                };
                native.Trace = Marshal.GetFunctionPointerForDelegate(trace);
            }
            IntPtr macroId = ZeroTerminated(o.MacroId);
            IntPtr macroName = ZeroTerminated(o.MacroName);
            ResultHandle handle = null;
            try
            {
                native.MacroId = macroId;
                native.MacroName = macroName;
                handle = PcdNative.pcd_encode(data, new UIntPtr((uint)data.Length), ref native);
                PcdNative.Result r = (PcdNative.Result)Marshal.PtrToStructure(
                    handle.DangerousGetHandle(), typeof(PcdNative.Result));
                ThrowIfFailed(r.Status, r.Message);
                Pdf417 encoding = new Pdf417(handle, r.Symbols, (int)r.SymbolCount.ToUInt64());
                handle = null;
                return encoding;
            }
            finally
            {
                if (handle != null) handle.Dispose();
                Marshal.FreeHGlobal(macroId);
                Marshal.FreeHGlobal(macroName);
                GC.KeepAlive(trace);
            }
        }

        public void Dispose() { handle.Dispose(); }

        /// <summary>The native pcd_symbol* of Symbols[index], for the
        /// PcdNative functions; valid until Dispose.</summary>
        public IntPtr SymbolPointer(int index)
        {
            if (handle.IsClosed) throw new ObjectDisposedException("Pdf417");
            return Symbols[index].Native;
        }

        internal T WithSymbol<T>(IntPtr symbol, Func<IntPtr, T> use)
        {
            bool added = false;
            try
            {
                handle.DangerousAddRef(ref added);
                return use(symbol);
            }
            finally
            {
                if (added) handle.DangerousRelease();
            }
        }

        // The records' size field: the size of these declarations, which the
        // library accepts even when its own header has grown since (new
        // fields then take their defaults); pcd_*_options_init_sized takes
        // it too.
        internal static UIntPtr SizeOf(Type record) { return new UIntPtr((uint)Marshal.SizeOf(record)); }

        internal static void ThrowIfFailed(int status, IntPtr message)
        {
            if (status == PcdNative.Ok) return;
            throw new Pdf417Exception(status, Marshal.PtrToStringAnsi(PcdNative.pcd_status_name(status)),
                                      Marshal.PtrToStringAnsi(message));
        }

        private static IntPtr ZeroTerminated(string text)
        {
            if (text == null) return IntPtr.Zero;
            byte[] bytes = Encoding.UTF8.GetBytes(text);
            IntPtr memory = Marshal.AllocHGlobal(bytes.Length + 1);
            Marshal.Copy(bytes, 0, memory, bytes.Length);
            Marshal.WriteByte(memory, bytes.Length, 0);
            return memory;
        }
    }
}
