// Checks bindings/csharp/Pellicorde.cs against the library (Mono on Linux,
// both library names mapped to libpellicorde.so):
//   csharp_test.exe dump <cases.txt> <output>   what pcd_dump --render writes, through Pdf417
//   csharp_test.exe layout [4|8] <output>       the records' layout, as layout.c prints it:
//                                               this runtime's marshalling, or the C rules
//                                               computed for 4- or 8-byte pointers
//   csharp_test.exe exports                     the four exports and the wrapper's errors
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using Pellicorde;

static class CsharpTest
{
    static int Main(string[] args)
    {
        if (args.Length == 3 && args[0] == "dump") return Dump(args[1], args[2]);
        if (args.Length == 2 && args[0] == "layout") return Layout(0, args[1]);
        if (args.Length == 3 && args[0] == "layout") return Layout(int.Parse(args[1]), args[2]);
        if (args.Length == 1 && args[0] == "exports") return Exports();
        Console.Error.WriteLine("usage: csharp_test.exe dump <cases> <output> | layout [4|8] <output> | exports");
        return 2;
    }

    // ---- dump: the same text as pcd_dump.c --render -----------------------

    static int Dump(string casesFile, string outputFile)
    {
        using (var output = new FileStream(outputFile, FileMode.Create))
        {
            int number = 0;
            foreach (string raw in File.ReadAllLines(casesFile))
            {
                if (raw.Length == 0 || raw[0] == '#') continue;
                int tab = raw.IndexOf('\t');
                var options = ParseOptions(raw.Substring(0, tab));
                byte[] data = Unescape(raw.Substring(tab + 1));
                ++number;
                try
                {
                    using (Pdf417 code = Pdf417.Encode(data, options))
                    {
                        Write(output, string.Format("case {0}: ok \"\", {1} symbols\n", number, code.Symbols.Count));
                        for (int i = 0; i < code.Symbols.Count; ++i) DumpSymbol(output, i, code.Symbols[i]);
                    }
                }
                catch (Pdf417Exception e)
                {
                    string message = e.Message.Substring(e.StatusName.Length + 2);
                    Write(output, string.Format("case {0}: {1} \"{2}\", 0 symbols\n", number, e.StatusName, message));
                }
            }
        }
        return 0;
    }

    static void DumpSymbol(Stream output, int index, Pdf417Symbol s)
    {
        var text = new StringBuilder();
        text.AppendFormat("symbol {0}: {1} rows, {2} columns, level {3}, {4} modules, {5} bytes a row, " +
                          "{6} data, {7} pad, changed {8}, flags {9}, input {10}+{11}\ncodewords:",
                          index, s.Rows, s.Columns, s.Level, s.ModuleColumns, s.RowBytes,
                          s.DataCodewords, s.PadCodewords, s.Changed, s.Flags, s.InputOffset, s.InputLength);
        foreach (int codeword in s.Codewords) text.Append(' ').Append(codeword);
        for (int row = 0; row < s.Rows; ++row)
        {
            text.Append("\nrow:");
            for (int column = 0; column < s.ModuleColumns; ++column) text.Append(s.Module(row, column) ? '1' : '0');
        }
        text.Append('\n');
        Pdf417Raster raster = s.ToRaster(new Pdf417Picture { Rotation = 90, Rgb = true, Dark = 0x102030 });
        text.AppendFormat("raster ok {0}x{1}x{2}\n", raster.Width, raster.Height, raster.Channels);
        Write(output, text.ToString());
        output.Write(raster.Pixels, 0, raster.Pixels.Length);
        string svg = s.ToSvg(new Pdf417Picture { WidthMm = 40.5, HeightMm = 20.25 });
        byte[] svgBytes = Encoding.UTF8.GetBytes(svg);
        Write(output, string.Format("\nsvg ok {0}\n", svgBytes.Length));
        output.Write(svgBytes, 0, svgBytes.Length);
        byte[] png = s.ToPng(new Pdf417Picture { ModuleWidth = 3, Quiet = 1 }, 300, 300);
        Write(output, string.Format("\npng ok {0}\n", png.Length));
        output.Write(png, 0, png.Length);
        Write(output, "\n");
        DumpDecoded(output, s);
    }

