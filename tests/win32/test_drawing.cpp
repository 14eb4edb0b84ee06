// PrtPDF417 and Test: drawing on device contexts of the caller's, at an
// offset, leaving everything else of the surface and the DC as it was.
#include "check.h"
#include "dll.h"
#include "surface.h"

#include <cstddef>
#include <string>

using namespace wintest;

namespace {

// What the caller can observe of a device context's state.
struct DcState {
    // Settings that drawing code commonly changes, and the objects it commonly selects.
    int mixMode, bkMode;
    COLORREF bkColor;
    HGDIOBJ pen, brush, bitmap;
    POINT viewportOrigin;
    int mapMode;
};

// The handles are only borrowed for comparison by identity; nothing here may delete them.
DcState StateOf(HDC dc) {
    DcState s;
    s.mixMode = GetROP2(dc);
    s.bkMode = GetBkMode(dc);
    s.bkColor = GetBkColor(dc);
    s.pen = GetCurrentObject(dc, OBJ_PEN);
    s.brush = GetCurrentObject(dc, OBJ_BRUSH);
    s.bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    GetViewportOrgEx(dc, &s.viewportOrigin);
    s.mapMode = GetMapMode(dc);
    return s;
}

void ExpectSameState(const DcState& a, const DcState& b) {
    CHECK_EQ(a.mixMode, b.mixMode);
    CHECK_EQ(a.bkMode, b.bkMode);
    CHECK_EQ(a.bkColor, b.bkColor);
    CHECK(a.pen == b.pen);
    CHECK(a.brush == b.brush);
    CHECK(a.bitmap == b.bitmap);
    CHECK_EQ(a.viewportOrigin.x, b.viewportOrigin.x);
    CHECK_EQ(a.viewportOrigin.y, b.viewportOrigin.y);
    CHECK_EQ(a.mapMode, b.mapMode);
}

// An object laid out as the framework's device-context object: a pointer to
// a table of virtual functions, then the output and the attribute handle.
// The library must read the two handles and nothing else; any call through
// the table is recorded.
int virtualCalls = 0;
// Counts calls instead of failing at once; the test resets the counter for each row and checks it
// after the call.
void UnexpectedVirtualCall() { ++virtualCalls; }
// Every slot holds the same function, so a call through any of the eight is counted.
void* const kForeignVtable[8] = {
    reinterpret_cast<void*>(&UnexpectedVirtualCall), reinterpret_cast<void*>(&UnexpectedVirtualCall),
    reinterpret_cast<void*>(&UnexpectedVirtualCall), reinterpret_cast<void*>(&UnexpectedVirtualCall),
    reinterpret_cast<void*>(&UnexpectedVirtualCall), reinterpret_cast<void*>(&UnexpectedVirtualCall),
    reinterpret_cast<void*>(&UnexpectedVirtualCall), reinterpret_cast<void*>(&UnexpectedVirtualCall)};

// Passed to Test by address. The member order is the binary contract that the assertions below pin
// down.
struct ForeignCdc {
    void* const* vtable;
    HDC m_hDC;
    HDC m_hAttribDC;
};
// The framework's layout on either architecture: three pointer-sized words.
static_assert(offsetof(ForeignCdc, m_hDC) == sizeof(void*), "handle after the vtable pointer");
// 8 bytes in on x86 and 16 on x86-64.
static_assert(offsetof(ForeignCdc, m_hAttribDC) == 2 * sizeof(void*), "attribute handle last");
// 12 or 24 bytes in all, so there is no padding between or after the members.
static_assert(sizeof(ForeignCdc) == 3 * sizeof(void*), "vtable pointer and two handles");

}  // namespace

