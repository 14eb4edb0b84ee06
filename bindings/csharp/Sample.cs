// Makes a PDF417 symbol and saves it as an 8-bit grey BMP file, through the
// Pdf417 wrapper of pcd.dll.
//   Sample.exe [text] [file.bmp]      (defaults "PDF417", pdf417.bmp)
// Build: csc Sample.cs Pellicorde.cs   (or mcs; any .NET, 32- or 64-bit,
// with pcd.dll of the same bitness beside the program)
using System;
using System.IO;
using Pellicorde;

static class Sample
{
    static int Main(string[] args)
    {
        string text = args.Length > 0 ? args[0] : "PDF417";
        string file = args.Length > 1 ? args[1] : "pdf417.bmp";
        try
        {
            using (Pdf417 code = Pdf417.Encode(text, new Pdf417Options { Columns = 3 }))
            {
                Pdf417Symbol symbol = code.Symbols[0];
                Pdf417Raster raster = symbol.ToRaster(); // 2 x 6 pixels a module, quiet zone 2
                File.WriteAllBytes(file, GreyBmp(raster));
                Console.WriteLine("{0}: {1} x {2} pixels, {3} rows of {4} data columns",
                                  file, raster.Width, raster.Height, symbol.Rows, symbol.Columns);
            }
            return 0;
        }
        catch (Pdf417Exception e)
        {
            Console.Error.WriteLine("cannot encode: " + e.Message);
            return 1;
        }
    }

    // A bottom-up 8-bit BMP with a grey palette; rows padded to 4 bytes.
    static byte[] GreyBmp(Pdf417Raster raster)
    {
        int stride = (raster.Width + 3) / 4 * 4;
        int offset = 14 + 40 + 256 * 4;
        var bmp = new byte[offset + stride * raster.Height];
        var w = new BinaryWriter(new MemoryStream(bmp));
        w.Write((byte)'B'); w.Write((byte)'M'); w.Write(bmp.Length); w.Write(0); w.Write(offset);
        w.Write(40); w.Write(raster.Width); w.Write(raster.Height); w.Write((short)1); w.Write((short)8);
        w.Write(0); w.Write(stride * raster.Height); w.Write(2835); w.Write(2835); w.Write(256); w.Write(0);
        for (int grey = 0; grey < 256; ++grey) w.Write(grey * 0x010101);
        for (int y = 0; y < raster.Height; ++y)
            Array.Copy(raster.Pixels, (raster.Height - 1 - y) * raster.Stride, bmp, offset + y * stride, raster.Width);
        return bmp;
    }
}
