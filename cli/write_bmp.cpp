/*
 * Draws a symbol's matrix as a 16-bit bitmap file held in one string. The sizes are worked out and
 * checked first, then the headers are copied to the front, and each symbol row is expanded once
 * into a pixel row that is copied to every line it covers. A refused size returns before the
 * output string is touched.
 */
#include <cstring>

#include <pellicorde/pellicorde.h>

#include "bmp_file.h"
#include "writers.h"

namespace {

// Low byte first, through shifts, so the host's byte order does not matter: 0x1234 is stored as 34
// 12.
void PutLE16(std::string* out, std::size_t at, std::uint32_t value) {
    (*out)[at] = static_cast<char>(value & 0xFF);
    (*out)[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

bool BmpFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error) {
    const std::int64_t width = static_cast<std::int64_t>(style.moduleWidth) * symbol.module_columns;
    const std::int64_t height = static_cast<std::int64_t>(style.moduleHeight) * symbol.rows;
    // The exports' own limit: one DIB section of a 32-bit process.
    const std::int64_t pixelBytes = pcdfile::Dib16Bytes(width, height);
    unsigned char headers[pcdfile::kBmpHeaderBytes];
    // A negative byte count ends the test here, before it could be cast to an unsigned one.
    if (pixelBytes < 0 || !pcdfile::WriteBmpHeaders(static_cast<std::int32_t>(width),
                                                    static_cast<std::int32_t>(height), true, 16,
                                                    static_cast<std::uint64_t>(pixelBytes),
                                                    headers)) {
        *error = "a bmp of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is too large for a bitmap";
        return false;
    }
    const std::int64_t stride = pcdfile::Dib16Stride(width);
    constexpr std::size_t kHeaders = pcdfile::kBmpHeaderBytes;
    file->assign(kHeaders + static_cast<std::size_t>(pixelBytes), '\0');
    std::memcpy(&(*file)[0], headers, kHeaders);

    // One pixel row per symbol row, repeated moduleHeight times.
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int r = 0; r < symbol.rows; ++r) {
        const unsigned char* bits = symbol.matrix + static_cast<std::size_t>(r) * symbol.row_bytes;
        for (int column = 0; column < symbol.module_columns; ++column) {
            // The highest bit is the leftmost module: column 10 is bit 5 of byte 1.
            bool dark = (bits[column / 8] >> (7 - column % 8)) & 1;
            std::uint32_t pixel = dark ? PCD_PIXEL_BLACK : PCD_PIXEL_WHITE;
            for (int x = 0; x < style.moduleWidth; ++x)
                PutLE16(&row, 2 * (static_cast<std::size_t>(column) * style.moduleWidth + x), pixel);
        }
        for (int y = 0; y < style.moduleHeight; ++y) {
            std::int64_t fromTop = static_cast<std::int64_t>(r) * style.moduleHeight + y;
            // Rows are stored bottom first: in a picture 6 high, fromTop 0 goes to stored row 5.
            std::size_t at = kHeaders + static_cast<std::size_t>((height - 1 - fromTop) * stride);
            std::memcpy(&(*file)[at], row.data(), row.size());
        }
    }
    return true;
}
