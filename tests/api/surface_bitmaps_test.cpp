// The exports draw on the raster surface; these tests hold them to the
// bitmaps the painter's per-module device calls make: MakePDF417 and
// MakePDF417Ex byte for byte against a DIB section painted through the device
// layer with PaintModule, and PrtPDF417 on memory DCs in several mix modes.
#include <gtest/gtest.h>
#include <pellicorde/pellicorde.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "painter.h"
#include "test_files.h"

namespace {

using namespace pellicorde_test;
namespace gdi = pcdgdi;

struct Input {
    const char* name;
    std::string text;
    int rows, columns, eccLevel;
};

const std::vector<Input>& Inputs() {
    static const std::vector<Input> inputs = {
        {"sample", "PDF417", 0, 0, 0},
        {"three columns, no padding bits", "Three columns exactly", 0, 3, 0},
        {"two columns, one padding bit", "0123456789012345678901234567890", 0, 2, 4},
        {"rows asked", std::string(120, 'x') + "\x81\x82", 20, 0, 0},
        {"thirty columns", std::string(700, '7'), 0, 30, 5},
        {"bytes", std::string("\x00\xFF\x10 bytes \x7F", 11), 0, 0, 0},
    };
    return inputs;
}

struct ModuleSize {
    int width, height;
};
// Every width the bitmap writer has a case for, and one past them.
constexpr ModuleSize kSizes[] = {{1, 1}, {2, 6}, {3, 10}, {4, 1}, {5, 16},
                                 {6, 2}, {7, 3},  {8, 2},  {11, 3}};

// The painter's own encoding of an input, as the exports fill the record.
bool Encode(CPdf417Painter& painter, const Input& in) {
    InitSymbol(&painter.symbol);
    painter.symbol.text = in.text.data();
    painter.symbol.textLength = int(in.text.size());
    if (in.columns != 0) {
        painter.symbol.columnCount = in.columns;
        painter.symbol.options |= SYM_COLUMNS_SET;
    } else if (in.rows != 0) {
        painter.symbol.rowCount = in.rows;
        painter.symbol.options |= SYM_ROWS_SET;
    }
    if (in.eccLevel != 0) {
        painter.symbol.eccLevel = in.eccLevel;
        painter.symbol.options |= SYM_LEVEL_SET;
    }
    EncodeSymbol(&painter.symbol);  // the caller captures the trace
    return painter.symbol.status == SYM_OK;
}

// Every module through the device layer: PaintModule, one pen, one brush,
// four selections, the mix mode and a rectangle each.
void PaintThroughDevice(CPdf417Painter& painter, gdi::CDC* dc) {
    const int columns = painter.symbol.moduleColumns;
    const int rowBits = (columns + 7) / 8 * 8;
    for (int r = 0; r < painter.symbol.rowCount; ++r) {
        for (int c = 0; c < columns; ++c) {
            const gdi::COLORREF colour =
                painter.IsModuleDark(r * rowBits + c) ? painter.barColor : painter.spaceColor;
            painter.PaintModule(dc, painter.originX + c * painter.moduleWidth,
                                painter.originY + r * painter.moduleHeight, colour);
        }
    }
}

// A memory DC of the device layer over a new 16-bit DIB section; bytes
// start as CreateDIBSection leaves them, or as `fill` says.
class DeviceTarget {
public:
    DeviceTarget(int width, int height) {
        dc_ = gdi::CreateCompatibleDC(nullptr);
        gdi::BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 16;
        bitmap_ = gdi::CreateDIBSection(nullptr, &info, gdi::DIB_RGB_COLORS, &bits_, nullptr, 0);
        kept_ = gdi::SelectObject(dc_, bitmap_);
        bytes_ = std::size_t((width * 2 + 3) / 4 * 4) * std::size_t(height);
        cdc_.Attach(dc_);
    }
    ~DeviceTarget() {
        cdc_.Detach();
        gdi::SelectObject(dc_, kept_);
        gdi::DeleteDC(dc_);
        gdi::DeleteObject(bitmap_);
    }
    DeviceTarget(const DeviceTarget&) = delete;
    DeviceTarget& operator=(const DeviceTarget&) = delete;

