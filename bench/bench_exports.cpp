// The exports end to end, from the shared library: MakePDF417 (encode,
// 16-bit bitmap, free) and PrtPDF417 onto a memory device context at
// 600 x 600 dpi.
#include "alloc_counter.h"
#include "cases.h"
#include "exports_library.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

int TextLength(const Workload& w) { return static_cast<int>(w.bytes.size()); }
int EccWish(const Workload& w) { return w.level >= 0 ? w.level : 0; }

void MakeBitmapLoop(benchmark::State& state, const ExportTable& lib, const Case& c) {
    const Workload& w = c.workload;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        PcdBitmap bitmap = lib.makePDF417(w.bytes.data(), TextLength(w), 0, w.columns,
                                          EccWish(w), 0, 0, 0, 0, 0, 0, 0, 0);
        if (bitmap == nullptr) {
            state.SkipWithError("MakePDF417 returned null");
            break;
        }
        lib.freeBitmap(bitmap);
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

// The C interface's raster as zint's buffer is made: encoded, then RGB at
// 2 x 6 pixels a module with no quiet zone.
void RasterLoop(benchmark::State& state, const ExportTable& lib, const Case& c) {
    const Workload& w = c.workload;
    pcd_options options;
    lib.optionsInit(&options);
    options.columns = w.columns;
    options.level = w.level >= 0 ? w.level : PCD_LEVEL_AUTO;
    pcd_raster_options raster;
    lib.rasterOptionsInit(&raster);
    raster.quiet = 0;
    raster.rgb = 1;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        pcd_result* result = lib.encode(w.bytes.data(), w.bytes.size(), &options);
        if (result->status != PCD_OK) {
            state.SkipWithError(result->message);
            lib.resultFree(result);
            break;
        }
        pcd_raster* picture = lib.renderRaster(&result->symbols[0], &raster);
        benchmark::DoNotOptimize(picture->pixels);
        lib.rasterFree(picture);
        lib.resultFree(result);
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

// The symbol is drawn at (0, 0) on a DC of exactly its size; the corners
// are bars (start pattern left, stop pattern right), which shows that the
// module size is the one the DC was sized for.
bool DrewWholeSymbol(const ExportTable& lib, PcdDC dc, int width, int height) {
    PcdBitmap bitmap = lib.getDCBitmap(dc);
    return lib.getPixel(bitmap, 0, 0) == PCD_PIXEL_BLACK &&
           lib.getPixel(bitmap, width - 1, height - 1) == PCD_PIXEL_BLACK &&
           lib.getPixel(bitmap, width - kPrintModuleWidth - 1, height - 1) == PCD_PIXEL_WHITE;
}

void PrintLoop(benchmark::State& state, const ExportTable& lib, const Case& c) {
    const Workload& w = c.workload;
    const int width = kPrintModuleWidth * c.shape.moduleColumns;
    const int height = kPrintModuleHeight * c.shape.rows;
    PcdDC dc = lib.createMemoryDC(width, height);
    if (dc == nullptr) {
        state.SkipWithError("PcdCreateMemoryDC failed");
        return;
    }
    auto print = [&] {
        lib.prtPDF417(dc, 0, 0, "", w.bytes.data(), TextLength(w), 0, w.columns, EccWish(w), 0,
                      0, 0, 0, 600, 600, 0, 0);
    };
    print();
    if (!DrewWholeSymbol(lib, dc, width, height)) {
        state.SkipWithError("PrtPDF417 did not draw the symbol at 5 x 16 modules");
        lib.deleteMemoryDC(dc);
        return;
    }
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) print();
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["modules"] = static_cast<double>(c.shape.moduleColumns) * c.shape.rows;
    lib.deleteMemoryDC(dc);
}

}  // namespace

void RegisterExportBenchmarks(const ExportTable& library, const std::vector<Case>& named) {
    for (const Case& c : named) {
        benchmark::RegisterBenchmark(
            ("bitmap/ours/" + c.workload.id).c_str(),
            [library, c](benchmark::State& s) { MakeBitmapLoop(s, library, c); });
        benchmark::RegisterBenchmark(
            ("raster/ours/" + c.workload.id).c_str(),
            [library, c](benchmark::State& s) { RasterLoop(s, library, c); });
        benchmark::RegisterBenchmark(
            ("print/ours/" + c.workload.id).c_str(),
            [library, c](benchmark::State& s) { PrintLoop(s, library, c); });
    }
}
