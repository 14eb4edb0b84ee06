/*
 * Picks the symbol shape and module width X that fill a box given in millimetres with the largest
 * modules. Shapes makes a trial encoding for each allowed column count and keeps the resulting
 * sizes. FitToBox turns the box into whole dots, finds the largest X that any shape allows, then
 * encodes again into the caller's object and fills in the style and the note. Comparisons are made
 * in whole dots; millimetres serve only for the box and the messages.
 */
#include "fit.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "exit_status.h"

namespace {

struct Shape {
    int columns;  // data columns, as the wish that made it
    int moduleColumns;
    int rows;
};

// Given rows are kept unless given columns win over them.
bool KeepsRows(const Options& options) {
    // With --rows 20 alone the rows are kept. With --columns 5 as well they are dropped, unless
    // exactShape asks for both.
    return options.rows != 0 && (options.columns == 0 || options.exactShape);
}

// The shapes to try: each column count the options allow, as the encoder
// shapes it (rows from the data, or the given rows when the shape holds
// them).
bool Shapes(const std::string& bytes, const Options& options, std::vector<Shape>* shapes,
            int* status, std::string* error) {
    const int first = options.columns != 0 ? options.columns : PCD_MIN_COLUMNS;
    const int last = options.columns != 0 ? options.columns : PCD_MAX_COLUMNS;
    for (int columns = first; columns <= last; ++columns) {
        // A copy, so that the trial's columns and exactShape do not reach the caller's options.
        Options wish = options;
        wish.columns = columns;
        wish.exactShape = KeepsRows(options);
        Encoding trial;
        int failed = 0;
        std::string message;
        if (!trial.Encode(bytes, wish, &failed, &message)) {
            // A column count that fails is passed over, as another may work. An error is returned
            // only if the last count fails with nothing found, and it is the message of that last
            // trial.
            if (shapes->empty() && columns == last) {
                *status = failed;
                *error = message;
                return false;
            }
            continue;
        }
        const pcd_symbol& s = trial.symbol();
        // The encoder may settle on another shape than the one asked for. Such a result is
        // dropped, because the final encoding repeats the wish and must give the shape that was
        // measured.
        if (s.columns != columns || (KeepsRows(options) && s.rows != options.rows)) continue;
        shapes->push_back(Shape{columns, s.module_columns, s.rows});
    }
    // Reached when the last trial succeeded but its shape was dropped above.
    if (shapes->empty()) {
        *status = kExitRejected;
        *error = "no shape with --rows " + std::to_string(options.rows) + " holds this input";
        return false;
    }
    return true;
}

// The picture of shape at X = xDots, in dots along the symbol's rows and
// columns (the raster's: quiet zone quiet x X on every side).
std::int64_t WidthDots(const Shape& shape, const Options& options, int xDots) {
    // With 154 module columns, a quiet zone of 2 and X = 3 this is (154 + 4) x 3 = 474 dots. The
    // sum is widened before the multiplication.
    return static_cast<std::int64_t>(shape.moduleColumns + 2 * options.quiet) * xDots;
}
std::int64_t HeightDots(const Shape& shape, const Options& options, int xDots) {
    // The quiet zone above and below is measured in X, not in row heights, so it is added apart
    // from the rows.
    return static_cast<std::int64_t>(shape.rows) * RowDots(options, xDots) +
           2 * static_cast<std::int64_t>(options.quiet) * xDots;
}

// Rounds up to a tenth, so that a box size given as needed is not too small: 19.77 becomes 19.8.
// The 1e-9 keeps rounding noise from lifting an exact tenth to the next one.
std::string Millimetres(double mm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::ceil(mm * 10 - 1e-9) / 10);
    return text;
}