// Three checks complement each other: the symbol's pixels are right, nothing around them changed,
// and the device context is as it was.
WIN_TEST(PrtDrawsExactlyTheSymbolAtTheOffset) {
    const std::string file = ScratchPath("calibration-prt.ini");
    WriteFileContents(file, "[dpi300_300]\r\nxpixel=3\r\nypixel=7\r\n");
    const ModuleMatrix m = EncodeLikeExports("PDF417", 0, 0, 0, 0);

    struct Row {
        const char* name;
        int x, y;
        const char* file;
        int xDpi, yDpi;
        int moduleWidth, moduleHeight;
    };
    // x and y differ in each row, so swapping them would be noticed. The largest symbol, 5 by 16
    // at (1, 2), ends at x = 431 and y = 210, inside the 440x240 canvas.
    const Row rows[] = {
        {"defaults 2 x 6 (no calibration)", 17, 9, "", 0, 0, 2, 6},
        {"from the calibration file", 11, 7, file.c_str(), 300, 300, 3, 7},
        {"derived for 600 x 600", 1, 2, "", 600, 600, 5, 16},
    };
    for (const Row& row : rows) {
        Trace trace(row.name);
        Canvas canvas(440, 240);
        SetBkMode(canvas.dc(), OPAQUE);
        // Not the default white, so a background colour that the library sets and fails to restore
        // shows up in the state comparison.
        SetBkColor(canvas.dc(), RGB(10, 20, 30));
        // Must follow the two settings above, or the test's own changes would count as
        // differences.
        const DcState before = StateOf(canvas.dc());

        // Zero does not prove that anything was drawn, since rejected input returns it as well;
        // the pixel checks below do.
        CHECK_EQ(CallPrt(canvas.dc(), row.x, row.y, row.file, {"PDF417", 0, 0, 0, 0, row.xDpi, row.yDpi}),
                 0);
        CHECK_NO_MISMATCH(
            CompareSymbol(canvas.View(), m, row.x, row.y, row.moduleWidth, row.moduleHeight));
        CHECK_NO_MISMATCH(canvas.OnlyChangedWithin(row.x, row.y, m.columns * row.moduleWidth,
                                                   m.rows * row.moduleHeight));
        ExpectSameState(StateOf(canvas.dc()), before);
    }
    RemoveFile(file);
}

WIN_TEST(PrtDrawsInTheCallersMixModeAndKeepsIt) {
    const ModuleMatrix m = EncodeLikeExports("PDF417", 0, 0, 0, 0);
    struct Row {
        int mode;
        WORD bar, space;
    };
    // The bar and space columns give the result after the raster operation: R2_NOTCOPYPEN inverts
    // the two colours, and R2_WHITE paints both white.
    const Row rows[] = {
        {R2_COPYPEN, kBarPixel, kSpacePixel},
        {R2_NOTCOPYPEN, kSpacePixel, kBarPixel},  // bars come out white, spaces black
        {R2_WHITE, kSpacePixel, kSpacePixel},
    };
    for (const Row& row : rows) {
        Trace trace(Format("mix mode %d", row.mode));
        // At 2 by 6 pixels the symbol covers 172x78, so from (5, 3) it ends at (177, 81), inside
        // the canvas.
        Canvas canvas(200, 100);
        SetROP2(canvas.dc(), row.mode);
        const DcState before = StateOf(canvas.dc());
        CallPrt(canvas.dc(), 5, 3, "", {"PDF417", 0, 0, 0, 0, 0, 0});
        // Raster operations may also set the unused top bit; only colour counts.
        CHECK_NO_MISMATCH(CompareSymbol(canvas.View(), m, 5, 3, 2, 6, row.bar, row.space, 0x7FFF));
        // With R2_WHITE the symbol is one white rectangle, so this is the check that shows its
        // edges.
        CHECK_NO_MISMATCH(canvas.OnlyChangedWithin(5, 3, m.columns * 2, m.rows * 6));
        ExpectSameState(StateOf(canvas.dc()), before);
    }
}

