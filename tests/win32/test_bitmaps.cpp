// MakePDF417 and MakePDF417Ex: the returned DIB section, pixel by pixel
// against the encoder's module matrix, and what calibration reads and writes.
#include "check.h"
#include "dll.h"
#include "surface.h"

#include <string>

using namespace wintest;

namespace {

// Checks a returned bitmap against the symbol of m drawn with the given
// module size, then deletes it (which also shows it is no longer selected
// into a device context of the library).
void ExpectSymbolBitmap(HBITMAP bitmap, const ModuleMatrix& m, int moduleWidth,
                        int moduleHeight) {
    CHECK(m.ok);
    CHECK(bitmap != nullptr);
    if (bitmap == nullptr || !m.ok) return;
    // Stays without pixels if DescribeDib finds a problem; the pixel comparison is then skipped,
    // as it would have nothing to read.
    PixelView view;
    CHECK_NO_MISMATCH(DescribeDib(bitmap, m.columns * moduleWidth, m.rows * moduleHeight, &view));
    if (view.bits != nullptr)
        CHECK_NO_MISMATCH(CompareSymbol(view, m, 0, 0, moduleWidth, moduleHeight));
    CHECK(DeleteObject(bitmap) != 0);
}

// Deletes its bitmap at the end of the scope, for tests that compare several bitmaps with each
// other. Copying is disabled because two owners would delete the same handle twice.
struct OwnedBitmap {
    HBITMAP handle;
    explicit OwnedBitmap(HBITMAP h) : handle(h) {}
    ~OwnedBitmap() {
        if (handle != nullptr) DeleteObject(handle);
    }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
    // Takes size and stride from the bitmap itself and does not check the format as DescribeDib
    // does. A null handle gives an empty 0 x 0 view. The view points into the bitmap's memory and
    // must not outlive this object.
    PixelView View() const {
        PixelView v;
        BITMAP bm;
        GdiFlush();
        if (handle != nullptr && GetObjectA(handle, sizeof bm, &bm) == int(sizeof bm)) {
            v.bits = static_cast<const BYTE*>(bm.bmBits);
            v.width = bm.bmWidth;
            v.height = bm.bmHeight;
            v.stride = bm.bmWidthBytes;
        }
        return v;
    }
};

// Starts with a zero byte and has no terminator, so it must be passed with an explicit length;
// measuring it would stop at once.
const char kBinary[] = {'\x00', '\x01', '\xFF', 'A', '\x00', '\x80', '\x7F', 'z'};

}  // namespace

WIN_TEST(MakeBitmapOfPdf417IsTheDocumentedDibSection) {
    // The road of a typical call: 86 modules by 13 rows at 2 by 6 pixels.
    const ModuleMatrix m = EncodeLikeExports("PDF417", 0, 0, 0, 0);
    // Pins the encoder's own result first, so that the literal 172 x 78 below (86 * 2 by 13 * 6)
    // rests on known numbers.
    CHECK_EQ(m.columns, 86);
    CHECK_EQ(m.rows, 13);
    // The resolution is given but must not matter: 600 dpi would lead to larger modules in the
    // calibrating export.
    HBITMAP bitmap = CallMake({"PDF417", 0, 0, 0, 0, 600, 600});
    PixelView view;
    CHECK_NO_MISMATCH(DescribeDib(bitmap, 172, 78, &view));
    if (view.bits != nullptr) CHECK_NO_MISMATCH(CompareSymbol(view, m, 0, 0, 2, 6));
    CHECK(bitmap == nullptr || DeleteObject(bitmap) != 0);
}

