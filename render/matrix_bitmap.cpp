#include "matrix_bitmap.h"

#include <cstddef>
#include <cstring>

#include "matrix_runs.h"
#include "pixel_engine.h"

namespace pcdrender {

namespace {

namespace px = pcdgdi::pixels;

// The pixels of four modules kWidth pixels wide for each nibble of the
// matrix (most significant bit leftmost): a byte of the matrix is then two
// copies of known size, with no branch on its bits.
template <int kWidth>
struct NibblePixels {
    static constexpr std::size_t kBytes = 8 * kWidth;
    unsigned char bytes[16][kBytes];

    NibblePixels(const std::uint64_t* quads) {
        for (int nibble = 0; nibble < 16; ++nibble) {
            for (int m = 0; m < 4; ++m) {
                px::FillRows(bytes[nibble] + 2 * kWidth * m, kWidth, 1,
                             quads[nibble >> (3 - m) & 1], 0);
            }
        }
    }
};

// One image row of a matrix row, a nibble of modules at a time; the last
// byte's modules past `columns` are not written.
template <int kWidth>
void NibblesOfRow(unsigned char* line, const unsigned char* row, int columns,
                  const NibblePixels<kWidth>& pixels) {
    constexpr std::size_t kNibble = NibblePixels<kWidth>::kBytes;
    const int whole = columns / 8;
    for (int i = 0; i < whole; ++i, line += 2 * kNibble) {
        const unsigned bits = row[i];
        std::memcpy(line, pixels.bytes[bits >> 4], kNibble);
        std::memcpy(line + kNibble, pixels.bytes[bits & 15], kNibble);
    }
    const int rest = columns % 8;
    if (rest == 0) return;
    const unsigned bits = row[whole];
    const std::size_t module = 2 * kWidth;
    std::memcpy(line, pixels.bytes[bits >> 4], module * std::size_t(rest < 4 ? rest : 4));
    if (rest > 4) std::memcpy(line + kNibble, pixels.bytes[bits & 15], module * std::size_t(rest - 4));
}

// The same row a run of equal modules at a time, for wide modules, where a
// run's fill outweighs the branch that ends it.
void RunsOfRow(unsigned char* line, const unsigned char* row, int columns, int moduleWidth,
               const std::uint64_t* quads) {
    unsigned dark = row[0] >> 7;
    for (int x = 0; x < columns; dark ^= 1) {
        const int end = pcd::NextModule(row, columns, x, dark ^ 1);
        px::FillRows(line + 2 * std::ptrdiff_t(x) * moduleWidth, (end - x) * moduleWidth, 1,
                     quads[dark], 0);
        x = end;
    }
}

// Every matrix row: its pixels written once into the module's lowest image
// row in memory (the bitmap is bottom-up), with the row's padding, then
// repeated into the module's other rows.
template <class WriteRow>
void WriteRows(const MatrixPicture& picture, void* bits, WriteRow writeRow) {
    const std::ptrdiff_t width = std::ptrdiff_t(picture.moduleColumns) * picture.moduleWidth;
    const std::ptrdiff_t stride = (width * 2 + 3) / 4 * 4;
    const int rowBytes = (picture.moduleColumns + 7) / 8;
    unsigned char* base = static_cast<unsigned char*>(bits) +
                          std::ptrdiff_t(picture.rows - 1) * picture.moduleHeight * stride;
    const unsigned char* row = picture.matrix;
    for (int r = 0; r < picture.rows; ++r, row += rowBytes, base -= picture.moduleHeight * stride) {
        writeRow(base, row);
        if (stride > 2 * width) std::memset(base + 2 * width, 0, std::size_t(stride - 2 * width));
        px::RepeatRow(base, std::size_t(stride), picture.moduleHeight, stride);
    }
}

template <int kWidth>
void WriteNibbles(const MatrixPicture& picture, void* bits, const std::uint64_t* quads) {
    const NibblePixels<kWidth> pixels(quads);
    WriteRows(picture, bits, [&](unsigned char* line, const unsigned char* row) {
        NibblesOfRow<kWidth>(line, row, picture.moduleColumns, pixels);
    });
}

}  // namespace

void WriteMatrixBitmap(const MatrixPicture& picture, void* bits) {
    const std::uint64_t quads[2] = {px::QuadOf(picture.space), px::QuadOf(picture.bar)};
    switch (picture.moduleWidth) {
        case 1: WriteNibbles<1>(picture, bits, quads); break;
        case 2: WriteNibbles<2>(picture, bits, quads); break;
        case 3: WriteNibbles<3>(picture, bits, quads); break;
        case 4: WriteNibbles<4>(picture, bits, quads); break;
        case 5: WriteNibbles<5>(picture, bits, quads); break;
        case 6: WriteNibbles<6>(picture, bits, quads); break;
        case 7: WriteNibbles<7>(picture, bits, quads); break;
        case 8: WriteNibbles<8>(picture, bits, quads); break;
        default:
            WriteRows(picture, bits, [&](unsigned char* line, const unsigned char* row) {
                RunsOfRow(line, row, picture.moduleColumns, picture.moduleWidth, quads);
            });
    }
}

}  // namespace pcdrender
