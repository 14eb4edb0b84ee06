// The posix device's GDI functions over its device-context model
// (gdi_objects.h): device contexts, pens, brushes, 16-bit DIB sections and
// their selections, and Rectangle, which draws through the pixel engine.
#include "gdi_backend.h"

#include "gdi_objects.h"
#include "object_pool.h"
#include "pixel_engine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pcdgdi {

namespace {

// Read-only after static initialisation: shared by every DC of every thread.
GdiObject g_stockPen = {kTagPen, true, 0x0000, 1, 0, nullptr, nullptr};
// A fill colour needs no width, but the field is set to 1 to keep the rule that penWidth is at
// least 1.
GdiObject g_stockBrush = {kTagBrush, true, 0x7FFF, 1, 0, nullptr, nullptr};
// The null BitmapData pointer marks a bitmap without pixels; Rectangle and GetObject both test for
// it.
GdiObject g_stockBitmap = {kTagBitmap, true, 0, 1, 0, nullptr, nullptr};

// Assigns the whole block at once, which replaces the free tag with kTagDc and clears the
// free-list link. The stock selections need no counting, so no Select calls are made here.
HDC NewDc(bool memory) {
    DeviceContext* dc = AcquireDc();
    if (!dc) return nullptr;
    *dc = DeviceContext{kTagDc,     memory, &g_stockPen,        &g_stockBrush, &g_stockBitmap,
                        R2_COPYPEN, OPAQUE, RGB(255, 255, 255), nullptr};
    return dc;
}

// Stock objects are skipped because every thread's DCs share them without a lock; counting them
// would be a data race.
void Unselect(GdiObject* object) {
    if (!object->stock) --object->selections;
}

void Select(GdiObject* object) {
    if (!object->stock) ++object->selections;
}

}  // namespace

// --- Device contexts -----------------------------------------------------------

HDC CreateDCA(const char* driver, const char*, const char*, const void*) {
    static const char kDisplay[] = "DISPLAY";
    if (!driver) return nullptr;
    // The loop runs over the terminating zero too, so "DISPLAY1" fails at index 7. A shorter name
    // such as "DIS" fails at its own terminator, so nothing past the end of the string is read.
    for (std::size_t i = 0; i < sizeof kDisplay; ++i) {
        char c = driver[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != kDisplay[i]) return nullptr;
    }
    return NewDc(false);
}

HDC CreateCompatibleDC(HDC dc) {
    // Null is accepted, but a handle that is not null must still be a live DC.
    if (dc && !LiveDc(dc)) return nullptr;
    return NewDc(true);
}

BOOL DeleteDC(HDC handle) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc) return 0;
    // The counts must drop before the block goes back to the pool; otherwise DeleteObject would
    // refuse these objects for good.
    Unselect(dc->pen);
    Unselect(dc->brush);
    Unselect(dc->bitmap);
    ReleaseDc(dc);
    return 1;
}

// --- Bitmaps -------------------------------------------------------------------