WIN_TEST(MakeBitmapMatchesTheEncoderForEveryShapeAndInput) {
    struct Row {
        const char* name;
        Request request;
    };
    // Fields are text, length, rows, columns, level and the two resolutions. Three columns make 17
    // * 3 + 69 = 120 modules, exactly 15 bytes; two make 103, which leaves one bit of the 13th
    // byte unused.
    const Row rows[] = {
        {"text, measured", {"Pellicorde 0.1 - PDF417!", 0, 0, 0, 0, 0, 0}},
        {"negative length is measured", {"HELLO world", -7, 0, 0, 0, 0, 0}},
        {"3 columns (no padding bits)", {"PDF417", 6, 0, 3, 0, 0, 0}},
        {"2 columns (one padding bit)", {"PDF417", 6, 0, 2, 0, 0, 0}},
        {"rows only", {"PDF417 with some more text", 0, 12, 0, 0, 0, 0}},
        {"level 5", {"PDF417", 0, 0, 0, 5, 0, 0}},
        {"digits", {"000123456789012345678901234567890", 0, 0, 0, 0, 0, 0}},
        {"bytes with zeros", {kBinary, int(sizeof kBinary), 0, 0, 0, 0, 0}},
        {"dpi ignored", {"PDF417", 0, 0, 0, 0, 1200, 300}},
    };
    for (const Row& row : rows) {
        Trace trace(row.name);
        const Request& r = row.request;
        // The module size stays 2 x 6 for each row, the one with 1200 x 300 dpi included.
        ExpectSymbolBitmap(CallMake(r),
                           EncodeLikeExports(r.text, r.textLength, r.rows, r.columns, r.eccLevel),
                           2, 6);
    }
}

WIN_TEST(MakeBitmapWithRowsAndColumnsUsesTheColumns) {
    // The same text three times, so that a difference in shape can come from the row and column
    // wishes alone.
    OwnedBitmap both(CallMake({"PDF417 rows and columns", 0, 20, 2, 0, 0, 0}));
    OwnedBitmap columnsOnly(CallMake({"PDF417 rows and columns", 0, 0, 2, 0, 0, 0}));
    OwnedBitmap rowsOnly(CallMake({"PDF417 rows and columns", 0, 20, 0, 0, 0, 0}));
    const PixelView a = both.View(), b = columnsOnly.View(), c = rowsOnly.View();
    // 17 modules for each of the two data columns plus 69 for the start and stop patterns and the
    // row indicators: 103 modules, 206 pixels.
    CHECK_EQ(a.width, 2 * (17 * 2 + 69));
    CHECK_NO_MISMATCH(ComparePixels(a, b));
    // Rows alone make another shape, so the comparison above can tell.
    CHECK(c.width != a.width || c.height != a.height);
}

WIN_TEST(MakeBitmapExCalibratesFromTheFile) {
    const std::string file = ScratchPath("calibration-ex.ini");
    // A file left over from an earlier run could hold the section that the first block needs to be
    // absent.
    RemoveFile(file);
    const ModuleMatrix m = EncodeLikeExports("PDF417", 0, 0, 0, 0);

    {
        Trace trace("missing section: derived and written");
        HBITMAP bitmap = CallMakeEx(file.c_str(), {"PDF417", 0, 0, 0, 0, 600, 600});
        PixelView view;
        // 86 modules at 5 pixels by 13 rows at 16 pixels.
        CHECK_NO_MISMATCH(DescribeDib(bitmap, 430, 208, &view));
        // Needs no test of view.bits: after a failed description the view is 0 x 0, and
        // CompareSymbol reports that the symbol does not fit before it reads a pixel.
        CHECK_NO_MISMATCH(CompareSymbol(view, m, 0, 0, 5, 16));
        CHECK(bitmap == nullptr || DeleteObject(bitmap) != 0);
        CHECK_EQ(ProfileInt(file, "dpi600_600", "xpixel"), 5);
        CHECK_EQ(ProfileInt(file, "dpi600_600", "ypixel"), 16);
    }
    {
        Trace trace("stored section is used as it stands, nothing written");
        // 4 x 12 differs from the 5 x 16 derived above for the same resolution, so the bitmap's
        // size shows which of the two was used.
        WriteFileContents(file, "[dpi600_600]\r\nxpixel=4\r\nypixel=12\r\n");
        const std::string before = FileContents(file);
        ExpectSymbolBitmap(CallMakeEx(file.c_str(), {"PDF417", 0, 0, 0, 0, 600, 600}), m, 4, 12);
        // Compares the whole file, so a rewrite of the same section in another form would be
        // noticed too.
        CHECK(FileContents(file) == before);
    }
    {
        Trace trace("another resolution pair gets its own section");
        // Continues with the file of the block before, which has no section for 300 x 600 yet.
        ExpectSymbolBitmap(CallMakeEx(file.c_str(), {"PDF417", 0, 0, 0, 0, 300, 600}), m, 3, 19);
        CHECK_EQ(ProfileInt(file, "dpi300_600", "xpixel"), 3);
        CHECK_EQ(ProfileInt(file, "dpi300_600", "ypixel"), 19);
        // Adding the new section must leave the stored one alone.
        CHECK_EQ(ProfileInt(file, "dpi600_600", "xpixel"), 4);
    }
    RemoveFile(file);
}

