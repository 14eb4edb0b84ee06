/*
 * Computes the pixel size of a 16-bit DIB and fills in .bmp headers byte by byte, so the layout
 * depends on neither struct padding nor host byte order.
 */
#include "bmp_file.h"

#include <climits>

namespace pcdfile {

namespace {

void PutLE16(unsigned char* out, std::uint32_t value) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
}

void PutLE32(unsigned char* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

std::int64_t Dib16Bytes(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) return -1;
    const std::int64_t stride = Dib16Stride(width);
    // Dividing rounds down, yet for whole strides this rejects exactly the products above INT_MAX.
    if (stride > INT_MAX / height) return -1;
    return stride * height;
}

bool WriteBmpHeaders(std::int32_t width, std::int32_t height, bool bottomUp, int bitsPerPixel,
                     std::uint64_t pixelBytes, unsigned char out[kBmpHeaderBytes]) {
    // Subtracting on the constant side avoids a wrapping sum, and out is still untouched here.
    if (pixelBytes > UINT32_MAX - kBmpHeaderBytes) return false;
    // Header fields not set below stay zero.
    for (std::size_t i = 0; i < kBmpHeaderBytes; ++i) out[i] = 0;
    out[0] = 'B';
    out[1] = 'M';
    PutLE32(out + 2, std::uint32_t(pixelBytes + kBmpHeaderBytes));
    PutLE32(out + 10, std::uint32_t(kBmpHeaderBytes));
    unsigned char* info = out + 14;
    PutLE32(info + 0, 40);
    PutLE32(info + 4, std::uint32_t(width));
    // A top-down height of 2 becomes -2, stored as FE FF FF FF.
    PutLE32(info + 8, std::uint32_t(bottomUp ? height : -height));
    PutLE16(info + 12, 1);
    PutLE16(info + 14, std::uint32_t(bitsPerPixel));
    PutLE32(info + 16, 0);  // BI_RGB
    PutLE32(info + 20, std::uint32_t(pixelBytes));
    return true;
}

}  // namespace pcdfile