WIN_TEST(PrtWithRejectedInputChangesNothing) {
    // No room for a terminator, so this buffer may only be passed with its explicit length of
    // 5421.
    static char tooLong[5421];
    for (char& c : tooLong) c = 'x';
    const std::string file = ScratchPath("calibration-prt-rejected.ini");
    // The request asks for 1200 x 1200, which has no section here, so calibrating before the
    // rejection would add one.
    WriteFileContents(file, "[dpi1_1]\r\nxpixel=1\r\nypixel=1\r\n");
    const std::string fileBefore = FileContents(file);

    Canvas canvas(200, 100);
    const DcState before = StateOf(canvas.dc());
    CHECK_EQ(CallPrt(canvas.dc(), 0, 0, file.c_str(), {tooLong, 5421, 0, 0, 0, 1200, 1200}), 0);
    // The empty rectangle excludes no pixel, so the whole canvas must still be background.
    CHECK_NO_MISMATCH(canvas.OnlyChangedWithin(0, 0, 0, 0));
    ExpectSameState(StateOf(canvas.dc()), before);
    CHECK(FileContents(file) == fileBefore);
    RemoveFile(file);
}

WIN_TEST(TestPrintsOnAForeignDeviceContextObject) {
    // Test takes no path and uses this fixed file. The main program saves its contents before the
    // run and restores them afterwards, so the test may overwrite or delete it.
    const std::string file = PELLICORDE_WINTEST_CALIBRATION_FILE;
    // Three columns give 17 * 3 + 69 = 120 modules. The final true passes level 0 on as an
    // explicit choice instead of leaving the level to the encoder.
    const ModuleMatrix m = EncodeLikeExports("PDF417", 0, 0, 3, 0, true);
    CHECK_EQ(m.columns, 120);
    CHECK_EQ(m.rows, 3);

    struct Row {
        const char* name;
        const char* contents;  // of the test calibration file; null: no file
        int moduleWidth, moduleHeight;
    };
    // The first row needs the file absent and the second replaces it. The larger symbol covers
    // 600x48 pixels from (100, 100), so it ends at (700, 148), inside the 760x200 canvases.
    const Row rows[] = {
        {"no file: derived for 600 x 600 and written", nullptr, 5, 16},
        {"stored section", "[dpi600_600]\r\nxpixel=2\r\nypixel=4\r\n", 2, 4},
    };
    for (const Row& row : rows) {
        Trace trace(row.name);
        if (row.contents == nullptr)
            RemoveFile(file);
        else
            WriteFileContents(file, row.contents);

        // Output and attribute handles on different surfaces: drawing must
        // go to the output one only.
        Canvas output(760, 200), attributes(760, 200);
        ForeignCdc cdc = {kForeignVtable, output.dc(), attributes.dc()};
        // Kept to show after the call that Test did not modify the caller's object.
        const ForeignCdc copy = cdc;
        virtualCalls = 0;
        const DcState before = StateOf(output.dc());
        const DcState attributesBefore = StateOf(attributes.dc());

        CHECK_EQ(CallTest(&cdc), 0);

        CHECK_NO_MISMATCH(
            CompareSymbol(output.View(), m, 100, 100, row.moduleWidth, row.moduleHeight));
        CHECK_NO_MISMATCH(output.OnlyChangedWithin(100, 100, m.columns * row.moduleWidth,
                                                   m.rows * row.moduleHeight));
        // Nothing may reach the attribute surface, so the rectangle is empty and all its pixels
        // are checked.
        CHECK_NO_MISMATCH(attributes.OnlyChangedWithin(0, 0, 0, 0));
        ExpectSameState(StateOf(output.dc()), before);
        ExpectSameState(StateOf(attributes.dc()), attributesBefore);
        CHECK_EQ(virtualCalls, 0);
        CHECK(cdc.vtable == copy.vtable && cdc.m_hDC == copy.m_hDC &&
              cdc.m_hAttribDC == copy.m_hAttribDC);
        // In the first row this shows that the derived 5 and 16 were written; in the second, that
        // the stored 2 and 4 were left alone.
        CHECK_EQ(ProfileInt(file, "dpi600_600", "xpixel"), row.moduleWidth);
        CHECK_EQ(ProfileInt(file, "dpi600_600", "ypixel"), row.moduleHeight);
    }
    RemoveFile(file);
}
