// Memory running out at every allocation of an encoding, a raster, an SVG and
// a PNG: the call reports PCD_ERR_MEMORY (or succeeds), never crashes, and
// once the returned object is released nothing is left held. A PNG writer
// stopped by its callback holds nothing either, and a large PNG streams in
// the memory of a few rows. This program links the C
// interface's objects statically and wraps malloc, calloc, realloc and free;
// its operator new allocates through the wrapped malloc, so the standard
// containers inside the library fail on cue too.
#include <gtest/gtest.h>

#include <malloc.h>
#include <pellicorde/pcd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "png_decode.h"

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* pointer, std::size_t size);
void __real_free(void* pointer);
}

namespace {

// While `tracking`: allocation number failAt (1-based) fails, `live`
// counts blocks taken and not yet given back, `liveBytes` their usable
// bytes and `peakBytes` the most those ever were.
thread_local bool tracking = false;
thread_local int failAt = 0;
thread_local int allocations = 0;
thread_local long live = 0;
thread_local long long liveBytes = 0;
thread_local long long peakBytes = 0;
thread_local bool refused = false;

bool Refuse() {
    if (!tracking) return false;
    if (++allocations != failAt) return false;
    refused = true;
    return true;
}

void AddBytes(long long bytes) {
    liveBytes += bytes;
    if (liveBytes > peakBytes) peakBytes = liveBytes;
}

void Taken(void* pointer) {
    if (!tracking || pointer == nullptr) return;
    ++live;
    AddBytes(static_cast<long long>(malloc_usable_size(pointer)));
}

}  // namespace

extern "C" {
void* __wrap_malloc(std::size_t size) {
    if (Refuse()) return nullptr;
    void* pointer = __real_malloc(size);
    Taken(pointer);
    return pointer;
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
    if (Refuse()) return nullptr;
    void* pointer = __real_calloc(count, size);
    Taken(pointer);
    return pointer;
}
void* __wrap_realloc(void* pointer, std::size_t size) {
    if (Refuse()) return nullptr;
    const long long before = pointer != nullptr ? static_cast<long long>(malloc_usable_size(pointer)) : 0;
    void* moved = __real_realloc(pointer, size);
    if (pointer == nullptr) {
        Taken(moved);
    } else if (tracking && moved != nullptr) {
        AddBytes(static_cast<long long>(malloc_usable_size(moved)) - before);
    }
    return moved;
}
void __wrap_free(void* pointer) {
    if (tracking && pointer != nullptr) {
        --live;
        liveBytes -= static_cast<long long>(malloc_usable_size(pointer));
    }
    __real_free(pointer);
}
}