    bool ok() const { return bits_ != nullptr; }
    gdi::CDC* cdc() { return &cdc_; }
    PcdDC dc() const { return reinterpret_cast<PcdDC>(dc_); }
    void Fill(std::uint8_t seed) {
        auto* p = static_cast<unsigned char*>(bits_);
        for (std::size_t i = 0; i < bytes_; ++i) p[i] = std::uint8_t(i * 37 + seed + (i >> 9));
    }
    std::vector<unsigned char> Bytes() const {
        const auto* p = static_cast<const unsigned char*>(bits_);
        return std::vector<unsigned char>(p, p + bytes_);
    }

private:
    gdi::HDC dc_ = nullptr;
    gdi::HBITMAP bitmap_ = nullptr;
    gdi::HGDIOBJ kept_ = nullptr;
    void* bits_ = nullptr;
    std::size_t bytes_ = 0;
    gdi::CDC cdc_;
};

std::vector<unsigned char> BitmapBytes(PcdBitmap bitmap) {
    PcdBitmapInfo info{};
    if (!PcdGetBitmapInfo(bitmap, &info)) return {};
    const auto* p = static_cast<const unsigned char*>(info.pixels);
    return std::vector<unsigned char>(p, p + std::size_t(info.bytesPerRow) * info.height);
}

// The bytes of the bitmap the device layer paints for the input at the
// module size, from zeroed pixels like a new DIB section's.
std::vector<unsigned char> DeviceBitmapBytes(const Input& in, ModuleSize size) {
    CPdf417Painter painter;
    if (!Encode(painter, in)) return {};
    painter.moduleWidth = size.width;
    painter.moduleHeight = size.height;
    DeviceTarget target(size.width * painter.symbol.moduleColumns,
                        size.height * painter.symbol.rowCount);
    std::vector<unsigned char> bytes;
    if (target.ok()) {
        PaintThroughDevice(painter, target.cdc());
        bytes = target.Bytes();
    }
    FreeSymbolMatrix(&painter.symbol);
    return bytes;
}

int Length(const Input& in) { return int(in.text.size()); }

TEST(SurfaceBitmaps, BothExportsEqualTheDeviceLayerByteForByte) {
    const fs::path dir = ScratchDir();
    const fs::path file = dir / "sizes.ini";
    std::string contents;
    for (const ModuleSize s : kSizes) {
        contents += "[dpi" + std::to_string(s.width) + "_" + std::to_string(s.height) +
                    "]\nxpixel=" + std::to_string(s.width) + "\nypixel=" +
                    std::to_string(s.height) + "\n";
    }
    WriteFile(file, contents);
    testing::internal::CaptureStdout();
    for (const Input& in : Inputs()) {
        for (const ModuleSize s : kSizes) {
            SCOPED_TRACE(std::string(in.name) + " at " + std::to_string(s.width) + "x" +
                         std::to_string(s.height));
            const std::vector<unsigned char> want = DeviceBitmapBytes(in, s);
            ASSERT_FALSE(want.empty());
            PcdBitmap ex = MakePDF417Ex(file.c_str(), in.text.data(), Length(in), in.rows,
                                        in.columns, in.eccLevel, 0, 0, 0, 0, s.width, s.height,
                                        0, 0);
            ASSERT_NE(ex, nullptr);
            EXPECT_TRUE(BitmapBytes(ex) == want) << "MakePDF417Ex";
            PcdFreeBitmap(ex);
            if (s.width == 2 && s.height == 6) {
                PcdBitmap plain = MakePDF417(in.text.data(), Length(in), in.rows, in.columns,
                                             in.eccLevel, 0, 0, 0, 0, 0, 0, 0, 0);
                ASSERT_NE(plain, nullptr);
                EXPECT_TRUE(BitmapBytes(plain) == want) << "MakePDF417";
                PcdFreeBitmap(plain);
            }
        }
    }
    testing::internal::GetCapturedStdout();
}

// PrtPDF417 on a memory DC with a 16-bit DIB section takes the surface in
// the DC's mix mode: the same pixels as the device layer, at offsets that
// clip on every side, and the DC's mode is left as found.
TEST(SurfaceBitmaps, PrintOnMemoryDcEqualsTheDeviceLayerInEveryMixMode) {
    const Input& in = Inputs()[1];
    const fs::path file = ScratchDir() / "print.ini";
    WriteFile(file, "[dpi300_300]\nxpixel=3\nypixel=7\n");
    const struct {
        int x, y;
    } offsets[] = {{5, 4}, {-11, -9}, {150, 60}, {0, 0}};
    testing::internal::CaptureStdout();
    for (int mode = gdi::R2_BLACK; mode <= gdi::R2_WHITE; ++mode) {
        for (const auto& at : offsets) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(at.x) + "," +
                         std::to_string(at.y));
            DeviceTarget printed(400, 130), reference(400, 130);
            ASSERT_TRUE(printed.ok() && reference.ok());
            printed.Fill(7);
            reference.Fill(7);
            gdi::SetROP2(reinterpret_cast<gdi::HDC>(printed.dc()), mode);
            gdi::SetROP2(reinterpret_cast<gdi::HDC>(reference.dc()), mode);

            PrtPDF417(printed.dc(), at.x, at.y, file.c_str(), in.text.data(), Length(in), in.rows,
                      in.columns, in.eccLevel, 0, 0, 0, 0, 300, 300, 0, 0);
            CPdf417Painter painter;
            ASSERT_TRUE(Encode(painter, in));
            painter.moduleWidth = 3;
            painter.moduleHeight = 7;
            painter.originX = at.x;
            painter.originY = at.y;
            PaintThroughDevice(painter, reference.cdc());
            FreeSymbolMatrix(&painter.symbol);

            EXPECT_TRUE(printed.Bytes() == reference.Bytes());
            EXPECT_EQ(PcdGetMixMode(printed.dc()), mode);
        }
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace
