// pellicorde_bench_zint216: the pictures against zint 2.16, in one run:
//   1. bitmaps at 2 x 6 pixels a module, no quiet zone: MakePDF417 (16-bit
//      DIB) and the C interface's raster (pcd_encode, pcd_render_raster in
//      RGB, as zint's buffer is) against ZBarcode_Encode_and_Buffer;
//   2. SVG to memory: pcd_encode and pcd_render_svg against
//      ZBarcode_Encode_and_Print with BARCODE_MEMORY_FILE.
// zint takes our level and columns on every workload. Medians of repeated
// batches; figures and goal lines only, the exit status is 0 unless an input
// is missing or an encoder fails.
//
// Usage: pellicorde_bench_zint216 [--short]   (--short: 3 short repetitions)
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
#include <pellicorde/pellicorde.h>
#include <unistd.h>
#include <zint.h>
#include "median_timer.h"
#include "workloads.h"

namespace {


pcd_options OptionsOf(const Workload& w) {
    pcd_options o;
    pcd_options_init(&o);
    o.level = w.level < 0 ? PCD_LEVEL_AUTO : w.level;
    o.columns = w.columns;
    return o;
}

// zint 2.16's PDF417 at our level and columns, binary input.
class Zint {
public:
    Zint(int level, int columns, bool svg) : level_(level), columns_(columns), svg_(svg) {
        symbol_ = ZBarcode_Create();
    }
    ~Zint() { ZBarcode_Delete(symbol_); }
    // Both copies would delete the same zint symbol, so copying is ruled out.
    Zint(const Zint&) = delete;
    Zint& operator=(const Zint&) = delete;

    // True when zint reports no error (warnings are accepted).
    bool Run(const std::string& bytes) {
        // One symbol serves a whole timed batch. Clear drops the output of the previous run first,
        // and the settings are then written again on each call.
        ZBarcode_Clear(symbol_);
        symbol_->symbology = BARCODE_PDF417;
        symbol_->input_mode = DATA_MODE;
        // For PDF417, option_1 is the error-correction level and option_2 the number of data
        // columns.
        symbol_->option_1 = level_;
        symbol_->option_2 = columns_;
        symbol_->option_3 = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const int length = static_cast<int>(bytes.size());
        if (!svg_) return ZBarcode_Encode_and_Buffer(symbol_, data, length, 0) < ZINT_ERROR;
        symbol_->output_options |= BARCODE_MEMORY_FILE;
        // zint picks the format from the extension of outfile. With BARCODE_MEMORY_FILE no file of
        // that name is written; the document lands in the symbol's memfile, whose size is checked
        // below.
        std::strcpy(symbol_->outfile, "mem.svg");
        return ZBarcode_Encode_and_Print(symbol_, data, length, 0) < ZINT_ERROR &&
               symbol_->memfile_size > 0;
    }
    // The text lives inside the symbol, so it has to be read before the next Run or the
    // destructor.
    const char* error() const { return symbol_->errtxt; }
    int size() const { return svg_ ? symbol_->memfile_size : symbol_->bitmap_width * symbol_->bitmap_height; }

private:
    zint_symbol* symbol_;
    int level_, columns_;
    bool svg_;
};

volatile std::size_t g_sink;  // keeps the timed results alive

struct Goal {
    std::string what;
    double ratio;
    double bound;
    // The ratio is zint's time over ours, so larger is better, and a value equal to the bound
    // counts as met.
    bool Met() const { return ratio >= bound; }
};

}  // namespace