// Through the wrappers by name, so that the compiler sees no malloc/free
// paired with new/delete.
void* operator new(std::size_t size) {
    void* pointer = __wrap_malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) throw std::bad_alloc();
    return pointer;
}
void operator delete(void* pointer) noexcept { __wrap_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { __wrap_free(pointer); }

namespace {

const char kInput[] = "Mixed: text, 12345678901234567890 digits, \x80\x81\x82 bytes";

// Runs `call` with allocation n refused, for n = 1, 2, ... until a run
// reaches no refusal; `check` sees each run's outcome. Returns the runs.
template <typename Call, typename Check>
int FailEachAllocation(Call call, Check check) {
    for (int n = 1;; ++n) {
        failAt = n;
        allocations = 0;
        live = 0;
        refused = false;
        tracking = true;
        const pcd_status status = call();
        tracking = false;
        EXPECT_EQ(live, 0) << "allocation " << n << " refused: " << live << " blocks held";
        check(n, status);
        if (!refused) return n;
    }
}

void CountLine(void* context, const char*, size_t) { ++*static_cast<int*>(context); }

TEST(Memory, EncodingReportsEveryFailedAllocation) {
    int lines = 0;
    int memoryStatuses = 0;
    const int runs = FailEachAllocation(
        [&] {
            pcd_options options;
            pcd_options_init(&options);
            options.trace = CountLine;
            options.trace_context = &lines;
            pcd_result* result = pcd_encode(kInput, sizeof kInput - 1, &options);
            const pcd_status status = result->status;
            if (status == PCD_ERR_MEMORY) {
                EXPECT_NE(std::strstr(result->message, "out of memory"), nullptr);
            } else {
                EXPECT_EQ(result->symbol_count, 1u);
            }
            pcd_result_free(result);
            return status;
        },
        [&](int n, pcd_status status) {
            if (refused) {
                EXPECT_EQ(status, PCD_ERR_MEMORY) << "allocation " << n;
                memoryStatuses += status == PCD_ERR_MEMORY;
            } else {
                EXPECT_EQ(status, PCD_OK);
            }
        });
    EXPECT_GT(runs, 3);
    EXPECT_EQ(memoryStatuses, runs - 1);
}

// The fewest-codeword search of a long input works in a block the thread
// keeps: once warm, the result is an encoding's one allocation.
TEST(Memory, FewestCodewordsOfALongInputTakeOnlyTheResultOnceWarm) {
    std::string text;
    while (text.size() < 1000) text += "Order 4711 ships Friday via Dock B, 3 pallets, ref ZX-90210. ";
    pcd_options options;
    pcd_options_init(&options);
    options.optimal = 1;
    pcd_result_free(pcd_encode(text.data(), text.size(), &options));
    for (std::size_t length : {text.size(), std::size_t{200}, std::size_t{65}}) {
        SCOPED_TRACE(testing::Message() << length << " bytes");
        failAt = 0;
        allocations = 0;
        live = 0;
        tracking = true;
        pcd_result* result = pcd_encode(text.data(), length, &options);
        const pcd_status status = result->status;
        const int taken = allocations;
        pcd_result_free(result);
        tracking = false;
        EXPECT_EQ(status, PCD_OK);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(live, 0);
    }
}

TEST(Memory, RenderersReportEveryFailedAllocation) {
    pcd_result* result = pcd_encode(kInput, sizeof kInput - 1, nullptr);
    ASSERT_EQ(result->status, PCD_OK);
    const pcd_symbol* symbol = &result->symbols[0];
    for (int rotation : {0, 90}) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        FailEachAllocation(
            [&] {
                pcd_raster_options options;
                pcd_raster_options_init(&options);
                options.rotation = rotation;
                pcd_raster* raster = pcd_render_raster(symbol, &options);
                const pcd_status status = raster->status;
                EXPECT_EQ(status == PCD_OK, raster->pixels != nullptr);
                pcd_raster_free(raster);
                return status;
            },
            [](int n, pcd_status status) {
                EXPECT_EQ(status, refused ? PCD_ERR_MEMORY : PCD_OK) << "allocation " << n;
            });
        FailEachAllocation(
            [&] {
                pcd_svg_options options;
                pcd_svg_options_init(&options);
                options.rotation = rotation;
                pcd_svg* svg = pcd_render_svg(symbol, &options);
                const pcd_status status = svg->status;
                EXPECT_EQ(status == PCD_OK, svg->length > 0);
                pcd_svg_free(svg);
                return status;
            },
            [](int n, pcd_status status) {
                EXPECT_EQ(status, refused ? PCD_ERR_MEMORY : PCD_OK) << "allocation " << n;
            });
    }
    pcd_result_free(result);
}

struct PngCase {
    int rotation;
    std::uint32_t dark;  // black: 1-bit grey; else RGB
};
const PngCase kPngCases[] = {{0, 0x000000}, {90, 0x000000}, {0, 0x3366CC}, {270, 0x3366CC}};

pcd_png_options PngOptions(const PngCase& c) {
    pcd_png_options options;
    pcd_png_options_init(&options);
    options.raster.module_width = 3;  // a file above the first 4 KiB, so that it grows
    options.raster.module_height = 9;
    options.raster.rotation = c.rotation;
    options.raster.dark = c.dark;
    options.dpi_x = options.dpi_y = 300;
    return options;
}

int Discard(void*, const void*, size_t) { return 0; }

TEST(Memory, PngReportsEveryFailedAllocation) {
    pcd_result* result = pcd_encode(kInput, sizeof kInput - 1, nullptr);
    ASSERT_EQ(result->status, PCD_OK);
    const pcd_symbol* symbol = &result->symbols[0];
    for (const PngCase& c : kPngCases) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation) + ", dark " + std::to_string(c.dark));
        const pcd_png_options options = PngOptions(c);
        const int inMemory = FailEachAllocation(
            [&] {
                pcd_png* png = pcd_render_png(symbol, &options);
                const pcd_status status = png->status;
                EXPECT_EQ(status == PCD_OK, png->bytes != nullptr && png->length > 0);
                if (status == PCD_ERR_MEMORY) {
                    EXPECT_STREQ(png->message, "out of memory");
                }
                pcd_png_free(png);
                return status;
            },
            [](int n, pcd_status status) {
                EXPECT_EQ(status, refused ? PCD_ERR_MEMORY : PCD_OK) << "allocation " << n;
            });
        EXPECT_GT(inMemory, 4);  // the buffers and at least one growth of the file
        FailEachAllocation([&] { return pcd_write_png(symbol, &options, Discard, nullptr); },
                           [](int n, pcd_status status) {
                               EXPECT_EQ(status, refused ? PCD_ERR_MEMORY : PCD_OK)
                                   << "allocation " << n;
                           });
    }
    pcd_result_free(result);
}