    // pcd_decode_matrix through the declarations alone.
    static void DumpDecoded(Stream output, Pdf417Symbol s)
    {
        IntPtr pointer = PcdNative.pcd_decode_matrix(s.Matrix(), s.Rows, s.ModuleColumns,
                                                     new UIntPtr((uint)s.RowBytes));
        try
        {
            var d = (PcdNative.Decoded)Marshal.PtrToStructure(pointer, typeof(PcdNative.Decoded));
            var text = new StringBuilder();
            text.AppendFormat("decoded {0}, {1} x {2} level {3}, flags {4}, reader_init {5}, {6} segments," +
                              " macro {7} index {8} count {9} last {10} id {11}, {12} bytes\n",
                              Marshal.PtrToStringAnsi(PcdNative.pcd_status_name(d.Status)), d.Rows, d.Columns,
                              d.Level, d.Flags, d.ReaderInit, d.SegmentCount, d.Macro, d.MacroIndex,
                              d.MacroCount, d.MacroLast,
                              d.MacroId == IntPtr.Zero ? "-" : Marshal.PtrToStringAnsi(d.MacroId), d.Length);
            int size = Marshal.SizeOf(typeof(PcdNative.DecodedSegment));
            for (int i = 0; i < (int)d.SegmentCount.ToUInt64(); ++i)
            {
                var segment = (PcdNative.DecodedSegment)Marshal.PtrToStructure(
                    new IntPtr(d.Segments.ToInt64() + (long)i * size), typeof(PcdNative.DecodedSegment));
                text.AppendFormat("segment eci {0}: {1}+{2}\n", segment.Eci, segment.Offset, segment.Length);
            }
            Write(output, text.ToString());
            byte[] data = new byte[(int)d.Length.ToUInt64()];
            Marshal.Copy(d.Data, data, 0, data.Length);
            output.Write(data, 0, data.Length);
            Write(output, "\n");
        }
        finally { PcdNative.pcd_decoded_free(pointer); }
    }

    static void Write(Stream output, string text)
    {
        byte[] bytes = Encoding.UTF8.GetBytes(text);
        output.Write(bytes, 0, bytes.Length);
    }

    static Pdf417Options ParseOptions(string list)
    {
        var o = new Pdf417Options();
        if (list == "-") return o;
        foreach (string item in list.Split(','))
        {
            string[] pair = item.Split(new[] { '=' }, 2);
            string value = pair.Length == 2 ? pair[1] : null;
            switch (pair[0])
            {
                case "columns": o.Columns = int.Parse(value); break;
                case "rows": o.Rows = int.Parse(value); break;
                case "level": o.Level = int.Parse(value); break;
                case "eci": o.Eci = int.Parse(value); break;
                case "macro_id": o.MacroId = value; break;
                case "macro_name": o.MacroName = value; break;
                case "compact": o.Compact = true; break;
                case "exact_shape": o.ExactShape = true; break;
                case "invert": o.Invert = true; break;
                case "reader_init": o.ReaderInit = true; break;
                case "utf8": o.Utf8 = true; break;
                case "macro": o.Macro = true; break;
                case "optimal": o.Optimal = true; break;
                default: throw new ArgumentException("unknown option " + item);
            }
        }
        return o;
    }

    static byte[] Unescape(string text)
    {
        var bytes = new List<byte>();
        for (int i = 0; i < text.Length; ++i)
        {
            if (text[i] == '\\' && text[i + 1] == 'x')
            {
                bytes.Add(Convert.ToByte(text.Substring(i + 2, 2), 16));
                i += 3;
            }
            else if (text[i] == '\\' && text[i + 1] == '\\')
            {
                bytes.Add((byte)'\\');
                ++i;
            }
            else
            {
                bytes.AddRange(Encoding.UTF8.GetBytes(text[i].ToString()));
            }
        }
        return bytes.ToArray();
    }

    // ---- layout -----------------------------------------------------------

    static readonly Type[] Records = {
        typeof(PcdNative.Options), typeof(PcdNative.Symbol), typeof(PcdNative.Result),
        typeof(PcdNative.RasterOptions), typeof(PcdNative.Raster), typeof(PcdNative.RasterRow),
        typeof(PcdNative.SvgOptions), typeof(PcdNative.Svg),
        typeof(PcdNative.PngOptions), typeof(PcdNative.Png),
        typeof(PcdNative.DecodedSegment), typeof(PcdNative.Decoded)
    };

    // Options -> pcd_options, ExactShape -> exact_shape
    static string CName(string name)
    {
        var text = new StringBuilder();
        foreach (char c in name)
        {
            if (char.IsUpper(c) && text.Length > 0) text.Append('_');
            text.Append(char.ToLowerInvariant(c));
        }
        return text.ToString();
    }

