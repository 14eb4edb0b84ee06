#include "matrix_bitmap.h"

#include <cstddef>
#include <cstring>

#include "matrix_runs.h"
#include "pixel_engine.h"

namespace pcdrender {

void WriteMatrixBitmap(const MatrixPicture& picture, void* bits) {
    namespace px = pcdgdi::pixels;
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
        // One image row from the runs, then copied into the module's other rows.
        unsigned dark = row[0] >> 7;
        for (int x = 0; x < picture.moduleColumns; dark ^= 1) {
            const int end = pcd::NextModule(row, picture.moduleColumns, x, dark ^ 1);
            px::FillRows(line + 2 * std::ptrdiff_t(x) * picture.moduleWidth,
                         (end - x) * picture.moduleWidth, 1, quads[dark], 0);
            x = end;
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