std::string Fixed3(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

bool FitToBox(const std::string& bytes, const Options& options, Encoding* encoding,
              DrawStyle* style, std::string* note, int* status, std::string* error) {
    std::vector<Shape> shapes;
    if (!Shapes(bytes, options, &shapes, status, error)) return false;
    // The box along the symbol's rows and columns: a quarter turn swaps it.
    const bool turned = options.rotate % 180 != 0;
    const double alongRows = turned ? options.fitHeightMm : options.fitWidthMm;
    const double alongColumns = turned ? options.fitWidthMm : options.fitHeightMm;
    // Part of a dot cannot be used, so the side is rounded down: 50 mm at 203 dpi is 399.6, hence
    // 399 dots. The 1e-9 keeps a side that is a whole number of dots from losing one to rounding.
    const std::int64_t boxWidth =
        static_cast<std::int64_t>(std::floor(alongRows * options.xDpi / 25.4 + 1e-9));
    const std::int64_t boxHeight =
        static_cast<std::int64_t>(std::floor(alongColumns * options.yDpi / 25.4 + 1e-9));

    // The largest X of each shape, then of all; the fewest columns on a tie.
    const Shape* best = nullptr;
    int bestX = 0;
    for (const Shape& shape : shapes) {
        // Starts at the largest X the width allows and steps down until the height fits too: 399
        // dots over 158 modules starts at 2. Stopping at bestX means a later shape must be
        // strictly better, and as shapes are in order of columns, a tie stays with the fewest.
        for (int x = static_cast<int>(boxWidth / (shape.moduleColumns + 2 * options.quiet));
             x > bestX; --x) {
            if (HeightDots(shape, options, x) <= boxHeight) {
                // Points into shapes, which must not grow or move from here on.
                best = &shape;
                bestX = x;
                break;
            }
        }
    }
    if (best == nullptr) {
        // The smallest box side at one dot for the other side as given.
        std::int64_t width = -1, height = -1;
        // Each side is minimised only over shapes that meet the other side at X = 1. A value still
        // at -1 afterwards means that no shape does, and the message then says so instead of
        // giving a size.
        for (const Shape& shape : shapes) {
            const std::int64_t w = WidthDots(shape, options, 1), h = HeightDots(shape, options, 1);
            if (h <= boxHeight && (width < 0 || w < width)) width = w;
            if (w <= boxWidth && (height < 0 || h < height)) height = h;
        }
        const auto mm = [](std::int64_t dots, int dpi) { return Millimetres(dots * 25.4 / dpi); };
        // These words describe the picture as it is turned: after a quarter turn the symbol's row
        // direction is the height of the box.
        const char* across = turned ? "high" : "wide";
        const char* down = turned ? "wide" : "high";
        *status = kExitRejected;
        *error = "--fit " + options.fitText + ": no symbol of this input fits at one dot (" +
                 Fixed3(25.4 / options.xDpi) + " mm at " + std::to_string(options.xDpi) +
                 " dpi); ";
        *error += width < 0 ? std::string("none is low enough for its ") +
                                  Millimetres(turned ? options.fitWidthMm : options.fitHeightMm) +
                                  " mm " + (turned ? "width" : "height")
                            : std::string("at its ") + (turned ? Millimetres(options.fitWidthMm)
                                                               : Millimetres(options.fitHeightMm)) +
                                  " mm " + down + " it needs " + mm(width, options.xDpi) + " mm " +
                                  across;
        *error += height < 0 ? std::string(", and none is narrow enough for its ") +
                                   Millimetres(turned ? options.fitHeightMm : options.fitWidthMm) +
                                   " mm " + (turned ? "height" : "width")
                             : std::string(", at its ") +
                                   (turned ? Millimetres(options.fitHeightMm)
                                           : Millimetres(options.fitWidthMm)) +
                                   " mm " + across + " " + mm(height, options.yDpi) + " mm " + down;
        return false;
    }
    Options wish = options;
    wish.columns = best->columns;
    wish.exactShape = KeepsRows(options);
    // The trials kept only sizes, so the chosen shape is encoded once more, with the same wish as
    // its trial. The style and the note are set only after this succeeds.
    if (!encoding->Encode(bytes, wish, status, error)) return false;
    style->moduleWidth = bestX;
    // The same RowDots as in HeightDots, so the rows are drawn at the height that was tested
    // against the box.
    style->moduleHeight = RowDots(options, bestX);
    style->xDpi = options.xDpi;
    style->yDpi = options.yDpi;
    const double xMm = bestX * 25.4 / options.xDpi;
    // The size as drawn, to set beside the box.
    const double alongRowsMm = WidthDots(*best, options, bestX) * 25.4 / options.xDpi;
    // Both sizes include the quiet zone, as the fit did.
    const double alongColumnsMm = HeightDots(*best, options, bestX) * 25.4 / options.yDpi;
    char size[96];
    // Printed as width x height of the turned picture, so the numbers are in the order of the box
    // in --fit.
    std::snprintf(size, sizeof size, "%.2f x %.2f mm", turned ? alongColumnsMm : alongRowsMm,
                  turned ? alongRowsMm : alongColumnsMm);
    *note = "--fit " + options.fitText + ": " + std::to_string(best->columns) +
            (best->columns == 1 ? " column, " : " columns, ") +
            std::to_string(best->rows) + " rows, X = " + Fixed3(xMm) + " mm (" + std::to_string(bestX) +
            (bestX == 1 ? " dot" : " dots") + " at " + std::to_string(options.xDpi) +
            (options.yDpi != options.xDpi ? "x" + std::to_string(options.yDpi) : "") + " dpi), " +
            size;
    return true;
}