    // Size and alignment of a field under the C rules of both Windows ABIs
    // and of x86_64 Linux for these types (double and int64 8-aligned on
    // i686 Windows too); a record is aligned as its widest field.
    static void FieldRule(Type type, int pointer, out int size, out int alignment)
    {
        if (type == typeof(int) || type == typeof(uint) || type == typeof(float)) size = alignment = 4;
        else if (type == typeof(double) || type == typeof(long)) size = alignment = 8;
        else if (type == typeof(IntPtr) || type == typeof(UIntPtr)) size = alignment = pointer;
        else if (type.IsValueType && !type.IsPrimitive) RecordRule(type, pointer, null, out size, out alignment);
        else throw new ArgumentException("no C layout rule for " + type);
    }

    // The record's size and alignment; with lines, its fields' layout too.
    static void RecordRule(Type record, int pointer, StringBuilder lines, out int size, out int alignment)
    {
        string cname = "pcd_" + CName(record.Name);
        int offset = 0;
        alignment = 1;
        foreach (FieldInfo field in record.GetFields(BindingFlags.Public | BindingFlags.Instance))
        {
            int fieldSize, fieldAlignment;
            FieldRule(field.FieldType, pointer, out fieldSize, out fieldAlignment);
            offset = (offset + fieldAlignment - 1) / fieldAlignment * fieldAlignment;
            alignment = Math.Max(alignment, fieldAlignment);
            if (lines != null) lines.AppendFormat("{0}.{1} {2} {3}\n", cname, CName(field.Name), offset, fieldSize);
            offset += fieldSize;
        }
        size = (offset + alignment - 1) / alignment * alignment;
    }

    static int Layout(int pointer, string outputFile)
    {
        var text = new StringBuilder();
        text.AppendFormat("pointer {0}\n", pointer == 0 ? IntPtr.Size : pointer);
        foreach (Type record in Records)
        {
            string cname = "pcd_" + CName(record.Name);
            if (pointer == 0)
            {
                foreach (FieldInfo field in record.GetFields(BindingFlags.Public | BindingFlags.Instance))
                    text.AppendFormat("{0}.{1} {2} {3}\n", cname, CName(field.Name),
                                      Marshal.OffsetOf(record, field.Name).ToInt32(),
                                      Marshal.SizeOf(field.FieldType));
                text.AppendFormat("{0} {1}\n", cname, Marshal.SizeOf(record));
            }
            else
            {
                int size, alignment;
                RecordRule(record, pointer, text, out size, out alignment);
                text.AppendFormat("{0} {1}\n", cname, size);
            }
        }
        File.WriteAllText(outputFile, text.ToString());
        return 0;
    }

    // ---- the four exports and the wrapper's errors ------------------------

    [StructLayout(LayoutKind.Sequential)]
    struct PcdBitmapInfo
    {
        public int Width, Height, BitsPerPixel, BytesPerRow, BottomUp;
        public IntPtr Pixels;
    }

    // The Linux library's stand-ins for GDI (pellicorde.h); on Windows the
    // returned handle is an HBITMAP for GDI or Image.FromHbitmap.
    [DllImport(PellicordeDll.Library)] static extern int PcdGetBitmapInfo(IntPtr bitmap, out PcdBitmapInfo info);
    [DllImport(PellicordeDll.Library)] static extern int PcdGetPixel(IntPtr bitmap, int x, int y);
    [DllImport(PellicordeDll.Library)] static extern int PcdFreeBitmap(IntPtr bitmap);

    static int passed, failed;

    static void Check(bool ok, string what)
    {
        if (ok) { ++passed; return; }
        ++failed;
        Console.WriteLine("FAILED: " + what);
    }

