// Memory running out at every allocation of an encoding, a raster and an SVG:
// the call reports PCD_ERR_MEMORY (or succeeds), never crashes, and once the
// returned object is released nothing is left held. This program links the C
// interface's objects statically and wraps malloc, calloc, realloc and free;
// its operator new allocates through the wrapped malloc, so the standard
// containers inside the library fail on cue too.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* pointer, std::size_t size);
void __real_free(void* pointer);
}

namespace {

// While `tracking`: allocation number failAt (1-based) fails, and `live`
// counts blocks taken and not yet given back.
thread_local bool tracking = false;
thread_local int failAt = 0;
thread_local int allocations = 0;
thread_local long live = 0;
thread_local bool refused = false;

bool Refuse() {
    if (!tracking) return false;
    if (++allocations != failAt) return false;
    refused = true;
    return true;
}

void Taken(void* pointer) {
    if (tracking && pointer != nullptr) ++live;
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
    void* moved = __real_realloc(pointer, size);
    if (pointer == nullptr) Taken(moved);
    return moved;
}
void __wrap_free(void* pointer) {
    if (tracking && pointer != nullptr) --live;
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

}  // namespace
