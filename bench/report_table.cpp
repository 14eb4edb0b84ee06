/*
 * Turns the runs Google Benchmark reports into a map of medians, then prints comparison tables
 * from it. TableReporter::ReportRuns fills the map while the benchmarks run, and PrintReport reads
 * it through a Printer, so it has to be called once they are done. The section functions look rows
 * up by name, which must match the benchmark's name exactly, and queue targets with Add as they
 * print. PrintTargets comes last because it lists what they have queued.
 */
#include "report_table.h"

#include "peers.h"

#include <algorithm>

// The base class prints its usual console output first. run_name leaves out the aggregate suffix,
// so the plain runs and the median of one benchmark share a key. With several repetitions just the
// median is stored; with one there is no aggregate to wait for, so the single run itself is taken.
void TableReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const std::string name = run.run_name.str();
        const bool median =
            run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (run.error_occurred) {
            // The text is what marks the entry as failed. Nothing clears it later, so Find treats
            // the benchmark as missing even if a time is stored too.
            measurements_[name].error = run.error_message;
            continue;
        }
        if (!median && !single) continue;
        if (run.repetitions > repetitions_) repetitions_ = static_cast<int>(run.repetitions);
        Measurement& m = measurements_[name];
        // The adjusted time is per iteration in the run's own unit, and the multipliers are units
        // per second. A median of 2.5 in microseconds becomes 2.5 * 1e9 / 1e6 = 2500 ns.
        m.ns = run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
               benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const auto& counter : run.counters) m.counters[counter.first] = counter.second.value;
    }
}

namespace {

// One target: a ratio and the bound it must meet.
struct Target {
    std::string what;
    double ratio;  // negative: not measured
    double bound;
    bool atLeast;  // ratio >= bound, else ratio <= bound
    bool strict;   // > or < instead

    bool Met() const {
        // The marker -1 would satisfy a bound such as "<= 2", so an unmeasured ratio is turned
        // away before the comparison.
        if (ratio < 0) return false;
        if (atLeast) return strict ? ratio > bound : ratio >= bound;
        return strict ? ratio < bound : ratio <= bound;
    }
};

class Printer {
public:
    Printer(std::FILE* out, const TableReporter& results) : out_(out), results_(results) {}

    // Null covers both a benchmark that did not run and one that failed. The pointer leads into
    // the reporter's map, so the reporter must outlive it.
    const Measurement* Find(const std::string& name) const {
        auto it = results_.measurements().find(name);
        if (it == results_.measurements().end() || !it->second.error.empty()) return nullptr;
        return &it->second;
    }

    // "<label> <ns>" and, against `ours`, the ratio peer / ours. Returns the
    // ratio, or -1 when either side is missing.
    double Line(const char* stage, const char* label, const std::string& name,
                const Measurement* ours) {
        const Measurement* m = Find(name);
        std::fprintf(out_, "  %-22s %-40s", stage, label);
        if (m == nullptr) {
            auto it = results_.measurements().find(name);
            const bool failed = it != results_.measurements().end();
            std::fprintf(out_, " %s\n",
                         failed ? ("failed: " + it->second.error).c_str() : "not run");
            return -1;
        }
        std::fprintf(out_, " %12.0f", m->ns);
        double ratio = -1;
        // No ratio is printed on the row of the baseline itself, where both pointers are equal,
        // nor against a baseline of 0 ns, which would divide by zero. The result then stays -1.
        // With ours at 200 ns and a peer at 700 ns the row shows 3.50.
        if (ours != nullptr && ours != m && ours->ns > 0) {
            ratio = m->ns / ours->ns;
            std::fprintf(out_, "  %7.2f", ratio);
        }
        auto allocs = m->counters.find("allocs");
        if (allocs != m->counters.end()) {
            // Nine blanks stand in for the ratio column, two spaces and a field of seven, so the
            // allocation count stays under its heading on rows without a ratio.
            std::fprintf(out_, "%s  %9.1f", ratio < 0 ? "         " : "", allocs->second);
        }
        std::fprintf(out_, "\n");
        return ratio;
    }

