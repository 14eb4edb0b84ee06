// The device-context model of the posix device: what a handle points to.
// Pens, brushes and bitmaps are GdiObjects, device contexts DeviceContexts;
// both come from the object pool (object_pool.h) and carry a tag that says
// what a block currently is, so that a deleted handle is recognised.
#ifndef PELLICORDE_GDI_OBJECTS_H
#define PELLICORDE_GDI_OBJECTS_H

#include "gdi_backend.h"

#include <cstddef>
#include <cstdint>

namespace pcdgdi {

// A deleted handle keeps its memory with the free tag, so using it again is
// detected. The three object kinds are consecutive, so one comparison tells
// a live object.
constexpr std::uint32_t kTagFree = 0x65657246u;
constexpr std::uint32_t kTagPen = 0x47444901u;
constexpr std::uint32_t kTagBrush = 0x47444902u;
constexpr std::uint32_t kTagBitmap = 0x47444903u;
constexpr std::uint32_t kTagDc = 0x63446364u;

// The pixels of a DIB section and the header it was created with.
struct BitmapData {
    std::int64_t width;
    std::int64_t height;
    std::size_t stride;
    bool topDown;
    unsigned char* pixels;
    BITMAPINFOHEADER header;
};

struct GdiObject {
    std::uint32_t tag;
    bool stock;
    std::uint16_t pixel;      // pen and brush colour as a 5-5-5 pixel
    std::int32_t penWidth;    // >= 1
    std::int32_t selections;  // DCs this object is selected into (not counted for stock objects)
    BitmapData* bitmap;       // null for pens, brushes and the stock bitmap
    GdiObject* nextFree;
};

struct DeviceContext {
    std::uint32_t tag;
    bool memory;
    GdiObject* pen;
    GdiObject* brush;
    GdiObject* bitmap;
    int rop2;
    int bkMode;
    COLORREF bkColor;
    DeviceContext* nextFree;
};

inline bool IsLive(const GdiObject* object) {
    return object && object->tag - kTagPen <= kTagBitmap - kTagPen;
}

inline DeviceContext* LiveDc(HDC dc) { return dc && dc->tag == kTagDc ? dc : nullptr; }

}  // namespace pcdgdi

#endif
