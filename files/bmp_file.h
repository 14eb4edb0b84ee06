// The .bmp file of a 16-bit DIB, written once for the Linux helpers'
// PcdSaveBitmap and the tool's bmp: a 14-byte file header, the 40-byte info
// header, then the rows as stored. And the size limit the exports give a
// DIB, which the painter, the tool's bmp and its calibration check share.
#ifndef PELLICORDE_FILES_BMP_FILE_H
#define PELLICORDE_FILES_BMP_FILE_H

#include <cstddef>
#include <cstdint>

namespace pcdfile {

constexpr std::size_t kBmpHeaderBytes = 14 + 40;

// Bytes of one row of a 16-bit DIB `width` pixels wide, padded to 4.
constexpr std::int64_t Dib16Stride(std::int64_t width) { return (width * 16 + 31) / 32 * 4; }

// Bytes of the pixels of a 16-bit DIB of width x height, or -1 when a side
// is not positive or the DIB exceeds what a 32-bit process can hold in one
// section (a side, or the bytes, above INT_MAX).
std::int64_t Dib16Bytes(std::int64_t width, std::int64_t height);

// Writes the headers of a .bmp of width x height pixels (each > 0) at
// bitsPerPixel, BI_RGB: a positive height in the file for bottom-up rows, a
// negative one for top-down; pixelBytes of rows follow the headers. False,
// with nothing written, when the file would not fit the format's 32-bit
// size field.
bool WriteBmpHeaders(std::int32_t width, std::int32_t height, bool bottomUp, int bitsPerPixel,
                     std::uint64_t pixelBytes, unsigned char out[kBmpHeaderBytes]);

}  // namespace pcdfile

#endif