namespace {

// CreateDIBSection and CreateDIBSectionToOverwrite: the pixels zeroed, or
// only the padding at the end of each row.
HBITMAP NewDibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                      bool zeroed) {
    // Cleared before the first check, so that every failing return below leaves the caller with
    // null.
    if (bits) *bits = nullptr;
    if (dc && !LiveDc(dc)) return nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& in = info->bmiHeader;
    // A larger biSize is accepted, since longer headers begin with the same 40 bytes, and only
    // those are read.
    if (in.biSize < sizeof(BITMAPINFOHEADER) || in.biPlanes != 1 || in.biBitCount != 16 ||
        in.biCompression != BI_RGB)
        return nullptr;
    // INT32_MIN is refused because its magnitude, 2^31, does not fit the LONG in which GetObject
    // reports the height.
    if (in.biWidth <= 0 || in.biHeight == 0 || in.biHeight == INT32_MIN) return nullptr;

    const std::uint64_t width = std::uint64_t(in.biWidth);
    const std::uint64_t height =
        in.biHeight < 0 ? std::uint64_t(-std::int64_t(in.biHeight)) : std::uint64_t(in.biHeight);
    // Rounds the row up to a multiple of 4 bytes: width 3 gives 6 bytes, (6 + 3) & ~3 = 8; width 4
    // gives 8 and stays 8.
    const std::uint64_t stride = (width * 2 + 3) & ~std::uint64_t(3);
    const std::uint64_t bytes = stride * height;  // < 2^33 * 2^31: no overflow in 64 bits
    // The byte count has to fit the DWORD biSizeImage and, where size_t is narrower than 64 bits,
    // the allocation size as well.
    if (bytes > 0xFFFFFFFFull || bytes > std::uint64_t(SIZE_MAX)) return nullptr;

    void* pixels = zeroed ? std::calloc(std::size_t(bytes), 1) : std::malloc(std::size_t(bytes));
    if (!pixels) return nullptr;
    // At width 3 this clears bytes 6 and 7 of each 8-byte row. Widths that are even have no
    // padding and skip the loop.
    if (!zeroed && stride != width * 2) {
        unsigned char* row = static_cast<unsigned char*>(pixels);
        for (std::uint64_t y = 0; y < height; ++y, row += stride)
            std::memset(row + width * 2, 0, std::size_t(stride - width * 2));
    }
    BitmapData* data = static_cast<BitmapData*>(std::malloc(sizeof(BitmapData)));
    // The pool block is taken last, so no later step can fail and no path has to give it back. One
    // test covers both failures, as free accepts null.
    GdiObject* object = data ? AcquireObject() : nullptr;
    if (!object) {
        std::free(data);
        std::free(pixels);
        return nullptr;
    }
    data->width = std::int64_t(width);
    data->height = std::int64_t(height);
    data->stride = std::size_t(stride);
    data->topDown = in.biHeight < 0;
    data->pixels = static_cast<unsigned char*>(pixels);
    data->header = in;
    // Only the 40-byte header is kept, so the stored size must say so even when the caller's
    // header was longer.
    data->header.biSize = sizeof(BITMAPINFOHEADER);
    data->header.biSizeImage = DWORD(bytes);
    *object = GdiObject{kTagBitmap, false, 0, 1, 0, data, nullptr};
    // The caller gets the bitmap's own memory, not a copy; it stays owned by the object and is
    // gone after DeleteObject.
    if (bits) *bits = pixels;
    return object;
}

}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
    return NewDibSection(dc, info, usage, bits, section, true);
}

HBITMAP CreateDIBSectionToOverwrite(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                    HANDLE section, DWORD) {
    return NewDibSection(dc, info, usage, bits, section, false);
}

// --- Pens and brushes ------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID) return nullptr;
    GdiObject* object = AcquireObject();
    if (!object) return nullptr;
    *object = GdiObject{kTagPen, false, pixels::PixelOf(color), width < 1 ? 1 : width, 0, nullptr, nullptr};
    return object;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    // PixelOf keeps five bits per channel: RGB(255, 128, 0) becomes 31, 16 and 0, which pack to
    // 0x7E00.
    GdiObject* object = AcquireObject();
    if (!object) return nullptr;
    *object = GdiObject{kTagBrush, false, pixels::PixelOf(color), 1, 0, nullptr, nullptr};
    return object;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc || !object) return nullptr;
    GdiObject** slot;
    // A deleted object carries the free tag and ends in the default case, so it is refused without
    // a separate IsLive test.
    switch (object->tag) {
    case kTagPen:
        slot = &dc->pen;
        break;
    case kTagBrush:
        slot = &dc->brush;
        break;
    case kTagBitmap:
        if (!dc->memory) return nullptr;
        // A bitmap lives in one DC at a time.
        if (object != dc->bitmap && !object->stock && object->selections > 0) return nullptr;
        slot = &dc->bitmap;
        break;
    default:
        return nullptr;
    }
    GdiObject* previous = *slot;
    // Selecting the current object again must leave its count alone. Otherwise the old object's
    // count drops and the new one's rises, which keeps each count equal to the number of DCs
    // holding it.
    if (previous != object) {
        Unselect(previous);
        Select(object);
        *slot = object;
    }
    return previous;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->pen;
    case OBJ_BRUSH:
        return dc->brush;
    case OBJ_BITMAP:
        return dc->bitmap;
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!IsLive(object)) return 0;
    if (object->stock) return 1;
    // Freeing a selected object would leave a DC pointing at a block that the pool may hand out
    // again.
    if (object->selections > 0) return 0;
    // Null for pens and brushes, which own nothing beyond their pool block.
    if (BitmapData* data = object->bitmap) {
        std::free(data->pixels);
        std::free(data);
    }
    ReleaseObject(object);
    return 1;
}

