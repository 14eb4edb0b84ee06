// Our encoder alone: EncodeSymbol from text to the finished module matrix.
#include "alloc_counter.h"
#include "cases.h"
#include "stages.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One record reused, as the painter reuses its embedded one: reset, encode,
// free. The allocation counter is read around each call so that the
// benchmark loop's own bookkeeping never counts.
void EncodeLoop(benchmark::State& state, const Workload& w) {
    Pdf417Symbol symbol;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = AllocationCount();
        InitSymbol(&symbol);
        ApplyWishes(&symbol, w);
        EncodeSymbol(&symbol);
        allocations += AllocationCount() - before;
        if (symbol.status != SYM_OK) {
            state.SkipWithError(("EncodeSymbol gives status " + std::to_string(symbol.status)).c_str());
            break;
        }
        benchmark::DoNotOptimize(symbol.matrix);
        FreeSymbolMatrix(&symbol);
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = static_cast<double>(w.bytes.size());
}

}  // namespace

void ApplyWishes(Pdf417Symbol* symbol, const Workload& workload) {
    symbol->text = workload.bytes.data();
    symbol->textLength = static_cast<std::int32_t>(workload.bytes.size());
    if (workload.columns > 0) {
        symbol->columnCount = workload.columns;
        symbol->options |= SYM_COLUMNS_SET;
    }
    if (workload.level >= 0) {
        symbol->eccLevel = workload.level;
        symbol->options |= SYM_LEVEL_SET;
    }
}

bool ProbeOurs(const Workload& workload, OurShape* shape, std::string* error) {
    Pdf417Symbol symbol;
    // The first trace line of the process makes stdio allocate its buffer;
    // that belongs to the process, not to the encoding, so count the second.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass > 0) FreeSymbolMatrix(&symbol);
        InitSymbol(&symbol);
        ApplyWishes(&symbol, workload);
        const std::uint64_t before = AllocationCount();
        EncodeSymbol(&symbol);
        shape->allocations = static_cast<long>(AllocationCount() - before);
    }
    if (symbol.status != SYM_OK) {
        *error = workload.id + ": EncodeSymbol gives status " + std::to_string(symbol.status);
        FreeSymbolMatrix(&symbol);
        return false;
    }
    shape->rows = symbol.rowCount;
    shape->columns = symbol.columnCount;
    shape->level = symbol.eccLevel;
    shape->moduleColumns = symbol.moduleColumns;
    FreeSymbolMatrix(&symbol);

    // The segmentation stage on its own: what the list costs in allocations.
    Pdf417Symbol input;
    InitSymbol(&input);
    ApplyWishes(&input, workload);
    CodewordCursor cursor{0, &input};
    SegmentList list;
    const std::uint64_t listBefore = AllocationCount();
    InitSegmentList(&list);
    SegmentInput(&cursor, &list);
    shape->listAllocations = static_cast<long>(AllocationCount() - listBefore);
    shape->segments = list.count;
    FreeSegmentList(&list);
    return true;
}

void RegisterEncoderBenchmarks(const std::vector<Case>& named, const std::vector<Case>& growth) {
    for (const Case& c : named) {
        benchmark::RegisterBenchmark(("encode/ours/" + c.workload.id).c_str(),
                                     [w = c.workload](benchmark::State& s) { EncodeLoop(s, w); });
    }
    for (const Case& c : growth) {
        benchmark::RegisterBenchmark(("growth/ours/" + c.workload.id).c_str(),
                                     [w = c.workload](benchmark::State& s) { EncodeLoop(s, w); });
    }
}
