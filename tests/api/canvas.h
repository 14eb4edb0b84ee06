// A memory device context over a 16-bit bitmap for drawing tests, with the
// pixels read back top row first.
#ifndef PELLICORDE_TESTS_API_CANVAS_H
#define PELLICORDE_TESTS_API_CANVAS_H

#include <pellicorde/pellicorde.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace pellicorde_test {

class Canvas {
public:
    Canvas(int width, int height) : dc_(PcdCreateMemoryDC(width, height)) {}
    ~Canvas() { PcdDeleteMemoryDC(dc_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return dc_ != nullptr; }
    PcdDC dc() const { return dc_; }
    PcdBitmap bitmap() const { return PcdGetDCBitmap(dc_); }
    int width() const { return info().width; }
    int height() const { return info().height; }

    std::uint16_t At(int x, int y) const { return std::uint16_t(PcdGetPixel(bitmap(), x, y)); }

    // Every pixel set to value(x, y), so that untouched pixels can be told apart.
    void Fill(const std::function<std::uint16_t(int, int)>& value) {
        const PcdBitmapInfo i = info();
        auto* base = static_cast<unsigned char*>(i.pixels);
        for (int y = 0; y < i.height; ++y) {
            unsigned char* row = base + (i.bottomUp ? i.height - 1 - y : y) * i.bytesPerRow;
            for (int x = 0; x < i.width; ++x) {
                const std::uint16_t v = value(x, y);
                row[2 * x] = std::uint8_t(v);
                row[2 * x + 1] = std::uint8_t(v >> 8);
            }
        }
    }

    // Pixels, top row first.
    std::vector<std::uint16_t> Pixels() const {
        std::vector<std::uint16_t> out;
        const PcdBitmapInfo i = info();
        for (int y = 0; y < i.height; ++y) {
            for (int x = 0; x < i.width; ++x) out.push_back(At(x, y));
        }
        return out;
    }

private:
    PcdBitmapInfo info() const {
        PcdBitmapInfo i = {};
        PcdGetBitmapInfo(bitmap(), &i);
        return i;
    }
    PcdDC dc_;
};

// A pattern no drawing of black and white produces.
inline std::uint16_t Backdrop(int x, int y) {
    return std::uint16_t((x * 37 + y * 101 + 0x1234) % 0x7FFE + 1) & 0x7FFF;
}

}  // namespace pellicorde_test

#endif
