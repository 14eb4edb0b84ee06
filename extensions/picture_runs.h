// The dark rectangles of a picture, for the vector writers: one per run of
// dark modules in each module row (a dark quiet zone joins the runs beside
// it) and the dark quiet bands, in drawn pixels after the rotation.
#ifndef PELLICORDE_EXTENSIONS_PICTURE_RUNS_H
#define PELLICORDE_EXTENSIONS_PICTURE_RUNS_H

#include <cstdint>

#include "matrix_runs.h"
#include "picture.h"

namespace pcd {

// A rectangle of the drawn picture, in pixels, y from the top.
struct PixelRect {
    std::int64_t x, y, width, height;
};

// Calls emit(rect) for each dark rectangle, a module row at a time from the
// top of the unrotated picture; `row_done()` after each band.
template <class Emit, class RowDone>
void ForEachDarkRectangle(const Picture& picture, Emit emit, RowDone rowDone) {
    const pcd_symbol& s = *picture.symbol;
    const std::int64_t moduleWidth = picture.style.moduleWidth;
    const std::int64_t moduleHeight = picture.style.moduleHeight;
    const std::int64_t quiet = picture.quietPixels;
    const std::int64_t width = picture.width, height = picture.height;
    const int rotation = picture.style.rotation;
    const auto turned = [&](std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
        switch (rotation) {
            case 90: emit(PixelRect{height - y - h, x, h, w}); break;
            case 180: emit(PixelRect{width - x - w, height - y - h, w, h}); break;
            case 270: emit(PixelRect{y, width - x - w, h, w}); break;
            default: emit(PixelRect{x, y, w, h}); break;
        }
    };
    const bool darkQuiet = picture.quietDark && quiet > 0;
    if (darkQuiet) {
        turned(0, 0, width, quiet);
        rowDone();
    }
    for (int row = 0; row < s.rows; ++row) {
        const std::int64_t top = quiet + row * moduleHeight;
        std::int64_t begin = 0, end = darkQuiet ? quiet : -1;  // end -1: no run yet
        const auto add = [&](std::int64_t from, std::int64_t to) {
            if (from == end) {
                end = to;
                return;
            }
            if (end >= 0) turned(begin, top, end - begin, moduleHeight);
            begin = from;
            end = to;
        };
        ForEachDarkRun(s.matrix + static_cast<std::size_t>(row) * s.row_bytes, s.module_columns,
                       [&](int from, int to) {
                           add(quiet + from * moduleWidth, quiet + to * moduleWidth);
                       });
        if (darkQuiet) add(width - quiet, width);
        if (end >= 0) turned(begin, top, end - begin, moduleHeight);
        rowDone();
    }
    if (darkQuiet) {
        turned(0, height - quiet, width, quiet);
        rowDone();
    }
}

}  // namespace pcd

#endif