int StopAt(void* context, const void*, size_t) {
    int* left = static_cast<int*>(context);
    return --*left == 0 ? 1 : 0;
}

int CountCalls(void* context, const void*, size_t) {
    ++*static_cast<int*>(context);
    return 0;
}

TEST(Memory, PngStoppedAtEveryCallHoldsNothing) {
    pcd_result* result = pcd_encode(kInput, sizeof kInput - 1, nullptr);
    ASSERT_EQ(result->status, PCD_OK);
    for (const PngCase& c : kPngCases) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation) + ", dark " + std::to_string(c.dark));
        const pcd_png_options options = PngOptions(c);
        int calls = 0;
        ASSERT_EQ(pcd_write_png(&result->symbols[0], &options, CountCalls, &calls), PCD_OK);
        ASSERT_GE(calls, 5);  // signature, IHDR, pHYs, IDAT, IEND
        for (int stop = 1; stop <= calls; ++stop) {
            int left = stop;
            failAt = 0;
            live = 0;
            tracking = true;
            const pcd_status status = pcd_write_png(&result->symbols[0], &options, StopAt, &left);
            tracking = false;
            EXPECT_EQ(status, PCD_ERR_WRITE) << "stopped at call " << stop;
            EXPECT_EQ(left, 0) << "called again after the refusal at " << stop;
            EXPECT_EQ(live, 0) << "stopped at call " << stop << ": " << live << " blocks held";
        }
    }
    pcd_result_free(result);
}

// Whether pixel (x, y) of the drawn picture is dark, from the matrix and the
// geometry alone.
bool DarkAt(const pcd_symbol& s, const pcd_raster_options& o, std::int64_t x, std::int64_t y) {
    const std::int64_t q = static_cast<std::int64_t>(o.quiet) * o.module_width;
    const std::int64_t w = static_cast<std::int64_t>(s.module_columns) * o.module_width + 2 * q;
    const std::int64_t h = static_cast<std::int64_t>(s.rows) * o.module_height + 2 * q;
    std::int64_t ux = x, uy = y;  // upright
    if (o.rotation == 90) ux = y, uy = h - 1 - x;
    if (o.rotation == 180) ux = w - 1 - x, uy = h - 1 - y;
    if (o.rotation == 270) ux = w - 1 - y, uy = x;
    if (ux < q || ux >= w - q || uy < q || uy >= h - q) return (s.flags & PCD_SYMBOL_INVERTED) != 0;
    return pcd_module(&s, static_cast<int>((uy - q) / o.module_height),
                      static_cast<int>((ux - q) / o.module_width)) == 1;
}