// Stored module sizes, 1 pixel wide or high among them, odd ones, on a symbol
// with padding bits: the bitmap is the module matrix at that size, whatever
// GDI would make of rectangles that thin.
WIN_TEST(MakeBitmapExAtEveryModuleSizeIsTheMatrix) {
    const std::string file = ScratchPath("calibration-sizes.ini");
    // Width and height in pixels. The index ties each pair to a made-up resolution: entry 3, 2 x
    // 6, is stored as [dpi103_103] and requested with 103 x 103 dpi.
    const int sizes[][2] = {{1, 1}, {1, 3}, {5, 1}, {2, 6}, {3, 10}, {5, 16}, {7, 5}, {1, 2}};
    std::string contents;
    for (int i = 0; i < int(sizeof sizes / sizeof sizes[0]); ++i)
        contents += Format("[dpi%d_%d]\r\nxpixel=%d\r\nypixel=%d\r\n", 100 + i, 100 + i,
                           sizes[i][0], sizes[i][1]);
    WriteFileContents(file, contents);
    for (const char* text : {"PDF417", "Pellicorde 0123456789 abc XYZ"}) {
        // Two columns give 103 modules, so odd module widths also give odd bitmap widths and
        // padded pixel rows: at width 1 a row has 206 bytes of pixels in a stride of 208.
        const ModuleMatrix m = EncodeLikeExports(text, 0, 0, 2, 0);
        for (int i = 0; i < int(sizeof sizes / sizeof sizes[0]); ++i) {
            Trace trace(Format("%s at %d x %d", text, sizes[i][0], sizes[i][1]));
            ExpectSymbolBitmap(CallMakeEx(file.c_str(), {text, 0, 0, 2, 0, 100 + i, 100 + i}), m,
                               sizes[i][0], sizes[i][1]);
        }
    }
    RemoveFile(file);
}

WIN_TEST(MakeBitmapExWithAnEmptyPathWritesNothing) {
    char windowsDir[MAX_PATH];
    GetWindowsDirectoryA(windowsDir, MAX_PATH);
    // Windows' profile functions fall back to win.ini when they are given no file name, so a stray
    // calibration write would end up there.
    const std::string winIni = std::string(windowsDir) + "\\win.ini";
    const std::string winIniBefore = FileContents(winIni);

    const ModuleMatrix m = EncodeLikeExports("PDF417", 0, 0, 0, 0);
    // The size is still derived from the resolution, to the same 5 x 16 as with a file that lacks
    // the section.
    ExpectSymbolBitmap(CallMakeEx("", {"PDF417", 0, 0, 0, 0, 600, 600}), m, 5, 16);

    CHECK(FileContents(winIni) == winIniBefore);
    // Asks through the profile functions as well, because Windows can map win.ini sections to the
    // registry, where the file comparison would not see a write.
    CHECK_EQ(int(GetProfileIntA("dpi600_600", "xpixel", -1)), -1);
}

WIN_TEST(MakeBitmapExOutsideTheResolutionRangeEqualsMakeBitmap) {
    const std::string file = ScratchPath("calibration-range.ini");
    // Stores 5 x 16, unlike the plain export's 2 x 6, so a calibration applied by mistake would
    // change the bitmap's size.
    WriteFileContents(file, "[dpi600_600]\r\nxpixel=5\r\nypixel=16\r\n");
    const std::string before = FileContents(file);
    // Zero on either side or both, one side too large, and both negative: one value out of range
    // is enough to turn calibration off.
    const int pairs[][2] = {{0, 600}, {600, 0}, {0, 0}, {9000, 600}, {-300, -300}};
    OwnedBitmap plain(CallMake({"PDF417", 0, 0, 0, 0, 0, 0}));
    for (const auto& pair : pairs) {
        Trace trace(Format("%d x %d dpi", pair[0], pair[1]));
        OwnedBitmap calibrated(CallMakeEx(file.c_str(), {"PDF417", 0, 0, 0, 0, pair[0], pair[1]}));
        // Without this check a null bitmap would fail just by its size in the comparison, and two
        // null bitmaps would even compare as equal.
        CHECK(calibrated.handle != nullptr);
        CHECK_NO_MISMATCH(ComparePixels(calibrated.View(), plain.View()));
    }
    CHECK(FileContents(file) == before);
    RemoveFile(file);
}

