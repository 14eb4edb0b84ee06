#include "matrix_bitmap.h"

#include <cstddef>
#include <cstring>

#include "matrix_runs.h"
#include "pixel_engine.h"

namespace pcdrender {

namespace {

namespace px = pcdgdi::pixels;

// One image row of a matrix row, module by module: a module is one or two
// stores of the colour its bit picks, with no branch on the bit (modules
// change colour every two or three, which no branch predicts). kWidth, when
// not 0, is the module width known to the compiler.
template <int kWidth>
void ModulesOfRow(unsigned char* line, const unsigned char* row, int columns, int moduleWidth,
                  const std::uint64_t* quads) {
    const int width = kWidth != 0 ? kWidth : moduleWidth;
    for (int column = 0; column < columns; ++column) {
        const unsigned dark = row[column >> 3] >> (7 - (column & 7)) & 1u;
        px::FillRows(line + 2 * std::ptrdiff_t(column) * width, width, 1, quads[dark], 0);
    }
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

}  // namespace

void WriteMatrixBitmap(const MatrixPicture& picture, void* bits) {
    const std::ptrdiff_t width = std::ptrdiff_t(picture.moduleColumns) * picture.moduleWidth;
    const std::ptrdiff_t stride = (width * 2 + 3) / 4 * 4;
    const std::ptrdiff_t height = std::ptrdiff_t(picture.rows) * picture.moduleHeight;
    const std::uint64_t quads[2] = {px::QuadOf(picture.space), px::QuadOf(picture.bar)};
    const int rowBytes = (picture.moduleColumns + 7) / 8;
    unsigned char* const first = static_cast<unsigned char*>(bits);
    const unsigned char* row = picture.matrix;
    for (int r = 0; r < picture.rows; ++r, row += rowBytes) {
        // Bottom-up: the top image row is the last in memory.
        unsigned char* const line =
            first + (height - 1 - std::ptrdiff_t(r) * picture.moduleHeight) * stride;
        // One image row, then copied into the module's other rows.
        const int columns = picture.moduleColumns, moduleWidth = picture.moduleWidth;
        switch (moduleWidth) {
            case 1: ModulesOfRow<1>(line, row, columns, moduleWidth, quads); break;
            case 2: ModulesOfRow<2>(line, row, columns, moduleWidth, quads); break;
            case 3: ModulesOfRow<3>(line, row, columns, moduleWidth, quads); break;
            case 5: ModulesOfRow<5>(line, row, columns, moduleWidth, quads); break;
            default:
                if (moduleWidth <= 8)
                    ModulesOfRow<0>(line, row, columns, moduleWidth, quads);
                else
                    RunsOfRow(line, row, columns, moduleWidth, quads);
        }
        if (stride > 2 * width) std::memset(line + 2 * width, 0, std::size_t(stride - 2 * width));
        unsigned char* copy = line;
        for (int y = 1; y < picture.moduleHeight; ++y) {
            copy -= stride;
            std::memcpy(copy, line, std::size_t(stride));
        }
    }
}

}  // namespace pcdrender
