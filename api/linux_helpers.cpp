// The Pcd* helpers a C caller on Linux uses in place of GDI: reading, saving
// and freeing bitmaps, memory device contexts, device-context objects.
#include <pellicorde/pellicorde.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/stat.h>

#include "afx.h"
#include "bmp_file.h"

namespace gdi = pcdgdi;

namespace {

// The C handles and the GDI layer's handles hold the same pointer under different types, so these
// casts allocate nothing, transfer no ownership and keep null as null.
gdi::HDC ToHandle(PcdDC dc) { return reinterpret_cast<gdi::HDC>(dc); }
gdi::HBITMAP ToHandle(PcdBitmap bitmap) { return reinterpret_cast<gdi::HBITMAP>(bitmap); }
PcdBitmap FromHandle(gdi::HGDIOBJ bitmap) { return reinterpret_cast<PcdBitmap>(bitmap); }

// At this limit a row holds 131070 bytes of pixels, so the byte offset 2 * x in the white fill
// stays well within int.
constexpr int kMaxMemoryDCSide = 65535;

// Makes a 16-bit DIB section and points *bits at its pixels, which live as long as the bitmap. The
// positive biHeight makes it bottom-up, so the first row in memory is the lowest of the picture.
// The screen DC is needed only for the creation call; the caller owns the returned bitmap and must
// check it for null.
gdi::HBITMAP NewDib(int width, int height, void** bits) {
    gdi::BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = gdi::BI_RGB;
    gdi::HDC screen = gdi::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    gdi::HBITMAP bitmap = gdi::CreateDIBSection(screen, &info, gdi::DIB_RGB_COLORS, bits,
                                                nullptr, 0);
    gdi::DeleteDC(screen);
    return bitmap;
}

// Stores the low byte first whatever the host's byte order, matching how PcdGetPixel puts a pixel
// together: 0x1234 is written as 34 12.
void PutLE16(unsigned char* out, unsigned value) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace

extern "C" {

PELLICORDE_API int PcdGetBitmapInfo(PcdBitmap bitmap, PcdBitmapInfo* info) {
    if (bitmap == nullptr || info == nullptr) return 0;
    gdi::DIBSECTION section = {};
    // GetObject returns the number of bytes it filled in. A bitmap that is not a DIB section
    // yields only the shorter BITMAP part, so it is refused here and *info stays untouched.
    if (gdi::GetObject(ToHandle(bitmap), sizeof(section), &section) < int(sizeof(section))) {
        return 0;
    }
    info->width = section.dsBm.bmWidth;
    info->height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
    info->bitsPerPixel = section.dsBm.bmBitsPixel;
    info->bytesPerRow = section.dsBm.bmWidthBytes;
    // The sign of the header's height carries the row order, which info->height no longer shows
    // once made positive.
    info->bottomUp = section.dsBmih.biHeight > 0 ? 1 : 0;
    info->pixels = section.dsBm.bmBits;
    return 1;
}

// Returns the 16-bit pixel value, 0 to 65535, so -1 can stand for a bad bitmap or a point outside
// it. y counts from the top of the picture.
PELLICORDE_API int PcdGetPixel(PcdBitmap bitmap, int x, int y) {
    PcdBitmapInfo info;
    if (!PcdGetBitmapInfo(bitmap, &info)) return -1;
    if (x < 0 || x >= info.width || y < 0 || y >= info.height) return -1;
    // In a bottom-up bitmap 10 rows high, y = 0 is stored row 9 and y = 9 is stored row 0.
    const int storedRow = info.bottomUp ? info.height - 1 - y : y;
    const unsigned char* pixel = static_cast<const unsigned char*>(info.pixels) +
                                 std::size_t(storedRow) * std::size_t(info.bytesPerRow) +
                                 std::size_t(x) * 2;
    return pixel[0] | (pixel[1] << 8);
}

PELLICORDE_API int PcdSaveBitmap(PcdBitmap bitmap, const char* path) {
    PcdBitmapInfo info;
    if (path == nullptr || !PcdGetBitmapInfo(bitmap, &info)) return 0;
    // Multiplied in 64 bits because a large bitmap exceeds 32: 131072 bytes a row times 65535 rows
    // is over 8 billion.
    const std::uint64_t pixelBytes = std::uint64_t(info.bytesPerRow) * std::uint64_t(info.height);
    unsigned char headers[pcdfile::kBmpHeaderBytes];
    // Building the headers before fopen means a refused format leaves an existing file at path as
    // it was.
    if (!pcdfile::WriteBmpHeaders(info.width, info.height, info.bottomUp != 0, info.bitsPerPixel,
                                  pixelBytes, headers))
        return 0;

    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return 0;
    bool written = std::fwrite(headers, 1, sizeof headers, file) == sizeof headers &&
                   std::fwrite(info.pixels, 1, std::size_t(pixelBytes), file) == pixelBytes;
    // fclose stands first so that it runs even after a failed write. It also flushes buffered
    // data, so a full disk may show up only here.
    written = (std::fclose(file) == 0) && written;
    if (!written) {
        // Only a plain file of ours is removed, never a device or a link.
        struct stat st = {};
        if (::lstat(path, &st) == 0 && S_ISREG(st.st_mode)) std::remove(path);
        return 0;
    }
    return 1;
}

PELLICORDE_API int PcdFreeBitmap(PcdBitmap bitmap) {
    if (bitmap == nullptr) return 0;
    return gdi::DeleteObject(ToHandle(bitmap)) ? 1 : 0;
}

PELLICORDE_API PcdDC PcdCreateMemoryDC(int width, int height) {
    if (width < 1 || width > kMaxMemoryDCSide || height < 1 || height > kMaxMemoryDCSide) {
        return nullptr;
    }
    void* bits = nullptr;
    gdi::HBITMAP bitmap = NewDib(width, height, &bits);
    if (bitmap == nullptr) return nullptr;
    gdi::HDC screen = gdi::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    gdi::HDC dc = gdi::CreateCompatibleDC(screen);
    gdi::DeleteDC(screen);
    if (dc == nullptr) {
        // The bitmap is not yet selected into any DC, so it has to be deleted here or it would
        // leak.
        gdi::DeleteObject(bitmap);
        return nullptr;
    }
    gdi::DIBSECTION section = {};
    gdi::GetObject(bitmap, sizeof(section), &section);
    unsigned char* row = static_cast<unsigned char*>(bits);
    // Rows advance by the stored stride, not by 2 * width, because they are padded to 4 bytes: 3
    // pixels take 6 bytes in an 8-byte row.
    for (int y = 0; y < height; ++y, row += section.dsBm.bmWidthBytes) {
        for (int x = 0; x < width; ++x) PutLE16(row + 2 * x, PCD_PIXEL_WHITE);
    }
    // From here the bitmap is reachable only through the DC, which is where PcdDeleteMemoryDC
    // looks for it.
    gdi::SelectObject(dc, bitmap);
    return reinterpret_cast<PcdDC>(dc);
}

// The bitmap is lent, not handed over: it stays selected in the DC, and PcdDeleteMemoryDC deletes
// it along with the DC.
PELLICORDE_API PcdBitmap PcdGetDCBitmap(PcdDC dc) {
    if (dc == nullptr) return nullptr;
    return FromHandle(gdi::GetCurrentObject(ToHandle(dc), gdi::OBJ_BITMAP));
}

PELLICORDE_API int PcdDeleteMemoryDC(PcdDC dc) {
    if (dc == nullptr) return 0;
    // The bitmap must be fetched while the DC still exists, and deleted only after the DC is gone,
    // since GDI does not delete a bitmap that is still selected.
    gdi::HGDIOBJ bitmap = gdi::GetCurrentObject(ToHandle(dc), gdi::OBJ_BITMAP);
    gdi::DeleteDC(ToHandle(dc));
    gdi::DeleteObject(bitmap);  // once unselected; the stock bitmap ignores it
    return 1;
}

PELLICORDE_API int PcdGetMixMode(PcdDC dc) {
    if (dc == nullptr) return 0;
    return gdi::GetROP2(ToHandle(dc));
}

// Returns the previous mode, so a caller can restore it later; 0 means the call was refused and
// the mode is unchanged.
PELLICORDE_API int PcdSetMixMode(PcdDC dc, int mode) {
    if (dc == nullptr || mode < PCD_R2_BLACK || mode > PCD_R2_WHITE) return 0;
    return gdi::SetROP2(ToHandle(dc), mode);
}

PELLICORDE_API PcdCDC PcdCreateCDC(PcdDC dc) {
    if (dc == nullptr) return nullptr;
    // The nothrow form turns a failed allocation into a null return, as an exception must not
    // reach a C caller.
    gdi::CDC* object = new (std::nothrow) gdi::CDC;
    if (object == nullptr) return nullptr;
    object->Attach(ToHandle(dc));
    return reinterpret_cast<PcdCDC>(object);
}

PELLICORDE_API void PcdFreeCDC(PcdCDC cdc) {
    if (cdc == nullptr) return;
    gdi::CDC* object = reinterpret_cast<gdi::CDC*>(cdc);
    // The CDC destructor deletes a DC that is still attached, so detaching first keeps the
    // caller's DC alive; it must still be released separately.
    object->Detach();
    delete object;
}

}  // extern "C"
