// The library's own PNG writer against libpng (zlib at its default level, as
// the tool writes its files): file sizes and the median time of a file per
// workload, in one run. A stored-deflate file (no compression at all) is
// shown for scale.
//   pellicorde_png_sizes [WORKLOAD_DIR]
#include <pellicorde/pcd.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "workloads.h"

namespace {

struct Look {
    const char* name;
    int moduleWidth, moduleHeight, rotation;
    std::uint32_t dark;
};

// The entries with dark 0x000000 take the 1-bit grey path in main, the coloured one the 8-bit RGB
// path.
const Look kLooks[] = {
    {"2x6", 2, 6, 0, 0x000000},
    {"2x6 rgb", 2, 6, 0, 0x1F3A7C},
    {"3x9 turned", 3, 9, 90, 0x000000},
    {"1x3", 1, 3, 0, 0x000000},
};

// libpng calls this for each piece of output; the io pointer is the std::string given to
// png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
// Must be passed although it does nothing: given a null flush function, libpng falls back on its
// default, which treats the io pointer as a FILE.
void NoFlush(png_structp) {}

// The raster through libpng: 1-bit grey in black and white, else 8-bit RGB.
std::string LibpngFile(const pcd_raster& raster, bool oneBit) {
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a nonzero value, so this must be set before
    // the calls that follow. The caller then gets an empty string.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &file, Append, NoFlush);
    png_set_IHDR(png, info, raster.width, raster.height, oneBit ? 1 : 8,
                 oneBit ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(raster.stride);
    for (int y = 0; y < raster.height; ++y) {
        const unsigned char* from = raster.pixels + raster.stride * y;
        if (oneBit) {
            // Each row starts all white, then dark pixels clear their bit, leftmost pixel in the
            // highest bit. For x = 10 that is byte 1 and 0x80 >> 2 = 0x20, so the mask is 0xDF.
            // Unused bits at the end of the row stay set.
            std::fill(row.begin(), row.end(), 0xFF);
            for (int x = 0; x < raster.width; ++x)
                if (from[x] < 128) row[x / 8] &= static_cast<png_byte>(~(0x80u >> (x % 8)));
            png_write_row(png, row.data());
        } else {
            png_write_row(png, from);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// A file whose image data is stored deflate blocks: no compression.
std::size_t StoredSize(const pcd_raster& raster, bool oneBit) {
    const std::size_t rowBytes = oneBit ? (raster.width + 7) / 8 : raster.stride;
    // PNG puts one filter byte before each row.
    const std::size_t raw = raster.height * (1 + rowBytes);
    // The zlib stream has a 2-byte header, 5 bytes for each stored block of up to 65535 bytes, and
    // a 4-byte checksum. For raw = 100000 that is two blocks: 2 + 100000 + 10 + 4 = 100016.
    const std::size_t zlib = 2 + raw + 5 * ((raw + 65534) / 65535) + 4;
    // Signature, IHDR, the data in IDAT chunks of up to 32768 bytes with 12 bytes of framing each,
    // and IEND. 100016 bytes take four chunks: 8 + 25 + 100016 + 48 + 12 = 100109.
    return 8 + 25 + zlib + 12 * ((zlib + 32767) / 32768) + 12;
}

// Times single calls, without batching, and returns the eighth of 15 sorted times, so a few slow
// runs do not shift it.
template <typename Call>
double MedianMicros(Call call) {
    std::vector<double> times;
    for (int run = 0; run < 15; ++run) {
        const auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Workload> workloads;
    std::string error;
    if (!LoadWorkloads(argc > 1 ? argv[1] : PELLICORDE_BENCH_WORKLOADS, &workloads, &error)) {
        std::fprintf(stderr, "pellicorde_png_sizes: %s\n", error.c_str());
        return 1;
    }
    std::printf("PNG files: ours (the library's own deflate) against libpng %s (zlib %s, default level)\n",
                PNG_LIBPNG_VER_STRING, zlibVersion());
    std::printf("%-4s %-11s %13s %9s %9s %6s %9s %9s %9s %6s\n", "", "module", "pixels", "ours B",
                "libpng B", "ratio", "stored B", "ours us", "libpng us", "ratio");
    for (const Workload& w : workloads) {
        pcd_options options;
        pcd_options_init(&options);
        options.columns = w.columns;
        options.level = w.level;
        pcd_result* result = pcd_encode(w.bytes.data(), w.bytes.size(), &options);
        if (result->status != PCD_OK) {
            std::fprintf(stderr, "%s: %s\n", w.id.c_str(), result->message);
            return 1;
        }
        // Points into result, which therefore has to live until the loop over the looks is done.
        const pcd_symbol* symbol = &result->symbols[0];
        for (const Look& look : kLooks) {
            pcd_png_options po;
            pcd_png_options_init(&po);
            po.raster.module_width = look.moduleWidth;
            po.raster.module_height = look.moduleHeight;
            po.raster.rotation = look.rotation;
            po.raster.dark = look.dark;
            const bool oneBit = look.dark == 0x000000;
            // Copied from the PNG options so that both writers draw the same geometry and colour.
            // Only the pixel format is set here, and it must agree with oneBit, because LibpngFile
            // reads one byte per pixel in the grey case.
            pcd_raster_options ro = po.raster;
            ro.rgb = oneBit ? 0 : 1;

            pcd_png* ours = pcd_render_png(symbol, &po);
            pcd_raster* raster = pcd_render_raster(symbol, &ro);
            if (ours->status != PCD_OK || raster->status != PCD_OK) return 1;
            const std::string theirs = LibpngFile(*raster, oneBit);
            const double oursTime = MedianMicros([&] { pcd_png_free(pcd_render_png(symbol, &po)); });
            // Rendering the raster is timed as well, since pcd_render_png also starts from the
            // symbol; timing libpng alone would favour it.
            const double theirTime = MedianMicros([&] {
                pcd_raster* r = pcd_render_raster(symbol, &ro);
                LibpngFile(*r, oneBit);
                pcd_raster_free(r);
            });
            char pixels[32];
            std::snprintf(pixels, sizeof pixels, "%dx%d", raster->width, raster->height);
            // The two ratios read in opposite directions: 400 bytes against 500 gives 0.80, ours
            // being smaller, while 20 us against 50 us gives 2.50, ours being faster.
            std::printf("%-4s %-11s %13s %9zu %9zu %6.2f %9zu %9.1f %9.1f %6.2f\n", w.id.c_str(),
                        look.name, pixels, ours->length, theirs.size(),
                        static_cast<double>(ours->length) / theirs.size(), StoredSize(*raster, oneBit),
                        oursTime, theirTime, theirTime / oursTime);
            pcd_png_free(ours);
            pcd_raster_free(raster);
        }
        pcd_result_free(result);
    }
    std::printf("ratio: ours / libpng for bytes, libpng / ours for time (raster + libpng)\n");
    return 0;
}