    static bool Same(byte[] a, byte[] b)
    {
        if (a.Length != b.Length) return false;
        for (int i = 0; i < a.Length; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    static int Exports()
    {
        int length;
        byte[] text = PellicordeDll.ZeroTerminated("PDF417", out length);
        IntPtr bitmap = PellicordeDll.MakePDF417(text, length, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        Check(bitmap != IntPtr.Zero, "MakePDF417(\"PDF417\") returns a bitmap");
        PcdBitmapInfo info;
        Check(PcdGetBitmapInfo(bitmap, out info) == 1, "PcdGetBitmapInfo reads it");
        Check(info.Width == 172 && info.Height == 78 && info.BitsPerPixel == 16,
              string.Format("MakePDF417(\"PDF417\") is 172 x 78 x 16, not {0} x {1} x {2}",
                            info.Width, info.Height, info.BitsPerPixel));
        // Every pixel is its module of the C interface's symbol, 2 x 6 pixels a module.
        using (Pdf417 code = Pdf417.Encode("PDF417"))
        {
            Pdf417Symbol s = code.Symbols[0];
            int wrong = 0;
            for (int y = 0; y < info.Height; ++y)
                for (int x = 0; x < info.Width; ++x)
                    if ((PcdGetPixel(bitmap, x, y) == 0x0000) != s.Module(y / 6, x / 2)) ++wrong;
            Check(s.ModuleColumns * 2 == info.Width && s.Rows * 6 == info.Height && wrong == 0,
                  string.Format("MakePDF417's pixels are pcd_encode's modules ({0} differ)", wrong));
        }
        PcdFreeBitmap(bitmap);

        IntPtr rejected = PellicordeDll.MakePDF417(new byte[5421], 5421, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        Check(rejected == IntPtr.Zero, "MakePDF417 of 5421 bytes returns null");
        IntPtr ex = PellicordeDll.MakePDF417Ex("", text, length, 0, 0, 0, 0, 0, 0, 0, 600, 600, 0, 0);
        Check(PcdGetBitmapInfo(ex, out info) == 1 && info.Width == 172 * 5 / 2 && info.Height == 78 * 16 / 6,
              "MakePDF417Ex at 600 dpi has modules of 5 x 16 pixels");
        PcdFreeBitmap(ex);

        var lines = new List<string>();
        using (Pdf417 code = Pdf417.Encode("PDF417", new Pdf417Options { Trace = lines.Add }))
            Check(lines.Count == 1 && lines[0] == "TPDF417\n", "the trace callback gets the line TPDF417: " + string.Join("|", lines));
        try
        {
            Pdf417.Encode("x", new Pdf417Options { Eci = 1000000 }).Dispose();
            Check(false, "an ECI of 1000000 throws");
        }
        catch (Pdf417Exception e)
        {
            Check(e.Status == 2 && e.StatusName == "option" && e.Message.Contains("1000000"),
                  "an ECI of 1000000 throws an option error naming the value: " + e.Message);
        }
        // The row and write callbacks give what the whole-picture calls give.
        using (Pdf417 code = Pdf417.Encode("Hello, PDF417!"))
        {
            Pdf417Symbol s = code.Symbols[0];
            IntPtr symbol = code.SymbolPointer(0);
            Pdf417Raster raster = s.ToRaster(new Pdf417Picture { Rgb = true });
            var rows = new List<byte>();
            var options = new PcdNative.RasterOptions {
                Size = new UIntPtr((uint)Marshal.SizeOf(typeof(PcdNative.RasterOptions))),
                ModuleWidth = 2, ModuleHeight = 6, Quiet = 2, Dark = 0, Light = 0xFFFFFF, Rgb = 1
            };
            PcdNative.RowCallback onRow = (context, pointer) => {
                var row = (PcdNative.RasterRow)Marshal.PtrToStructure(pointer, typeof(PcdNative.RasterRow));
                byte[] pixels = new byte[row.Width * row.Channels];
                Marshal.Copy(row.Pixels, pixels, 0, pixels.Length);
                rows.AddRange(pixels);
                return 0;
            };
            int status = PcdNative.pcd_write_raster(symbol, ref options, onRow, IntPtr.Zero);
            Check(status == 0 && Same(rows.ToArray(), raster.Pixels), "pcd_write_raster's rows are ToRaster's pixels");

            var file = new List<byte>();
            var png = new PcdNative.PngOptions {
                Size = new UIntPtr((uint)Marshal.SizeOf(typeof(PcdNative.PngOptions))), Raster = options
            };
            PcdNative.WriteCallback onBytes = (context, bytes, count) => {
                byte[] chunk = new byte[(int)count.ToUInt64()];
                Marshal.Copy(bytes, chunk, 0, chunk.Length);
                file.AddRange(chunk);
                return 0;
            };
            status = PcdNative.pcd_write_png(symbol, ref png, onBytes, IntPtr.Zero);
            Check(status == 0 && Same(file.ToArray(), s.ToPng()), "pcd_write_png's chunks are ToPng's file");
            PcdNative.WriteCallback refuse = (context, bytes, count) => 1;
            Check(PcdNative.pcd_write_png(symbol, ref png, refuse, IntPtr.Zero) == 9,
                  "a write callback that stops gives PCD_ERR_WRITE");
        }

        Pdf417 disposed = Pdf417.Encode("PDF417");
        disposed.Dispose();
        try
        {
            disposed.Symbols[0].ToSvg();
            Check(false, "rendering a disposed encoding throws");
        }
        catch (ObjectDisposedException)
        {
            Check(true, "rendering a disposed encoding throws");
        }
        Console.WriteLine("csharp_test: {0} passed, {1} failed", passed, failed);
        return failed == 0 ? 0 : 1;
    }
}
