// The painter's Draw alone on a memory DC holding a 16-bit DIB section (which
// on Linux it paints on the raster surface, in the DC's mix mode), against
// a memset of the bitmap it paints and against the same modules painted
// through the device layer, one PaintModule each.
#include "alloc_counter.h"
#include "cases.h"
#include "painter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// A memory DC with a 16-bit DIB section of width x height selected, and a
// CDC over it. Empty (dc() null) when any step fails.
class PaintTarget {
public:
    PaintTarget(int width, int height) {
        hdc_ = pcdgdi::CreateCompatibleDC(nullptr);
        if (hdc_ == nullptr) return;
        pcdgdi::BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(pcdgdi::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 16;
        info.bmiHeader.biCompression = pcdgdi::BI_RGB;
        bitmap_ = pcdgdi::CreateDIBSection(hdc_, &info, pcdgdi::DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (bitmap_ == nullptr) return;
        previous_ = pcdgdi::SelectObject(hdc_, bitmap_);
        cdc_.Attach(hdc_);
        bytes_ = static_cast<size_t>((width * 2 + 3) / 4 * 4) * static_cast<size_t>(height);
    }
    ~PaintTarget() {
        cdc_.Detach();
        if (bitmap_ != nullptr) {
            pcdgdi::SelectObject(hdc_, previous_);
            pcdgdi::DeleteObject(bitmap_);
        }
        if (hdc_ != nullptr) pcdgdi::DeleteDC(hdc_);
    }
    PaintTarget(const PaintTarget&) = delete;
    PaintTarget& operator=(const PaintTarget&) = delete;

    pcdgdi::CDC* dc() { return bitmap_ != nullptr ? &cdc_ : nullptr; }
    void* bits() const { return bits_; }
    size_t bytes() const { return bytes_; }

private:
    pcdgdi::HDC hdc_ = nullptr;
    pcdgdi::HBITMAP bitmap_ = nullptr;
    pcdgdi::HGDIOBJ previous_ = nullptr;
    pcdgdi::CDC cdc_;
    void* bits_ = nullptr;
    size_t bytes_ = 0;
};

int Width(const Case& c) { return kPrintModuleWidth * c.shape.moduleColumns; }
int Height(const Case& c) { return kPrintModuleHeight * c.shape.rows; }

// The case's symbol in the painter at the 600-dpi module size; false, with
// the benchmark marked skipped, when it does not encode.
bool EncodeForPrint(benchmark::State& state, const Case& c, CPdf417Painter* painter) {
    InitSymbol(&painter->symbol);
    ApplyWishes(&painter->symbol, c.workload);
    EncodeSymbol(&painter->symbol);
    if (painter->symbol.status != SYM_OK) {
        state.SkipWithError(
            ("EncodeSymbol gives status " + std::to_string(painter->symbol.status)).c_str());
        return false;
    }
    painter->moduleWidth = kPrintModuleWidth;
    painter->moduleHeight = kPrintModuleHeight;
    return true;
}

void DrawLoop(benchmark::State& state, const Case& c) {
    PaintTarget target(Width(c), Height(c));
    if (target.dc() == nullptr) {
        state.SkipWithError("cannot create the memory DC and its bitmap");
        return;
    }
    CPdf417Painter painter;
    if (!EncodeForPrint(state, c, &painter)) return;
    painter.dc = target.dc();
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        painter.Draw();
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["modules"] = static_cast<double>(c.shape.moduleColumns) * c.shape.rows;
    state.counters["bitmap_bytes"] = static_cast<double>(target.bytes());
    FreeSymbolMatrix(&painter.symbol);
}

// Every module through the device layer: pen, brush, four selections, the
// mix mode and a rectangle per module, as Draw did before the surface.
void DeviceLoop(benchmark::State& state, const Case& c) {
    PaintTarget target(Width(c), Height(c));
    if (target.dc() == nullptr) {
        state.SkipWithError("cannot create the memory DC and its bitmap");
        return;
    }
    CPdf417Painter painter;
    if (!EncodeForPrint(state, c, &painter)) return;
    const int columns = painter.symbol.moduleColumns;
    const int rowBits = (columns + 7) / 8 * 8;
    for (auto _ : state) {
        for (int r = 0; r < painter.symbol.rowCount; ++r) {
            for (int col = 0; col < columns; ++col) {
                painter.PaintModule(target.dc(), col * kPrintModuleWidth, r * kPrintModuleHeight,
                                    painter.IsModuleDark(r * rowBits + col) ? painter.barColor
                                                                            : painter.spaceColor);
            }
        }
        benchmark::ClobberMemory();
    }
    FreeSymbolMatrix(&painter.symbol);
}

void MemsetLoop(benchmark::State& state, const Case& c) {
    PaintTarget target(Width(c), Height(c));
    if (target.dc() == nullptr) {
        state.SkipWithError("cannot create the memory DC and its bitmap");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        std::memset(target.bits(), value, target.bytes());
        value ^= 0xFF;
        benchmark::ClobberMemory();
    }
    state.counters["bitmap_bytes"] = static_cast<double>(target.bytes());
}

}  // namespace

void RegisterPainterBenchmarks(const Case& target) {
    benchmark::RegisterBenchmark(("paint/ours/" + target.workload.id).c_str(),
                                 [target](benchmark::State& s) { DrawLoop(s, target); });
    benchmark::RegisterBenchmark(("paint/memset/" + target.workload.id).c_str(),
                                 [target](benchmark::State& s) { MemsetLoop(s, target); });
    benchmark::RegisterBenchmark(("paint/device/" + target.workload.id).c_str(),
                                 [target](benchmark::State& s) { DeviceLoop(s, target); });
}