WIN_TEST(RejectedInputReturnsNullAndTouchesNothing) {
    static char tooLong[5422];
    for (int i = 0; i < 5421; ++i) tooLong[i] = char('A' + i % 26);
    // The terminator is for the row that passes length 0 and has the text measured.
    tooLong[5421] = '\0';
    static char digits[2001];
    for (int i = 0; i < 2000; ++i) digits[i] = char('0' + i % 10);

    const std::string file = ScratchPath("calibration-rejected.ini");
    // Holds a section for 100 dpi while the requests ask for 600, so calibrating before the input
    // is rejected would add a section and change the file.
    WriteFileContents(file, "[dpi100_100]\r\nxpixel=1\r\nypixel=3\r\n");
    const std::string before = FileContents(file);

    struct Row {
        const char* name;
        Request request;
    };
    const Row rows[] = {
        {"5421 bytes", {tooLong, 5421, 0, 0, 0, 600, 600}},
        {"5421 bytes, measured", {tooLong, 0, 0, 0, 0, 600, 600}},
        {"5420 letters do not fit", {tooLong, 5420, 0, 0, 0, 600, 600}},
        {"null text", {nullptr, 0, 0, 0, 0, 600, 600}},
    };
    for (const Row& row : rows) {
        Trace trace(row.name);
        const Request& r = row.request;
        // Confirms that the encoder itself rejects the input, so the null results below are the
        // exports passing on that rejection.
        CHECK(!EncodeLikeExports(r.text, r.textLength, r.rows, r.columns, r.eccLevel).ok);
        CHECK(CallMake(r) == nullptr);
        CHECK(CallMakeEx(file.c_str(), r) == nullptr);
    }
    CHECK(FileContents(file) == before);

    // A long input that fits still makes a bitmap.
    {
        Trace trace("2000 digits");
        // Digits pack more densely than letters in PDF417, so this checks that length alone is not
        // what gets an input rejected.
        ExpectSymbolBitmap(CallMake({digits, 2000, 0, 0, 0, 0, 0}),
                           EncodeLikeExports(digits, 2000, 0, 0, 0), 2, 6);
    }
    RemoveFile(file);
}

WIN_TEST(EveryEncodingFromTextTracesItsSegments) {
    static const void* const vtable[4] = {};
    static char tooLong[5422];
    for (int i = 0; i < 5421; ++i) tooLong[i] = char('a' + i % 26);
    Canvas canvas(720, 160);
    // What CallTest receives as an untyped pointer: a table pointer followed by two device
    // contexts, here both the canvas's, so the export draws into the test's own memory.
    struct {
        const void* vtable;
        HDC output, attributes;
    } cdc = {vtable, canvas.dc(), canvas.dc()};

    // Discards what earlier cases and encodings printed, so the next take holds the output of one
    // call.
    TakeStandardOutput();
    HBITMAP bitmap = CallMake({"PDF417", 0, 0, 0, 0, 0, 0});
    // An exact comparison: a second encoding inside the export would print the line twice and fail
    // here.
    CHECK(TakeStandardOutput() == "TPDF417\n");
    DeleteObject(bitmap);
    CallTest(&cdc);
    CHECK(TakeStandardOutput() == "TPDF417\n");

    // Mixed inputs: the DLL prints what the encoder prints for the same bytes.
    const Request rows[] = {
        {"Invoice 2024-000123456789012 total 1234567890123 EUR", 0, 0, 0, 0, 0, 0},
        {kBinary, int(sizeof kBinary), 0, 0, 0, 0, 0},
        {tooLong, 5421, 0, 0, 0, 0, 0},
    };
    for (const Request& r : rows) {
        Trace trace(Format("%d bytes", r.textLength));
        // Called for its trace alone; the matrix is dropped. Taking the output right after also
        // empties the capture before the DLL's turn.
        EncodeLikeExports(r.text, r.textLength, r.rows, r.columns, r.eccLevel);
        const std::string expected = TakeStandardOutput();
        bitmap = CallMake(r);
        // The trace must agree for the 5421-byte input too, although that request is rejected and
        // gives no bitmap to delete.
        CHECK(TakeStandardOutput() == expected);
        if (bitmap != nullptr) DeleteObject(bitmap);
        // Drawing encodes the text anew, so the same trace is expected once more.
        CallPrt(canvas.dc(), 0, 0, "", r);
        CHECK(TakeStandardOutput() == expected);
    }
}
