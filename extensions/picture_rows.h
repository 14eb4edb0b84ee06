// The drawn picture's pixels, one row at a time, straight from the module
// matrix and already turned: the one drawing routine behind the raster and
// the PNG writer, so that a streamed PNG needs no whole-picture buffer.
#ifndef PELLICORDE_EXTENSIONS_PICTURE_ROWS_H
#define PELLICORDE_EXTENSIONS_PICTURE_ROWS_H

#include <cstddef>
#include <cstdint>

#include "picture.h"

namespace pcd {

// A colour as the raster stores it: 3 bytes R, G, B, or 1 byte of grey, the
// luma (299 R + 587 G + 114 B + 500) / 1000.
struct Pixel {
    unsigned char bytes[3];
};
Pixel PixelOf(std::uint32_t colour, int channels);

class PictureRows {
public:
    // channels: 1 (grey) or 3 (RGB). The picture must outlive this object.
    PictureRows(const Picture& picture, int channels);

    std::int64_t Width() const { return picture_.OutWidth(); }
    std::int64_t Height() const { return picture_.OutHeight(); }
    std::size_t RowBytes() const { return static_cast<std::size_t>(Width()) * channels_; }

    // Rows y to BandEnd(y) - 1 all have the pixels of row y: a quiet band, or
    // one module row (a module column under a quarter turn).
    std::int64_t BandEnd(std::int64_t y) const;

    // Row y (0 = top) of the drawn picture, RowBytes() bytes, into out.
    void Paint(std::int64_t y, unsigned char* out) const;

private:
    // `count` pixels from `position` on, mirrored when `reversed`.
    void Fill(unsigned char* row, std::int64_t position, std::int64_t count, bool dark,
              bool reversed) const;
    bool Module(int row, int column) const;

    const Picture& picture_;
    std::size_t channels_;
    Pixel dark_;
    Pixel light_;
};

}  // namespace pcd

#endif
