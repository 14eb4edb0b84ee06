// The drawn picture's pixels, one row at a time, straight from the module
// matrix and already turned: the one drawing routine behind the raster and
// the PNG writer, so that a streamed PNG needs no whole-picture buffer.
#ifndef PELLICORDE_EXTENSIONS_PICTURE_ROWS_H
#define PELLICORDE_EXTENSIONS_PICTURE_ROWS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture.h"

namespace pcd {

// A colour as the raster stores it: 3 bytes R, G, B, or 1 byte of grey, the
// luma (299 R + 587 G + 114 B + 500) / 1000.
struct Pixel {
    unsigned char bytes[3];
};
Pixel PixelOf(std::uint32_t colour, int channels);

// `count` pixels of one colour from `at` on.
void FillPixels(unsigned char* at, std::size_t count, const Pixel& pixel, std::size_t channels);

// Copies the first row_bytes bytes from `first` on over the next rows - 1
// rows, `first` being the first of `rows` consecutive rows.
void CopyRowDown(unsigned char* first, std::size_t rowBytes, std::size_t rows);

class PictureRows {
public:
    // channels: 1 (grey) or 3 (RGB). The picture must outlive this object,
    // which one thread uses at a time.
    PictureRows(const Picture& picture, int channels);

    std::int64_t Width() const { return picture_.OutWidth(); }
    std::int64_t Height() const { return picture_.OutHeight(); }
    std::size_t RowBytes() const { return static_cast<std::size_t>(Width()) * channels_; }

    // Rows y to BandEnd(y) - 1 all have the pixels of row y: a quiet band, or
    // one module row (a module column under a quarter turn).
    std::int64_t BandEnd(std::int64_t y) const;

    // Row y (0 = top) of the drawn picture, RowBytes() bytes, into out.
    void Paint(std::int64_t y, unsigned char* out);

    // Rows y to BandEnd(y) - 1, one after the other from `first` on, RowBytes()
    // apart; returns BandEnd(y).
    std::int64_t PaintBand(std::int64_t y, unsigned char* first);

private:
    // The pixels of `count` modules, bits packed from the high bit on, each
    // unitBytes_ wide, at out, which has `room` bytes (at least the count's).
    void PaintModules(const unsigned char* bits, int count, unsigned char* out, std::size_t room) const;

    const Picture& picture_;
    std::size_t channels_;
    Pixel dark_;
    Pixel light_;
    std::size_t unitBytes_;   // one module along a drawn row
    std::size_t groupBytes_;  // four modules
    std::size_t entryBytes_;  // groupBytes_ rounded up to whole 8-byte words
    // Groups wider than this are not worth a table: their modules fill quickly.
    static constexpr std::size_t kMaxGroupBytes = 256;
    // One grey pixel a module: bytes of the matrix spread over eight pixels.
    bool spread_;
    // The pixels of each of the 16 groups of four modules, entryBytes_ apart,
    // when groupBytes_ is at most kMaxGroupBytes (and the modules are not spread).
    bool grouped_;
    unsigned char groups_[16 * kMaxGroupBytes];
    std::vector<unsigned char> turned_;  // a row's modules reversed, or a module column
};

}  // namespace pcd

#endif
