// pellicorde_bench_optimal: the fewest-codeword encoding against zint 2.16
// (built from its source here) and our default encoding, in one run:
//   1. data codewords on W1..W6 and the comparison inputs;
//   2. the longest prefix of W5-1200.bin that fits one symbol;
//   3. speed, the whole encode from bytes to module matrix, each encoder at
//      the level it chooses (W6 at level 5 and 10 columns for all);
//   4. growth, 270 against 2700 digits and 100 against 900 bytes of prose.
// Medians of repeated batches; figures only, the exit status is 0 unless an
// input file is missing.
//
// Usage: pellicorde_bench_optimal [--short]   (--short: 3 short repetitions)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <pellicorde/pcd.h>

#include "comparison_inputs.h"
#include "fewest_codewords.h"
#include "zint216_peer.h"
#include "median_timer.h"

namespace {

// Our whole encode as users call it: pcd_encode, trace off.
struct SymbolWishes {
    bool fewestCodewords;
    int level;    // -1: chosen
    int columns;  // 0: chosen
};

// Keeps its defaults, ok false and zeros, when the encoder returns no symbol.
struct BuiltMatrix {
    bool ok = false;
    int dataCodewords = 0, rows = 0, columns = 0, level = 0;
};

// The caller owns the result and must hand it to pcd_result_free, whatever its status.
pcd_result* EncodeOurs(const std::string& bytes, const SymbolWishes& w) {
    pcd_options o;
    pcd_options_init(&o);
    o.optimal = w.fewestCodewords ? 1 : 0;
    // Any negative level becomes the library's own marker for an automatic choice; 0 and up pass
    // through as they are.
    o.level = w.level < 0 ? PCD_LEVEL_AUTO : w.level;
    o.columns = w.columns;
    return pcd_encode(bytes.data(), bytes.size(), &o);
}

// Copies the figures out by value before the result is freed, since s refers into memory that r
// owns.
BuiltMatrix BuildSymbol(const std::string& bytes, const SymbolWishes& w) {
    pcd_result* r = EncodeOurs(bytes, w);
    BuiltMatrix m;
    if (r->status == PCD_OK) {
        const pcd_symbol& s = r->symbols[0];
        m = BuiltMatrix{true, s.data_codewords, s.rows, s.columns, s.level};
    }
    pcd_result_free(r);
    return m;
}

// One timed call: the encode and the release of its result.
int EncodeOnce(const std::string& bytes, const SymbolWishes& w) {
    pcd_result* r = EncodeOurs(bytes, w);
    // The row count gives the timed loops a value to store in g_sink; a failed encode yields 0 and
    // is not reported.
    const int rows = r->status == PCD_OK ? r->symbols[0].rows : 0;
    pcd_result_free(r);
    return rows;
}

struct Workload {
    std::string id;
    std::string bytes;
    int level;    // -1: chosen
    int columns;  // 0: chosen
};

// Binary mode keeps every byte as stored, with no newline translation. *out is left untouched when
// the file cannot be opened.
bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// For example "20 x 4 L2" for 20 rows, 4 columns and level 2.
std::string Shape(const BuiltMatrix& m) {
    if (!m.ok) return "does not fit";
    return std::to_string(m.rows) + " x " + std::to_string(m.columns) + " L" + std::to_string(m.level);
}

std::string Shape(const optimal_peer::ZintSymbol& s) {
    if (!s.ok) return "does not fit";
    return std::to_string(s.rows) + " x " + std::to_string(s.columns) + " L" + std::to_string(s.level);
}

// Stores to a volatile must be carried out, so the compiler cannot drop the value each timed call
// produces.
volatile int g_sink;  // keeps the timed results alive

}  // namespace