    void Add(const std::string& what, double ratio, double bound, bool atLeast, bool strict) {
        targets_.push_back({what, ratio, bound, atLeast, strict});
    }

    int PrintTargets() {
        std::fprintf(out_, "\nTargets (ratio from this run; figures, not assertions)\n");
        int missed = 0;
        for (const Target& t : targets_) {
            const char* relation = t.atLeast ? (t.strict ? ">" : ">=") : (t.strict ? "<" : "<=");
            if (t.ratio < 0) {
                std::fprintf(out_, "  %-60s  %8s  (%s %g)  not measured\n", t.what.c_str(), "-",
                             relation, t.bound);
            } else {
                std::fprintf(out_, "  %-60s  %8.2f  (%s %g)  %s\n", t.what.c_str(), t.ratio,
                             relation, t.bound, t.Met() ? "met" : "not met");
            }
            if (!t.Met()) ++missed;
        }
        return missed;
    }

    std::FILE* out() const { return out_; }

private:
    std::FILE* out_;
    const TableReporter& results_;
    std::vector<Target> targets_;
};

void PrintWorkload(Printer& p, const Case& c) {
    const Workload& w = c.workload;
    const OurShape& s = c.shape;
    std::FILE* out = p.out();
    std::fprintf(out, "\n%s  %s  (%zu bytes; ours: %d cols x %d rows, level %d;"
                      " peers at that level, zint at those columns)\n",
                 w.id.c_str(), w.title.c_str(), w.bytes.size(), s.columns, s.rows, s.level);
    std::fprintf(out, "  %-22s %-40s %12s  %7s  %9s\n", "stage", "encoder", "median ns",
                 "ratio", "allocs");

    const std::string id = w.id;
    // When our own run is missing this is null, the peers below get -1 as their ratio, and the
    // targets made from them come out as not measured.
    const Measurement* encode = p.Find("encode/ours/" + id);
    p.Line("text -> module matrix", "pellicorde EncodeSymbol", "encode/ours/" + id, encode);
    const std::string zintName = "zint " + ZintVersion() + " ";
    const double zint = p.Line("", (zintName + "ZBarcode_Encode").c_str(), "encode/zint/" + id, encode);
    const double zxing = p.Line("", "zxing-cpp MultiFormatWriter", "encode/zxing/" + id, encode);

    const Measurement* bitmap = p.Find("bitmap/ours/" + id);
    p.Line("bitmap, 2x6 modules", "pellicorde MakePDF417 (+free)", "bitmap/ours/" + id, bitmap);
    const double raster =
        p.Line("", (zintName + "ZBarcode_Encode_and_Buffer").c_str(), "bitmap/zint/" + id, bitmap);

    const Measurement* cRaster = p.Find("raster/ours/" + id);
    p.Line("C raster, RGB 2x6", "pcd_encode + pcd_render_raster", "raster/ours/" + id, cRaster);
    p.Line("", (zintName + "ZBarcode_Encode_and_Buffer").c_str(), "bitmap/zint/" + id, cRaster);

    p.Line("print 600 dpi, 5x16", "pellicorde PrtPDF417", "print/ours/" + id, nullptr);

    // What remains after the segment list and the single matrix allocation: 8 in total with 7 for
    // the list leaves 0, which just meets the bound of at most 0 below.
    const long other = s.allocations - s.listAllocations - 1;
    std::fprintf(out,
                 "  allocations in one EncodeSymbol: %ld = segment list %ld + matrix 1 + other %ld"
                 " (%d segments)\n",
                 s.allocations, s.listAllocations, other, s.segments);

    p.Add("EncodeSymbol vs " + zintName + "ZBarcode_Encode, " + id, zint, 3, true, false);
    p.Add("EncodeSymbol vs zxing-cpp writer, " + id, zxing, 1, true, true);
    p.Add("MakePDF417 vs " + zintName + "Encode_and_Buffer, " + id, raster, 5, true, false);
    p.Add("EncodeSymbol allocations besides list+matrix, " + id, static_cast<double>(other), 0,
          false, false);
}

void PrintGrowth(Printer& p, const std::vector<Case>& growth) {
    std::FILE* out = p.out();
    std::fprintf(out, "\nGrowth: EncodeSymbol, median ns, and the ratio to the smallest of its series\n");
    for (const char* series : {"digits", "prose"}) {
        const Measurement* first = nullptr;
        std::string firstId;
        double lastRatio = -1;
        std::string lastId;
        for (const Case& c : growth) {
            // Searching backwards from position 0 is a prefix test: "digits270" belongs to the
            // series "digits".
            if (c.workload.id.rfind(series, 0) != 0) continue;
            const Measurement* m = p.Find("growth/ours/" + c.workload.id);
            std::fprintf(out, "  %-14s", c.workload.title.c_str());
            if (m == nullptr) {
                std::fprintf(out, " not measured\n");
                // The target is judged on the last case of the series, so a gap there must not
                // leave the ratio of an earlier case standing.
                lastRatio = -1;
            } else {
                if (first == nullptr) {
                    // The first case that was measured becomes the base, so the cases must come
                    // smallest first.
                    first = m;
                    firstId = c.workload.title;
                }
                lastRatio = m->ns / first->ns;
                std::fprintf(out, " %12.0f  %7.2f   (%d cols x %d rows, level %d)\n", m->ns,
                             lastRatio, c.shape.columns, c.shape.rows, c.shape.level);
            }
            lastId = c.workload.title;
        }
        // From 270 to 2700 digits the input grows tenfold; 500 ns rising to 5500 ns is a ratio of
        // 11 and meets the bound of 12. A series without cases adds no target.
        if (!lastId.empty()) p.Add("growth: " + lastId + " / " + firstId, lastRatio, 12, false, false);
    }
}

void PrintPainter(Printer& p, const Case& c) {
    std::FILE* out = p.out();
    const std::string id = c.workload.id;
    const Measurement* draw = p.Find("paint/ours/" + id);
    const Measurement* fill = p.Find("paint/memset/" + id);
    const double modules = static_cast<double>(c.shape.moduleColumns) * c.shape.rows;
    std::fprintf(out, "\nPainter on a memory DC with a 16-bit DIB section (the raster surface): %s at %dx%d"
                      " modules (%d x %d px, %.0f modules)\n",
                 id.c_str(), kPrintModuleWidth, kPrintModuleHeight,
                 kPrintModuleWidth * c.shape.moduleColumns, kPrintModuleHeight * c.shape.rows,
                 modules);
    std::fprintf(out, "  %-22s %-40s %12s  %7s  %9s\n", "", "", "median ns", "/memset",
                 "allocs");
    p.Line("", "memset of the bitmap's bytes", "paint/memset/" + id, nullptr);
    // The baseline here is memset, not our encoder, so the ratio says how many times as long the
    // painter takes and smaller is better. 3000 ns against 2000 ns prints 1.50 and meets the bound
    // of 2.
    const double ratio = p.Line("", "CPdf417Painter::Draw alone", "paint/ours/" + id, fill);
    p.Line("", "PrtPDF417, .so (encoding included)", "print/ours/" + id, fill);
    p.Line("", "PaintModule per module, device layer", "paint/device/" + id, fill);
    if (draw != nullptr) {
        std::fprintf(out, "  %-22s %-40s %12.2f\n", "", "Draw: ns per module", draw->ns / modules);
    }
    p.Add("Draw vs memset of its bitmap, " + id + " at 5x16", ratio, 2, false, false);
}

}  // namespace

int PrintReport(std::FILE* out, const TableReporter& results, const ReportInput& input) {
    Printer p(out, results);
    std::fprintf(out,
                 "Pellicorde benchmark report: median CPU time per symbol over %d repetition(s), "
                 "all from this one run.\n"
                 "ratio = peer's time / ours (above 1: ours is faster). allocs = heap "
                 "allocations per call.\n",
                 results.repetitions());
    for (const Case& c : input.named) PrintWorkload(p, c);
    PrintGrowth(p, input.growth);
    if (input.painted != nullptr) PrintPainter(p, *input.painted);
    const int missed = p.PrintTargets();
    std::fflush(out);
    return missed;
}
