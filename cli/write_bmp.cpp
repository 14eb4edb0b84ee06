/*
 * Builds an uncompressed 16-bit BMP in memory from a symbol's module matrix. BmpFile checks the
 * size, fills in the headers at fixed offsets, then draws each symbol row once and copies it into
 * the file moduleHeight times. Of the style only the module width and height are used.
 */
#include <climits>
#include <cstring>

#include <pellicorde/pellicorde.h>

#include "writers.h"

namespace {

// Writes the low byte first whatever the byte order of the host; the string must already reach
// past the last byte written.
void PutLE16(std::string* out, std::size_t at, std::uint32_t value) {
    (*out)[at] = static_cast<char>(value & 0xFF);
    (*out)[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutLE32(std::string* out, std::size_t at, std::uint32_t value) {
    PutLE16(out, at, value & 0xFFFF);
    PutLE16(out, at + 2, value >> 16);
}

}  // namespace

bool BmpFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error) {
    const std::int64_t width = static_cast<std::int64_t>(style.moduleWidth) * symbol.module_columns;
    const std::int64_t height = static_cast<std::int64_t>(style.moduleHeight) * symbol.rows;
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 6 bytes, and (48 + 31) / 32 * 4
    // gives 8.
    const std::int64_t stride = (width * 16 + 31) / 32 * 4;
    // The exports' own limit: one DIB section of a 32-bit process.
    if (width > INT_MAX || height > INT_MAX || stride > INT_MAX / height) {
        *error = "a bmp of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is too large for a bitmap";
        return false;
    }
    constexpr std::size_t kHeaders = 14 + 40;
    const std::size_t pixelBytes = static_cast<std::size_t>(stride * height);
    // Header fields not set below stay 0, among them the compression field, where 0 means
    // uncompressed.
    file->assign(kHeaders + pixelBytes, '\0');
    (*file)[0] = 'B';
    (*file)[1] = 'M';
    PutLE32(file, 2, static_cast<std::uint32_t>(kHeaders + pixelBytes));
    PutLE32(file, 10, kHeaders);
    PutLE32(file, 14, 40);
    PutLE32(file, 18, static_cast<std::uint32_t>(width));
    PutLE32(file, 22, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    PutLE16(file, 26, 1);
    PutLE16(file, 28, 16);
    PutLE32(file, 34, static_cast<std::uint32_t>(pixelBytes));

    // One pixel row per symbol row, repeated moduleHeight times.
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int r = 0; r < symbol.rows; ++r) {
        const unsigned char* bits = symbol.matrix + static_cast<std::size_t>(r) * symbol.row_bytes;
        for (int column = 0; column < symbol.module_columns; ++column) {
            // The leftmost module is the high bit of its byte: column 10 is bit 5 of byte 1.
            bool dark = (bits[column / 8] >> (7 - column % 8)) & 1;
            std::uint32_t pixel = dark ? PCD_PIXEL_BLACK : PCD_PIXEL_WHITE;
            for (int x = 0; x < style.moduleWidth; ++x)
                PutLE16(&row, 2 * (static_cast<std::size_t>(column) * style.moduleWidth + x), pixel);
        }
        for (int y = 0; y < style.moduleHeight; ++y) {
            std::int64_t fromTop = static_cast<std::int64_t>(r) * style.moduleHeight + y;
            // Turns a count from the top into one from the bottom: with a height of 6, the top row
            // 0 is stored as row 5, the last one.
            std::size_t at = kHeaders + static_cast<std::size_t>((height - 1 - fromTop) * stride);
            std::memcpy(&(*file)[at], row.data(), row.size());
        }
    }
    return true;
}