int main(int argc, char** argv) {
    // Nine batches of about 50 ms or more. MedianNs doubles its call count until a trial lasts a
    // quarter of that, 12.5 ms, then runs four times as many calls per batch. An odd number of
    // repetitions makes the median a measured value: index 4 of 9, or 1 of 3 with --short.
    Timing timing{9, 0.05};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) timing = Timing{3, 0.005};
    }

    std::vector<Workload> workloads;
    // The order matters further down: targets[] is matched to these entries by index, and the
    // growth inputs take their prose from entry 2, W3.
    for (const auto& w : std::vector<Workload>{{"W1", "", -1, 0}, {"W2", "", -1, 0},
                                               {"W3", "", -1, 0}, {"W4", "", -1, 0},
                                               {"W5", "", -1, 0}, {"W6", "", 5, 10}}) {
        Workload copy = w;
        const std::string path = std::string(PELLICORDE_BENCH_WORKLOADS) + "/" + w.id + ".bin";
        if (!ReadFile(path, &copy.bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        workloads.push_back(copy);
    }
    std::string w5long;
    if (!ReadFile(PELLICORDE_BENCH_W5_1200, &w5long)) {
        std::fprintf(stderr, "cannot read %s\n", PELLICORDE_BENCH_W5_1200);
        return 1;
    }

    // One zint object serves every comparison and every timing below.
    optimal_peer::Zint216 zint;
    std::printf("Fewest-codeword encoding (--optimal) against zint 2.16 and our default encoding\n");
    std::printf("(medians of %d repetitions)\n\n", timing.repetitions);

    // 1. Data codewords.
    std::printf("Data codewords, length descriptor included, pads excluded; symbol rows x columns, level\n");
    std::printf("%-28s %5s %8s %8s %10s %9s   %-14s %-14s\n", "input", "bytes", "optimal", "default",
                "zint 2.16", "opt-zint", "optimal", "zint 2.16");
    bool allWithin = true;
    auto row = [&](const std::string& name, const std::string& bytes, int level, int columns) {
        const BuiltMatrix opt = BuildSymbol(bytes, SymbolWishes{true, level, columns});
        // CountFewestCodewords is given only the bytes, not the level or the columns. The + 1 adds
        // the length descriptor, which zint's dataCodewords includes too, so that the difference
        // compares like with like.
        const int optCount = pcd::CountFewestCodewords(
                                 reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<std::int32_t>(bytes.size())) + 1;
        const BuiltMatrix def = BuildSymbol(bytes, SymbolWishes{false, level, columns});
        optimal_peer::ZintSymbol z = zint.EncodeAndRead(bytes, level, columns);
        std::string zintShape = Shape(z);
        // When the input does not fit at the asked level, zint is tried again at level 0, which
        // spends the fewest codewords on error correction. That still gives a data count to
        // compare; the note in the shape column marks such rows. If this fails too, the shape
        // stays "does not fit".
        if (!z.ok) {
            z = zint.EncodeAndRead(bytes, 0, columns);
            zintShape = z.ok ? Shape(z) + " (own level: no fit)" : zintShape;
        }
        const std::string defCount = def.ok ? std::to_string(def.dataCodewords) : "> 926";
        char diff[16] = "-";
        if (z.ok) {
            // The sign is always printed: 120 codewords against zint's 124 gives "-4", so a
            // negative figure means ours is shorter.
            std::snprintf(diff, sizeof diff, "%+d", optCount - z.dataCodewords);
            // One longer row is enough to miss the target. Rows where zint has no symbol show "-"
            // and do not count either way.
            if (optCount > z.dataCodewords) allWithin = false;
        }
        std::printf("%-28s %5zu %8d %8s %10s %9s   %-14s %s\n", name.c_str(), bytes.size(), optCount,
                    defCount.c_str(), z.ok ? std::to_string(z.dataCodewords).c_str() : "-", diff,
                    Shape(opt).c_str(), zintShape.c_str());
    };
    for (const Workload& w : workloads) row(w.id, w.bytes, w.level, w.columns);
    for (const auto& c : optimal_peer::ComparisonInputs()) row(c.name, c.bytes, -1, 0);
    std::printf("target: optimal <= zint 2.16 on every row: %s\n\n", allWithin ? "met" : "not met");

    // 2. Capacity.
    auto longest = [&](const std::function<bool(const std::string&)>& fits) {
        // Tries every length instead of stopping at the first failure or bisecting, so the result
        // holds even if a longer prefix fits after a shorter one did not. It returns 0 when
        // nothing fits, and costs one encode per byte of the file for each predicate.
        std::size_t best = 0;
        for (std::size_t n = 1; n <= w5long.size(); ++n) {
            if (fits(w5long.substr(0, n))) best = n;
        }
        return best;
    };
    const std::size_t optFit = longest([](const std::string& s) { return BuildSymbol(s, SymbolWishes{true, -1, 0}).ok; });
    const std::size_t defFit = longest([](const std::string& s) { return BuildSymbol(s, SymbolWishes{false, -1, 0}).ok; });
    const std::size_t zintFit = longest([&](const std::string& s) { return zint.Encode(s); });
    // The explicit 0 fixes the lowest error-correction level, where the call above leaves the
    // choice to zint.
    const std::size_t zintFit0 = longest([&](const std::string& s) { return zint.Encode(s, 0); });
    std::printf("Longest prefix of W5-1200.bin (%zu random bytes) in one symbol\n", w5long.size());
    std::printf("  optimal, own level     %5zu bytes   target >= 1100: %s\n", optFit, optFit >= 1100 ? "met" : "not met");
    std::printf("  default, own level     %5zu bytes\n", defFit);
    std::printf("  zint 2.16, own level   %5zu bytes\n", zintFit);
    std::printf("  zint 2.16, level 0     %5zu bytes\n\n", zintFit0);

    // 3. Speed.
    std::printf("Speed: whole encode, bytes to module matrix, per symbol (ours: pcd_encode and\n"
                "pcd_result_free; zint 2.16: ZBarcode_Clear and ZBarcode_Encode)\n");
    std::printf("%-4s %11s %11s %11s %13s %8s\n", "", "optimal", "default", "zint 2.16", "zint/optimal",
                "target");
    // The goal: at least 10x zint 2.16's default (minimal) encoding everywhere.
    const double targets[] = {10, 10, 10, 10, 10, 10};
    bool speedMet = true;
    for (std::size_t i = 0; i < workloads.size(); ++i) {
        const Workload& w = workloads[i];
        // The three encoders are timed one after another on the same bytes, level and columns,
        // each call covering a whole encode. Ours includes freeing the result.
        const double opt = MedianNs(timing, [&] {
            g_sink = EncodeOnce(w.bytes, SymbolWishes{true, w.level, w.columns});
        });
        const double def = MedianNs(timing, [&] {
            g_sink = EncodeOnce(w.bytes, SymbolWishes{false, w.level, w.columns});
        });
        const double z = MedianNs(timing, [&] { g_sink = zint.Encode(w.bytes, w.level, w.columns); });
        // The ratio says how many times longer zint takes: 50 us against 4 us is 12.5 and meets a
        // target of 10.
        const bool met = z / opt >= targets[i];
        speedMet = speedMet && met;
        std::printf("%-4s %11s %11s %11s %12.1fx %5.0fx %s\n", w.id.c_str(), Ns(opt).c_str(),
                    Ns(def).c_str(), Ns(z).c_str(), z / opt, targets[i], met ? "met" : "not met");
    }
    std::printf("\n");

    // 4. Growth.
    std::string digits270, digits2700;
    // Since 7 and 10 share no factor, this runs through all ten digits before repeating: 3 0 7 4 1
    // 8 5 2 9 6. The input is thus the same in every run and has no long runs of one digit.
    for (int k = 0; k < 2700; ++k) digits2700 += static_cast<char>('0' + (k * 7 + 3) % 10);
    digits270 = digits2700.substr(0, 270);
    const std::string prose = workloads[2].bytes;
    // substr cuts at the end of the string without complaint, so W3 must hold at least 900 bytes
    // for the label below to be true.
    const std::string prose100 = prose.substr(0, 100), prose900 = prose.substr(0, 900);
    auto growth = [&](const char* label, const std::string& small, const std::string& large) {
        const double a = MedianNs(timing, [&] { g_sink = EncodeOnce(small, SymbolWishes{true, -1, 0}); });
        const double b = MedianNs(timing, [&] { g_sink = EncodeOnce(large, SymbolWishes{true, -1, 0}); });
        const double za = MedianNs(timing, [&] { g_sink = zint.Encode(small); });
        const double zb = MedianNs(timing, [&] { g_sink = zint.Encode(large); });
        // The inputs grow 10 and 9 times, so time in proportion to length would give about those
        // factors; 12 leaves some room above them. For example, 5 us growing to 55 us is 11.0x and
        // meets the target. zint's factor is shown without a verdict.
        std::printf("  %-22s optimal %9s -> %9s  %5.1fx (target <= 12: %s)   zint 2.16 %9s -> %9s  %5.1fx\n",
                    label, Ns(a).c_str(), Ns(b).c_str(), b / a, b / a <= 12 ? "met" : "not met",
                    Ns(za).c_str(), Ns(zb).c_str(), zb / za);
    };
    std::printf("Growth, whole encode\n");
    growth("270 -> 2700 digits", digits270, digits2700);
    growth("100 -> 900 bytes prose", prose100, prose900);
    // Sums up section 3 only; the growth verdicts stand on their own lines.
    std::printf("\nspeed targets: %s\n", speedMet ? "met" : "not met");
    return 0;
}
