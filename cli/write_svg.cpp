#include <cinttypes>

#include "writers.h"

namespace {

// Appends one rectangle per run of dark modules in a band of the picture.
void WriteBand(const Pdf417Symbol& symbol, const DrawStyle& style, int row, std::int64_t top,
               std::int64_t height, std::FILE* stream) {
    int first = -style.quiet;
    int end = symbol.moduleColumns + style.quiet;
    auto dark = [&](int column) {
        return row < 0 ? style.invert : IsDark(symbol, style, row, column);
    };
    for (int column = first; column < end;) {
        if (!dark(column)) {
            ++column;
            continue;
        }
        int runStart = column;
        while (column < end && dark(column)) ++column;
        std::int64_t x = static_cast<std::int64_t>(runStart - first) * style.moduleWidth;
        std::int64_t width = static_cast<std::int64_t>(column - runStart) * style.moduleWidth;
        std::fprintf(stream, "M%" PRId64 " %" PRId64 "h%" PRId64 "v%" PRId64 "h-%" PRId64 "z", x,
                     top, width, height, width);
    }
    std::fputc('\n', stream);
}

}  // namespace

void WriteSvg(const Pdf417Symbol& symbol, const DrawStyle& style, std::FILE* stream) {
    PictureSize size = PictureSizeOf(symbol, style);
    std::fprintf(stream,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%" PRId64
                 "\" height=\"%" PRId64 "\" viewBox=\"0 0 %" PRId64 " %" PRId64
                 "\" shape-rendering=\"crispEdges\">\n"
                 "<rect width=\"%" PRId64 "\" height=\"%" PRId64 "\" fill=\"#fff\"/>\n"
                 "<path fill=\"#000\" d=\"\n",
                 size.width, size.height, size.width, size.height, size.width, size.height);
    std::int64_t quiet = size.quietPixels;
    // Row -1 stands for a quiet band above or below the symbol.
    if (quiet > 0 && style.invert) WriteBand(symbol, style, -1, 0, quiet, stream);
    for (int row = 0; row < symbol.rowCount; ++row)
        WriteBand(symbol, style, row, quiet + static_cast<std::int64_t>(row) * style.moduleHeight,
                  style.moduleHeight, stream);
    if (quiet > 0 && style.invert) WriteBand(symbol, style, -1, size.height - quiet, quiet, stream);
    std::fputs("\"/>\n</svg>\n", stream);
}