struct Streamed {
    capi_test::PngStreamDecoder* decoder;
    long long bytes;
};

// libpng's own allocations are not the writer's: untracked while it reads.
int Decode(void* context, const void* bytes, size_t length) {
    auto* streamed = static_cast<Streamed*>(context);
    streamed->bytes += static_cast<long long>(length);
    tracking = false;
    const bool ok = streamed->decoder->Feed(bytes, length);
    tracking = true;
    return ok ? 0 : 1;
}

TEST(Memory, ALargePngStreamsInTheMemoryOfAFewRows) {
    pcd_options encode;
    pcd_options_init(&encode);
    encode.columns = 8;
    encode.invert = 1;
    const std::string text(300, 'x');
    pcd_result* result = pcd_encode(text.data(), text.size(), &encode);
    ASSERT_EQ(result->status, PCD_OK);
    const pcd_symbol& s = result->symbols[0];
    for (const PngCase& c : {PngCase{0, 0x000000}, PngCase{90, 0x3366CC}}) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation));
        pcd_png_options options;
        pcd_png_options_init(&options);
        options.raster.module_width = 60;
        options.raster.module_height = 180;
        options.raster.quiet = 2;
        options.raster.rotation = c.rotation;
        options.raster.dark = c.dark;
        const bool grey = c.dark == 0;
        const std::uint32_t dark = c.dark, light = 0xFFFFFF;
        std::uint32_t width = 0, height = 0;
        long long wrong = 0;
        capi_test::PngStreamDecoder decoder(
            [&](std::uint32_t y, const unsigned char* row, std::size_t bytes) {
                width = static_cast<std::uint32_t>(bytes / (grey ? 1 : 3));
                height = y + 1;
                for (std::uint32_t x = 0; x < width; ++x) {
                    const std::uint32_t colour = DarkAt(s, options.raster, x, y) ? dark : light;
                    const unsigned char* p = row + x * (grey ? 1 : 3);
                    const std::uint32_t got = grey ? (p[0] ? 0xFFFFFFu : 0u)
                                                   : (std::uint32_t{p[0]} << 16) | (p[1] << 8) | p[2];
                    wrong += got != colour;
                }
            });
        Streamed streamed{&decoder, 0};
        failAt = 0;
        live = 0;
        liveBytes = peakBytes = 0;
        tracking = true;
        const pcd_status status = pcd_write_png(&s, &options, Decode, &streamed);
        tracking = false;
        ASSERT_EQ(status, PCD_OK);
        ASSERT_TRUE(decoder.finished()) << decoder.error();
        const long long drawnRow = static_cast<long long>(width) * (grey ? 1 : 3);
        const long long picture = drawnRow * height;
        EXPECT_GT(picture, 100 * peakBytes) << "a raster of " << picture << " bytes";
        EXPECT_EQ(height, decoder.header().height);
        EXPECT_EQ(wrong, 0) << "pixels differ";
        // A drawn row, the row and the row above in the file's form, and
        // deflate's fixed buffers: output and chunk (32 KiB each), a block
        // of tokens (64 KiB), the window, hash heads and chains (224 KiB).
        EXPECT_LE(peakBytes, 3 * drawnRow + 360 * 1024) << "for a row of " << drawnRow << " bytes";
        EXPECT_EQ(live, 0);
        std::printf("%u x %u pixels (%s): %lld bytes of PNG, peak %lld bytes allocated\n", width,
                    height, grey ? "1-bit grey" : "RGB", streamed.bytes, peakBytes);
    }
    pcd_result_free(result);
}

}  // namespace
