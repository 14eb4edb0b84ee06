#include "picture_rows.h"

#include <cstring>

#include "matrix_runs.h"

namespace pcd {

Pixel PixelOf(std::uint32_t colour, int channels) {
    const unsigned r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    if (channels == 3) return Pixel{{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                     static_cast<unsigned char>(b)}};
    return Pixel{{static_cast<unsigned char>((299 * r + 587 * g + 114 * b + 500) / 1000), 0, 0}};
}

PictureRows::PictureRows(const Picture& picture, int channels)
    : picture_(picture), channels_(static_cast<std::size_t>(channels)),
      dark_(PixelOf(picture.style.dark, channels)), light_(PixelOf(picture.style.light, channels)) {}

std::int64_t PictureRows::BandEnd(std::int64_t y) const {
    // Along the drawn rows lie the symbol's rows, or under a quarter turn its
    // module columns; either way a quiet band on both ends. The bands are
    // symmetric, so 180 and 270 degrees have those of 0 and 90.
    const bool turned = picture_.style.rotation % 180 != 0;
    const std::int64_t quiet = picture_.quietPixels;
    const std::int64_t band = turned ? picture_.style.moduleWidth : picture_.style.moduleHeight;
    const std::int64_t height = Height();
    if (y < quiet) return quiet;
    if (y >= height - quiet) return height;
    return quiet + ((y - quiet) / band + 1) * band;
}

bool PictureRows::Module(int row, int column) const {
    const pcd_symbol& s = *picture_.symbol;
    return ((s.matrix[static_cast<std::size_t>(row) * s.row_bytes + column / 8] >> (7 - column % 8)) & 1) != 0;
}

void PictureRows::Fill(unsigned char* row, std::int64_t position, std::int64_t count, bool dark,
                       bool reversed) const {
    if (reversed) position = Width() - position - count;
    const Pixel& pixel = dark ? dark_ : light_;
    unsigned char* at = row + static_cast<std::size_t>(position) * channels_;
    if (channels_ == 1) {
        std::memset(at, pixel.bytes[0], static_cast<std::size_t>(count));
        return;
    }
    for (std::int64_t i = 0; i < count; ++i, at += 3) std::memcpy(at, pixel.bytes, 3);
}

void PictureRows::Paint(std::int64_t y, unsigned char* out) const {
    const pcd_symbol& s = *picture_.symbol;
    const int rotation = picture_.style.rotation;
    const std::int64_t quiet = picture_.quietPixels;
    const std::int64_t width = Width();
    const bool quietDark = picture_.quietDark;
    if (y < quiet || y >= Height() - quiet) {
        Fill(out, 0, width, quietDark, false);
        return;
    }
    Fill(out, 0, quiet, quietDark, false);
    Fill(out, width - quiet, quiet, quietDark, false);
    if (rotation % 180 == 0) {
        // A module row, read right to left when upside down.
        const std::int64_t upright = rotation == 0 ? y : Height() - 1 - y;
        const int row = static_cast<int>((upright - quiet) / picture_.style.moduleHeight);
        const std::int64_t moduleWidth = picture_.style.moduleWidth;
        // A run of equal modules is one fill.
        const unsigned char* bits = s.matrix + static_cast<std::size_t>(row) * s.row_bytes;
        unsigned dark = bits[0] >> 7;
        for (int column = 0; column < s.module_columns; dark ^= 1) {
            const int end = NextModule(bits, s.module_columns, column, dark ^ 1);
            Fill(out, quiet + column * moduleWidth, (end - column) * moduleWidth, dark != 0,
                 rotation == 180);
            column = end;
        }
    } else {
        // A module column: clockwise, the bottom row comes first.
        const std::int64_t upright = rotation == 90 ? y : Height() - 1 - y;
        const int column = static_cast<int>((upright - quiet) / picture_.style.moduleWidth);
        const std::int64_t moduleHeight = picture_.style.moduleHeight;
        for (int row = 0; row < s.rows; ++row)
            Fill(out, quiet + row * moduleHeight, moduleHeight, Module(row, column), rotation == 90);
    }
}

}  // namespace pcd