int GetObject(HGDIOBJ object, int size, void* out) {
    if (!IsLive(object) || object->tag != kTagBitmap) return 0;
    const BitmapData* data = object->bitmap;
    if (!out) return data ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    // Sizes from sizeof(BITMAP) up to just below sizeof(DIBSECTION) are served with the plain
    // BITMAP further down.
    if (size < int(sizeof(BITMAP))) return 0;

    BITMAP bm{};
    bm.bmPlanes = 1;
    if (data) {
        bm.bmWidth = LONG(data->width);
        bm.bmHeight = LONG(data->height);
        bm.bmWidthBytes = LONG(data->stride);
        bm.bmBitsPixel = 16;
        bm.bmBits = data->pixels;
    } else {
        bm.bmWidth = 1;
        bm.bmHeight = 1;
        // One monochrome pixel still takes a row of 2 bytes; bmBits stays null from the
        // initialisation.
        bm.bmWidthBytes = 2;
        bm.bmBitsPixel = 1;
    }
    if (data && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = data->header;
        // Copied bytewise, so out needs no particular alignment.
        std::memcpy(out, &ds, sizeof ds);
        return int(sizeof ds);
    }
    std::memcpy(out, &bm, sizeof bm);
    return int(sizeof bm);
}

// --- Attributes and drawing ----------------------------------------------------------

int GetROP2(HDC handle) {
    DeviceContext* dc = LiveDc(handle);
    return dc ? dc->rop2 : 0;
}

int SetROP2(HDC handle, int mode) {
    DeviceContext* dc = LiveDc(handle);
    // Modes start at 1, so a return of 0 cannot be mistaken for a previous mode. This check also
    // keeps rop2 in the 1..16 range that Paint requires.
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    const int previous = dc->rop2;
    dc->rop2 = mode;
    return previous;
}

int SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->bkColor;
    dc->bkColor = color;
    return previous;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc) return 0;
    // A display DC keeps the stock bitmap, because SelectObject refuses bitmaps for it, so bm is
    // null there and drawing succeeds without effect.
    const BitmapData* bm = dc->bitmap->bitmap;
    if (!bm || dc->rop2 == R2_NOP) return 1;
    // The casts lose nothing: width and height came from 32-bit header fields.
    const pixels::ClippedRectangle rectangle =
        pixels::ClipRectangle(left, top, right, bottom, int(bm->width), int(bm->height));
    // DrawRectangle must not be given an empty rectangle, as FillRows relies on a width above 0.
    if (rectangle.Empty()) return 1;
    // Rows are walked from the top of the image; bottom-up bitmaps store it last.
    const std::ptrdiff_t stride = std::ptrdiff_t(bm->stride);
    // For a bottom-up bitmap of height 3 and stride 8, the top row starts at byte 16 and the step
    // is -8, so row 2 lands on byte 0.
    const pixels::PixelRows rows =
        bm->topDown ? pixels::PixelRows{bm->pixels, stride}
                    : pixels::PixelRows{bm->pixels + (bm->height - 1) * stride, -stride};
    // Passes both the normalised and the clipped edges, so that a border cut off by the bitmap's
    // edge is not redrawn along that edge.
    pixels::DrawRectangle(rows, rectangle,
                          pixels::Paint{dc->pen->pixel, dc->brush->pixel, dc->pen->penWidth,
                                        dc->rop2});
    return 1;
}

}  // namespace pcdgdi
