// Checks of drawn symbols against the encoder's matrix.
#ifndef PELLICORDE_TESTS_API_BITMAP_CHECKS_H
#define PELLICORDE_TESTS_API_BITMAP_CHECKS_H

#include <gtest/gtest.h>
#include <pellicorde/pellicorde.h>

#include <cstdint>
#include <functional>

#include "reference_symbol.h"

namespace pellicorde_test {

// The pixel a drawing should leave at (x, y): the module's colour inside the
// symbol placed at (left, top), else outside(x, y).
inline std::function<std::uint16_t(int, int)> SymbolPixels(
    const ReferenceSymbol& symbol, int left, int top, int moduleWidth, int moduleHeight,
    std::function<std::uint16_t(int, int)> outside) {
    return [=](int x, int y) -> std::uint16_t {
        const int dx = x - left;
        const int dy = y - top;
        if (dx < 0 || dy < 0 || dx >= symbol.moduleColumns * moduleWidth ||
            dy >= symbol.rows * moduleHeight) {
            return outside(x, y);
        }
        return symbol.Dark(dy / moduleHeight, dx / moduleWidth) ? PCD_PIXEL_BLACK
                                                                 : PCD_PIXEL_WHITE;
    };
}

// Every pixel of bitmap equals expected(x, y); reports the first few that do not.
inline ::testing::AssertionResult PixelsAre(PcdBitmap bitmap,
                                            const std::function<std::uint16_t(int, int)>& expected) {
    PcdBitmapInfo info = {};
    if (!PcdGetBitmapInfo(bitmap, &info)) return ::testing::AssertionFailure() << "no bitmap";
    int wrong = 0;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int y = 0; y < info.height; ++y) {
        for (int x = 0; x < info.width; ++x) {
            const int actual = PcdGetPixel(bitmap, x, y);
            const int want = expected(x, y);
            if (actual != want) {
                if (wrong == 0) result = ::testing::AssertionFailure();
                if (++wrong <= 5) {
                    result << "pixel (" << x << ", " << y << ") is " << actual << ", expected "
                           << want << "; ";
                }
            }
        }
    }
    if (wrong > 0) result << wrong << " pixels differ";
    return result;
}

}  // namespace pellicorde_test

#endif
