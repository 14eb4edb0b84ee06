// The DLL's bitmaps are written from the module matrix; they must equal,
// byte for byte, the bitmaps that GDI draws module by module: once by this
// test's own pens, brushes and rectangles, once by the DLL's PrtPDF417 on a
// DIB section of the same size (its per-module GDI path), in copy-pen mode.
// Where a module is 1 pixel wide or high, Wine's GDI leaves some of those
// rectangles out: there the DLL's bitmap is checked against the matrix, the
// pixels such rectangles cover by definition.
#include "check.h"
#include "dll.h"
#include "surface.h"

#include <cstring>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// A new 16-bit bottom-up DIB section of width x height in a memory DC, its
// bytes as CreateDIBSection leaves them.
class FreshDib {
public:
    FreshDib(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 16;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        kept_ = SelectObject(dc_, bitmap_);
    }
    ~FreshDib() {
        SelectObject(dc_, kept_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    FreshDib(const FreshDib&) = delete;
    FreshDib& operator=(const FreshDib&) = delete;

    bool ok() const { return bits_ != nullptr; }
    HDC dc() const { return dc_; }
    std::vector<BYTE> Bytes() const {
        GdiFlush();
        const BYTE* p = static_cast<const BYTE*>(bits_);
        return std::vector<BYTE>(p, p + std::size_t((width_ * 2 + 3) / 4 * 4) * height_);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ kept_ = nullptr;
    void* bits_ = nullptr;
};

std::vector<BYTE> BitmapBytes(HBITMAP bitmap) {
    DIBSECTION ds;
    GdiFlush();
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof ds, &ds) != int(sizeof ds)) return {};
    const BYTE* p = static_cast<const BYTE*>(ds.dsBm.bmBits);
    return std::vector<BYTE>(p, p + std::size_t(ds.dsBm.bmWidthBytes) * ds.dsBm.bmHeight);
}

// The symbol painted module by module with GDI: a pen and a brush of the
// module's colour, selected, Rectangle, selected back, deleted.
void PaintWithGdi(HDC dc, const ModuleMatrix& m, int moduleWidth, int moduleHeight) {
    for (int r = 0; r < m.rows; ++r) {
        for (int c = 0; c < m.columns; ++c) {
            const COLORREF colour = m.Dark(r, c) ? RGB(0, 0, 0) : RGB(255, 255, 255);
            HPEN pen = CreatePen(PS_SOLID, 1, colour);
            HBRUSH brush = CreateSolidBrush(colour);
            HGDIOBJ keptPen = SelectObject(dc, pen);
            HGDIOBJ keptBrush = SelectObject(dc, brush);
            Rectangle(dc, c * moduleWidth, r * moduleHeight, (c + 1) * moduleWidth,
                      (r + 1) * moduleHeight);
            SelectObject(dc, keptPen);
            SelectObject(dc, keptBrush);
            DeleteObject(pen);
            DeleteObject(brush);
        }
    }
}

struct Input {
    const char* name;
    std::string text;
    int rows, columns, eccLevel;
};

}  // namespace

WIN_TEST(SurfaceBitmapsEqualPerModuleGdiByteForByte) {
    const std::vector<Input> inputs = {
        {"sample", "PDF417", 0, 0, 0},
        {"three columns", "Three columns exactly", 0, 3, 0},
        {"two columns, level 4", "0123456789012345678901234567890", 0, 2, 4},
        {"rows asked", std::string(120, 'x') + "\x81\x82", 20, 0, 0},
        {"bytes", std::string("\x00\xFF\x10 bytes \x7F", 11), 0, 0, 0},
    };
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {2, 6}, {5, 16}, {7, 3}};
    const std::string file = ScratchPath("surface-sizes.ini");
    std::string contents;
    for (const auto& s : sizes)
        contents += Format("[dpi%d_%d]\r\nxpixel=%d\r\nypixel=%d\r\n", s.width, s.height, s.width,
                           s.height);
    WriteFileContents(file, contents);

    for (const Input& in : inputs) {
        const ModuleMatrix m = EncodeLikeExports(in.text.data(), int(in.text.size()), in.rows,
                                                 in.columns, in.eccLevel);
        CHECK(m.ok);
        if (!m.ok) continue;
        for (const auto& s : sizes) {
            Trace row(Format("%s at %dx%d", in.name, s.width, s.height));
            const Request request{in.text.data(), int(in.text.size()), in.rows, in.columns,
                                  in.eccLevel, s.width, s.height};
            FreshDib ours(m.columns * s.width, m.rows * s.height);
            FreshDib printed(m.columns * s.width, m.rows * s.height);
            CHECK(ours.ok() && printed.ok());
            if (!ours.ok() || !printed.ok()) continue;
            PaintWithGdi(ours.dc(), m, s.width, s.height);
            CallPrt(printed.dc(), 0, 0, file.c_str(), request);
            const std::vector<BYTE> want = ours.Bytes();
            CHECK(printed.Bytes() == want);

            HBITMAP ex = CallMakeEx(file.c_str(), request);
            if (s.width > 1 && s.height > 1) {
                CHECK(BitmapBytes(ex) == want);
            } else {
                PixelView view;
                CHECK_NO_MISMATCH(DescribeDib(ex, m.columns * s.width, m.rows * s.height, &view));
                if (view.bits != nullptr)
                    CHECK_NO_MISMATCH(CompareSymbol(view, m, 0, 0, s.width, s.height));
            }
            if (ex != nullptr) DeleteObject(ex);
            if (s.width == 2 && s.height == 6) {
                HBITMAP plain = CallMake(request);
                CHECK(BitmapBytes(plain) == want);
                if (plain != nullptr) DeleteObject(plain);
            }
        }
    }
    RemoveFile(file);
}
