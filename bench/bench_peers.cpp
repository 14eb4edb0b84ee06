// zint and zxing-cpp on the same inputs, at our level and (zint) our columns.
#include "alloc_counter.h"
#include "cases.h"
#include "peers.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times two other encoders on the cases' text, each loop building its peer first, then encoding
// until the benchmark ends or an encoding fails. The allocation count is read just before the loop
// and handed to a shared helper afterwards, so set-up is left out. Symbol settings come from the
// measured shape of our own symbol, not from the workload's wishes, which may leave them open.
void CountAllocations(benchmark::State& state, std::uint64_t before) {
    // kAvgIterations divides the total by the iterations: 300 allocations in 100 rounds show as 3.
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void ZintEncode(benchmark::State& state, const Case& c) {
    ZintPeer peer(c.shape.level, c.shape.columns);
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        if (!peer.Encode(c.workload.bytes)) {
            state.SkipWithError(("zint: " + peer.LastError()).c_str());
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(peer.symbol());
    }
    CountAllocations(state, before);
}

void ZintRaster(benchmark::State& state, const Case& c) {
    ZintPeer peer(c.shape.level, c.shape.columns);
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        if (!peer.EncodeAndBuffer(c.workload.bytes)) {
            state.SkipWithError(("zint: " + peer.LastError()).c_str());
            break;
        }
        benchmark::DoNotOptimize(peer.symbol());
    }
    CountAllocations(state, before);
}

void ZxingEncode(benchmark::State& state, const Case& c) {
    const ZxingPeer peer(c.shape.level);
    // Widened once, ahead of the count, so the conversion is neither timed nor counted.
    const std::wstring text = ZxingPeer::Widen(c.workload.bytes);
    std::string error;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        // A new matrix each round, so its storage is part of the measured cost.
        ZXing::BitMatrix matrix;
        if (!peer.Encode(text, &matrix, &error)) {
            state.SkipWithError(("zxing: " + error).c_str());
            break;
        }
        benchmark::DoNotOptimize(matrix);
    }
    CountAllocations(state, before);
}

}  // namespace

void RegisterPeerBenchmarks(const std::vector<Case>& named) {
    for (const Case& c : named) {
        const std::string& id = c.workload.id;
        // The lambda holds its own copy of the case, because it runs after this function has
        // returned.
        benchmark::RegisterBenchmark(("encode/zint/" + id).c_str(),
                                     [c](benchmark::State& s) { ZintEncode(s, c); });
        benchmark::RegisterBenchmark(("encode/zxing/" + id).c_str(),
                                     [c](benchmark::State& s) { ZxingEncode(s, c); });
        benchmark::RegisterBenchmark(("bitmap/zint/" + id).c_str(),
                                     [c](benchmark::State& s) { ZintRaster(s, c); });
    }
}