int main(int argc, char** argv) {
    Timing timing{9, 0.05};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) timing = Timing{3, 0.005};
    }
    std::vector<Workload> workloads;
    std::string error;
    if (!LoadWorkloads(PELLICORDE_BENCH_WORKLOADS, &workloads, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // MakePDF417 prints its segment trace on standard output: the tables go
    // to a copy of it, the trace to /dev/null.
    std::fflush(stdout);
    // The copy has to be made before freopen, which detaches stdout from wherever it was going.
    // fdopen then hands the descriptor to out, and closing out at the end closes it.
    const int kept = dup(STDOUT_FILENO);
    std::FILE* out = kept >= 0 ? fdopen(kept, "w") : nullptr;
    if (out == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fprintf(stderr, "cannot send standard output to /dev/null\n");
        return 1;
    }

    std::vector<Goal> goals;
    std::fprintf(out, "Pictures against zint 2.16 (medians of %d repetitions; ratio = zint's time / ours)\n\n",
                 timing.repetitions);
    std::fprintf(out, "Bitmaps, 2 x 6 pixels a module, no quiet zone\n");
    std::fprintf(out, "%-4s %12s %12s %12s %10s %10s\n", "", "MakePDF417", "C raster", "zint 2.16",
                 "zint/Make", "zint/raster");
    // One pass over the workloads measures both tables. The bitmap rows are printed at once and
    // the SVG rows kept here, so that they can follow as a table of their own.
    std::vector<std::string> svgLines;
    for (const Workload& w : workloads) {
        const pcd_options o = OptionsOf(w);
        // An untimed encode finds out the level and columns our encoder settles on, since a
        // workload may leave them open with -1 and 0. zint gets these resolved values, so both
        // sides work with the same settings. They are copied out before the result is freed.
        pcd_result* probe = pcd_encode(w.bytes.data(), w.bytes.size(), &o);
        if (probe->status != PCD_OK) {
            std::fprintf(stderr, "%s: %s\n", w.id.c_str(), probe->message);
            return 1;
        }
        const int level = probe->symbols[0].level, columns = probe->symbols[0].columns;
        pcd_result_free(probe);
        const char* text = w.bytes.data();
        const int length = static_cast<int>(w.bytes.size());
        const int eccWish = w.level >= 0 ? w.level : 0;

        // Freeing the bitmap is part of the measured time, as unfreed ones would pile up over the
        // passes of a batch.
        const double make = MedianNs(timing, [&] {
            PcdBitmap bitmap = MakePDF417(text, length, 0, w.columns, eccWish, 0, 0, 0, 0, 0, 0, 0, 0);
            g_sink = bitmap != nullptr;
            PcdFreeBitmap(bitmap);
        });
        pcd_raster_options ro;
        pcd_raster_options_init(&ro);
        ro.quiet = 0;
        ro.rgb = 1;
        // Encoding, drawing and both frees are timed together because the zint call it is compared
        // with also encodes and draws in one go.
        const double raster = MedianNs(timing, [&] {
            pcd_result* r = pcd_encode(w.bytes.data(), w.bytes.size(), &o);
            pcd_raster* picture = pcd_render_raster(&r->symbols[0], &ro);
            g_sink = picture->stride;
            pcd_raster_free(picture);
            pcd_result_free(r);
        });
        Zint zintRaster(level, columns, false);
        // A first run outside the timing reports a failure with zint's own text; otherwise the
        // speed of a failing call could be taken for a result.
        if (!zintRaster.Run(w.bytes)) {
            std::fprintf(stderr, "%s: zint 2.16: %s\n", w.id.c_str(), zintRaster.error());
            return 1;
        }
        const double zint = MedianNs(timing, [&] { g_sink = zintRaster.Run(w.bytes); });
        std::fprintf(out, "%-4s %12s %12s %12s %9.2fx %9.2fx\n", w.id.c_str(), Ns(make).c_str(),
                     Ns(raster).c_str(), Ns(zint).c_str(), zint / make, zint / raster);
        // zint at 300 us against ours at 120 us gives 2.50, above the bound of 1. The C raster's
        // ratio is shown in the table but has no goal.
        goals.push_back({"MakePDF417 ahead of zint 2.16 Encode_and_Buffer, " + w.id, zint / make, 1});

        pcd_svg_options so;
        pcd_svg_options_init(&so);
        const double svg = MedianNs(timing, [&] {
            pcd_result* r = pcd_encode(w.bytes.data(), w.bytes.size(), &o);
            pcd_svg* document = pcd_render_svg(&r->symbols[0], &so);
            g_sink = document->length;
            pcd_svg_free(document);
            pcd_result_free(r);
        });
        // This result must live until the last render below, because the timed lambda and the size
        // check both draw from its first symbol.
        pcd_result* r = pcd_encode(w.bytes.data(), w.bytes.size(), &o);
        const double svgAlone = MedianNs(timing, [&] {
            pcd_svg* document = pcd_render_svg(&r->symbols[0], &so);
            g_sink = document->length;
            pcd_svg_free(document);
        });
        pcd_svg* document = pcd_render_svg(&r->symbols[0], &so);
        const std::size_t ourBytes = document->length;
        pcd_svg_free(document);
        pcd_result_free(r);
        Zint zintSvg(level, columns, true);
        if (!zintSvg.Run(w.bytes)) {
            std::fprintf(stderr, "%s: zint 2.16 SVG: %s\n", w.id.c_str(), zintSvg.error());
            return 1;
        }
        const int zintBytes = zintSvg.size();
        const double zsvg = MedianNs(timing, [&] { g_sink = zintSvg.Run(w.bytes); });
        char line[200];
        std::snprintf(line, sizeof line, "%-4s %12s %12s %12s %9.2fx %8zu %8d", w.id.c_str(),
                      Ns(svg).c_str(), Ns(svgAlone).c_str(), Ns(zsvg).c_str(), zsvg / svg,
                      ourBytes, zintBytes);
        svgLines.push_back(line);
        // Based on svg, which includes encoding, rather than on svgAlone, because zint's call
        // encodes too. 900 us against 300 us is exactly 3.00 and meets the goal.
        goals.push_back({"SVG at least 3x faster than zint 2.16's, " + w.id, zsvg / svg, 3});
    }
    std::fprintf(out, "\nSVG to memory, encoding included (ours: pcd_encode and pcd_render_svg; zint 2.16:\n"
                      "ZBarcode_Encode_and_Print with BARCODE_MEMORY_FILE)\n");
    std::fprintf(out, "%-4s %12s %12s %12s %10s %8s %8s\n", "", "ours", "svg alone", "zint 2.16",
                 "zint/ours", "bytes", "zint's");
    for (const std::string& line : svgLines) std::fprintf(out, "%s\n", line.c_str());
    std::fprintf(out, "\nGoals (ratio from this run)\n");
    for (const Goal& g : goals)
        std::fprintf(out, "  %-60s %8.2f  (>= %g)  %s\n", g.what.c_str(), g.ratio, g.bound,
                     g.Met() ? "met" : "not met");
    // Writes out what is still in the buffer and closes the duplicated descriptor.
    std::fclose(out);
    return 0;
}
