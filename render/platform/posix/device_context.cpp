// In-memory raster device: device contexts, pens, brushes, 16-bit DIB sections
// and Rectangle. The painter creates, selects and deletes a pen and a brush for
// every module, so those paths avoid locks and allocation: objects come from a
// per-thread free list that is refilled from a shared pool in batches.
#include "gdi_backend.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <pthread.h>

namespace pcdgdi {

namespace {

// Tags mark what a pooled block currently is; a deleted handle keeps its
// memory with the free tag, so using it again is detected. The three object
// kinds are consecutive, so one comparison tells a live object.
constexpr std::uint32_t kTagFree = 0x65657246u;
constexpr std::uint32_t kTagPen = 0x47444901u;
constexpr std::uint32_t kTagBrush = 0x47444902u;
constexpr std::uint32_t kTagBitmap = 0x47444903u;
constexpr std::uint32_t kTagDc = 0x63446364u;

constexpr std::uint16_t kColourBits = 0x7FFF;

struct BitmapData {
    std::int64_t width;
    std::int64_t height;
    std::size_t stride;
    bool topDown;
    unsigned char* pixels;
    BITMAPINFOHEADER header;
};

}  // namespace

struct GdiObject {
    std::uint32_t tag;
    bool stock;
    std::uint16_t pixel;      // pen and brush colour as a 5-5-5 pixel
    std::int32_t penWidth;    // >= 1
    std::int32_t selections;  // DCs this object is selected into (not counted for stock objects)
    BitmapData* bitmap;       // null for pens, brushes and the stock bitmap
    GdiObject* nextFree;
};

struct DeviceContext {
    std::uint32_t tag;
    bool memory;
    GdiObject* pen;
    GdiObject* brush;
    GdiObject* bitmap;
    int rop2;
    int bkMode;
    COLORREF bkColor;
    DeviceContext* nextFree;
};

namespace {

// Read-only after static initialisation: shared by every DC of every thread.
GdiObject g_stockPen = {kTagPen, true, 0x0000, 1, 0, nullptr, nullptr};
GdiObject g_stockBrush = {kTagBrush, true, 0x7FFF, 1, 0, nullptr, nullptr};
GdiObject g_stockBitmap = {kTagBitmap, true, 0, 1, 0, nullptr, nullptr};

std::uint16_t PixelOf(COLORREF color) {
    const unsigned r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return std::uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// --- Object pool -------------------------------------------------------------
// Blocks are carved from chunks that are never freed, so stale handles stay
// readable. The chunk list keeps every chunk reachable for leak checkers.

struct Chunk {
    Chunk* next;
};

constexpr int kObjectsPerChunk = 256;
constexpr int kRefillBatch = 128;
constexpr int kThreadCacheLimit = 1024;

std::mutex g_objectPoolMutex;
GdiObject* g_freeObjects = nullptr;
Chunk* g_objectChunks = nullptr;

// Takes up to `want` blocks from the shared pool (allocating a chunk when it
// is empty); returns them linked, with their count in *count.
GdiObject* TakeShared(int want, int* count) {
    std::lock_guard<std::mutex> lock(g_objectPoolMutex);
    if (!g_freeObjects) {
        const std::size_t header =
            (sizeof(Chunk) + alignof(GdiObject) - 1) / alignof(GdiObject) * alignof(GdiObject);
        void* memory = std::malloc(header + sizeof(GdiObject) * kObjectsPerChunk);
        if (!memory) {
            *count = 0;
            return nullptr;
        }
        Chunk* chunk = static_cast<Chunk*>(memory);
        chunk->next = g_objectChunks;
        g_objectChunks = chunk;
        GdiObject* objects =
            reinterpret_cast<GdiObject*>(static_cast<unsigned char*>(memory) + header);
        for (int i = 0; i < kObjectsPerChunk; ++i) {
            objects[i] = GdiObject{kTagFree, false, 0, 1, 0, nullptr, g_freeObjects};
            g_freeObjects = &objects[i];
        }
    }
    GdiObject* head = g_freeObjects;
    GdiObject* last = head;
    int n = 1;
    while (n < want && last->nextFree) {
        last = last->nextFree;
        ++n;
    }
    g_freeObjects = last->nextFree;
    last->nextFree = nullptr;
    *count = n;
    return head;
}

void GiveShared(GdiObject* head, GdiObject* last) {
    std::lock_guard<std::mutex> lock(g_objectPoolMutex);
    last->nextFree = g_freeObjects;
    g_freeObjects = head;
}

// The calling thread's free list. Trivial, so that reaching it costs no
// initialisation check; its blocks go back to the shared pool at thread exit
// through a pthread key registered when the thread first needs the list.
enum CacheState : unsigned char {
    kCacheUnregistered,  // zero-initialised: nothing cached yet
    kCacheActive,
    kCacheClosed,  // the thread is ending, or could not register: use the shared pool
};

struct ThreadObjectCache {
    GdiObject* head;
    int count;
    CacheState state;
};

thread_local ThreadObjectCache t_objects;

pthread_key_t g_exitKey;
std::once_flag g_exitKeyOnce;
bool g_exitKeyMade = false;

void ReturnThreadCache(void* data) {
    ThreadObjectCache* cache = static_cast<ThreadObjectCache*>(data);
    cache->state = kCacheClosed;
    if (cache->head) {
        GdiObject* last = cache->head;
        while (last->nextFree) last = last->nextFree;
        GiveShared(cache->head, last);
        cache->head = nullptr;
        cache->count = 0;
    }
}

// Makes an unregistered cache active (or closed when that fails).
void Register(ThreadObjectCache& cache) {
    if (cache.state != kCacheUnregistered) return;
    std::call_once(g_exitKeyOnce,
                   [] { g_exitKeyMade = pthread_key_create(&g_exitKey, ReturnThreadCache) == 0; });
    const bool registered = g_exitKeyMade && pthread_setspecific(g_exitKey, &cache) == 0;
    cache.state = registered ? kCacheActive : kCacheClosed;
}

GdiObject* Refill(ThreadObjectCache& cache) {
    Register(cache);
    const bool keep = cache.state == kCacheActive;
    int n = 0;
    GdiObject* batch = TakeShared(keep ? kRefillBatch : 1, &n);
    if (!batch || !keep) return batch;
    cache.head = batch->nextFree;
    cache.count = n - 1;
    return batch;
}

inline GdiObject* AcquireObject() {
    ThreadObjectCache& cache = t_objects;
    GdiObject* object = cache.head;
    if (!object) return Refill(cache);
    cache.head = object->nextFree;
    --cache.count;
    return object;
}

// Hands the older half back, so that a thread deleting what others create
// does not hoard blocks.
void TrimThreadCache(ThreadObjectCache& cache) {
    GdiObject* last = cache.head;
    for (int i = 1; i < kThreadCacheLimit / 2; ++i) last = last->nextFree;
    GdiObject* rest = last->nextFree;
    last->nextFree = nullptr;
    GdiObject* restLast = rest;
    while (restLast->nextFree) restLast = restLast->nextFree;
    cache.count = kThreadCacheLimit / 2;
    GiveShared(rest, restLast);
}

inline void ReleaseObject(GdiObject* object) {
    object->tag = kTagFree;
    object->bitmap = nullptr;
    ThreadObjectCache& cache = t_objects;
    if (cache.state != kCacheActive) {
        Register(cache);
        if (cache.state != kCacheActive) {
            GiveShared(object, object);
            return;
        }
    }
    object->nextFree = cache.head;
    cache.head = object;
    if (++cache.count > kThreadCacheLimit) TrimThreadCache(cache);
}

inline bool IsLive(const GdiObject* object) {
    return object && object->tag - kTagPen <= kTagBitmap - kTagPen;
}

// --- Device-context pool (DCs are few: one shared, locked list) --------------

constexpr int kDcsPerChunk = 32;

std::mutex g_dcPoolMutex;
DeviceContext* g_freeDcs = nullptr;
Chunk* g_dcChunks = nullptr;

DeviceContext* AcquireDc() {
    std::lock_guard<std::mutex> lock(g_dcPoolMutex);
    if (!g_freeDcs) {
        const std::size_t header = (sizeof(Chunk) + alignof(DeviceContext) - 1) /
                                   alignof(DeviceContext) * alignof(DeviceContext);
        void* memory = std::malloc(header + sizeof(DeviceContext) * kDcsPerChunk);
        if (!memory) return nullptr;
        Chunk* chunk = static_cast<Chunk*>(memory);
        chunk->next = g_dcChunks;
        g_dcChunks = chunk;
        DeviceContext* dcs =
            reinterpret_cast<DeviceContext*>(static_cast<unsigned char*>(memory) + header);
        for (int i = 0; i < kDcsPerChunk; ++i) {
            dcs[i] = DeviceContext{kTagFree, false, nullptr, nullptr, nullptr, 0, 0, 0, g_freeDcs};
            g_freeDcs = &dcs[i];
        }
    }
    DeviceContext* dc = g_freeDcs;
    g_freeDcs = dc->nextFree;
    return dc;
}

void ReleaseDc(DeviceContext* dc) {
    std::lock_guard<std::mutex> lock(g_dcPoolMutex);
    dc->tag = kTagFree;
    dc->nextFree = g_freeDcs;
    g_freeDcs = dc;
}

DeviceContext* LiveDc(HDC dc) { return dc && dc->tag == kTagDc ? dc : nullptr; }

HDC NewDc(bool memory) {
    DeviceContext* dc = AcquireDc();
    if (!dc) return nullptr;
    *dc = DeviceContext{kTagDc,     memory, &g_stockPen,        &g_stockBrush, &g_stockBitmap,
                        R2_COPYPEN, OPAQUE, RGB(255, 255, 255), nullptr};
    return dc;
}

void Unselect(GdiObject* object) {
    if (!object->stock) --object->selections;
}

void Select(GdiObject* object) {
    if (!object->stock) ++object->selections;
}

// --- Drawing -------------------------------------------------------------------

// A mix mode with a fixed source reduces to result = (dest & keep) ^ flip on
// every bit, so a span needs no per-pixel decision. Mode m - 1 is the truth
// table of GDI's binary raster operations, indexed by source * 2 + dest.
struct Mix {
    std::uint16_t keep;
    std::uint16_t flip;
};

Mix MixOf(int mode, std::uint16_t source) {
    if (mode == R2_COPYPEN) return Mix{0, std::uint16_t(source & kColourBits)};
    const unsigned table = unsigned(mode - 1);
    const std::uint16_t s = source & kColourBits;
    const std::uint16_t ns = ~source & kColourBits;
    auto bits = [table](unsigned index) -> std::uint16_t {
        return (table >> index) & 1u ? kColourBits : 0;
    };
    const std::uint16_t whenDestClear = std::uint16_t((ns & bits(0)) | (s & bits(2)));
    const std::uint16_t whenDestSet = std::uint16_t((ns & bits(1)) | (s & bits(3)));
    return Mix{std::uint16_t(whenDestClear ^ whenDestSet), whenDestClear};
}

// Fills n pixels with stores of 8 (or 4) bytes; the last store may overlap
// the one before it, so short spans need no tail loop.
inline void FillPixels(std::uint16_t* p, std::size_t n, std::uint16_t value) {
    const std::uint64_t pattern = value * 0x0001000100010001ull;
    if (n >= 4) {
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) std::memcpy(p + i, &pattern, sizeof pattern);
        if (i < n) std::memcpy(p + n - 4, &pattern, sizeof pattern);
    } else if (n >= 2) {
        const std::uint32_t pair = std::uint32_t(pattern);
        std::memcpy(p, &pair, sizeof pair);
        std::memcpy(p + n - 2, &pair, sizeof pair);
    } else if (n == 1) {
        *p = value;
    }
}

inline void MixPixels(std::uint16_t* p, std::size_t n, Mix mix) {
    if (mix.keep == 0) {
        FillPixels(p, n, mix.flip);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) p[i] = std::uint16_t((p[i] & mix.keep) ^ mix.flip);
}

// A block of rows of n pixels each, `step` bytes apart, all under one mix.
// The common case, a module in copy mode, picks its store pattern once and
// then costs a store or two per row.
void FillBlock(unsigned char* first, std::ptrdiff_t step, std::size_t n, std::int64_t rows,
               Mix mix) {
    unsigned char* row = first;
    if (mix.keep != 0) {
        for (std::int64_t y = 0; y < rows; ++y, row += step)
            MixPixels(reinterpret_cast<std::uint16_t*>(row), n, mix);
        return;
    }
    const std::uint16_t value = mix.flip;
    const std::uint64_t quad = value * 0x0001000100010001ull;
    const std::uint32_t pair = std::uint32_t(quad);
    if (n == 1) {
        for (std::int64_t y = 0; y < rows; ++y, row += step) std::memcpy(row, &value, 2);
    } else if (n < 4) {
        for (std::int64_t y = 0; y < rows; ++y, row += step) {
            std::memcpy(row, &pair, 4);
            std::memcpy(row + 2 * n - 4, &pair, 4);
        }
    } else if (n <= 8) {
        for (std::int64_t y = 0; y < rows; ++y, row += step) {
            std::memcpy(row, &quad, 8);
            std::memcpy(row + 2 * n - 8, &quad, 8);
        }
    } else {
        for (std::int64_t y = 0; y < rows; ++y, row += step)
            FillPixels(reinterpret_cast<std::uint16_t*>(row), n, value);
    }
}

// A half-open column span already clipped to the bitmap.
struct Span {
    std::int64_t begin;
    std::int64_t end;
};

Span Clip(std::int64_t begin, std::int64_t end, std::int64_t lo, std::int64_t hi) {
    Span s{begin < lo ? lo : begin, end > hi ? hi : end};
    if (s.end < s.begin) s.end = s.begin;
    return s;
}

void MixSpan(std::uint16_t* row, Span span, Mix mix) {
    if (span.end > span.begin) MixPixels(row + span.begin, std::size_t(span.end - span.begin), mix);
}

}  // namespace

// --- Device contexts -----------------------------------------------------------

HDC CreateDCA(const char* driver, const char*, const char*, const void*) {
    static const char kDisplay[] = "DISPLAY";
    if (!driver) return nullptr;
    for (std::size_t i = 0; i < sizeof kDisplay; ++i) {
        char c = driver[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != kDisplay[i]) return nullptr;
    }
    return NewDc(false);
}

HDC CreateCompatibleDC(HDC dc) {
    if (dc && !LiveDc(dc)) return nullptr;
    return NewDc(true);
}

BOOL DeleteDC(HDC handle) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc) return 0;
    Unselect(dc->pen);
    Unselect(dc->brush);
    Unselect(dc->bitmap);
    ReleaseDc(dc);
    return 1;
}

// --- Bitmaps -------------------------------------------------------------------

namespace {

// CreateDIBSection and CreateDIBSectionToOverwrite: the pixels zeroed, or
// only the padding at the end of each row.
HBITMAP NewDibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                      bool zeroed) {
    if (bits) *bits = nullptr;
    if (dc && !LiveDc(dc)) return nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& in = info->bmiHeader;
    if (in.biSize < sizeof(BITMAPINFOHEADER) || in.biPlanes != 1 || in.biBitCount != 16 ||
        in.biCompression != BI_RGB)
        return nullptr;
    if (in.biWidth <= 0 || in.biHeight == 0 || in.biHeight == INT32_MIN) return nullptr;

    const std::uint64_t width = std::uint64_t(in.biWidth);
    const std::uint64_t height =
        in.biHeight < 0 ? std::uint64_t(-std::int64_t(in.biHeight)) : std::uint64_t(in.biHeight);
    const std::uint64_t stride = (width * 2 + 3) & ~std::uint64_t(3);
    const std::uint64_t bytes = stride * height;  // < 2^33 * 2^31: no overflow in 64 bits
    if (bytes > 0xFFFFFFFFull || bytes > std::uint64_t(SIZE_MAX)) return nullptr;

    void* pixels = zeroed ? std::calloc(std::size_t(bytes), 1) : std::malloc(std::size_t(bytes));
    if (!pixels) return nullptr;
    if (!zeroed && stride != width * 2) {
        unsigned char* row = static_cast<unsigned char*>(pixels);
        for (std::uint64_t y = 0; y < height; ++y, row += stride)
            std::memset(row + width * 2, 0, std::size_t(stride - width * 2));
    }
    BitmapData* data = static_cast<BitmapData*>(std::malloc(sizeof(BitmapData)));
    GdiObject* object = data ? AcquireObject() : nullptr;
    if (!object) {
        std::free(data);
        std::free(pixels);
        return nullptr;
    }
    data->width = std::int64_t(width);
    data->height = std::int64_t(height);
    data->stride = std::size_t(stride);
    data->topDown = in.biHeight < 0;
    data->pixels = static_cast<unsigned char*>(pixels);
    data->header = in;
    data->header.biSize = sizeof(BITMAPINFOHEADER);
    data->header.biSizeImage = DWORD(bytes);
    *object = GdiObject{kTagBitmap, false, 0, 1, 0, data, nullptr};
    if (bits) *bits = pixels;
    return object;
}

}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
    return NewDibSection(dc, info, usage, bits, section, true);
}

HBITMAP CreateDIBSectionToOverwrite(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                    HANDLE section, DWORD) {
    return NewDibSection(dc, info, usage, bits, section, false);
}

// --- Pens and brushes ------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID) return nullptr;
    GdiObject* object = AcquireObject();
    if (!object) return nullptr;
    *object = GdiObject{kTagPen, false, PixelOf(color), width < 1 ? 1 : width, 0, nullptr, nullptr};
    return object;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject* object = AcquireObject();
    if (!object) return nullptr;
    *object = GdiObject{kTagBrush, false, PixelOf(color), 1, 0, nullptr, nullptr};
    return object;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc || !object) return nullptr;
    GdiObject** slot;
    switch (object->tag) {
    case kTagPen:
        slot = &dc->pen;
        break;
    case kTagBrush:
        slot = &dc->brush;
        break;
    case kTagBitmap:
        if (!dc->memory) return nullptr;
        // A bitmap lives in one DC at a time.
        if (object != dc->bitmap && !object->stock && object->selections > 0) return nullptr;
        slot = &dc->bitmap;
        break;
    default:
        return nullptr;
    }
    GdiObject* previous = *slot;
    if (previous != object) {
        Unselect(previous);
        Select(object);
        *slot = object;
    }
    return previous;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->pen;
    case OBJ_BRUSH:
        return dc->brush;
    case OBJ_BITMAP:
        return dc->bitmap;
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!IsLive(object)) return 0;
    if (object->stock) return 1;
    if (object->selections > 0) return 0;
    if (BitmapData* data = object->bitmap) {
        std::free(data->pixels);
        std::free(data);
    }
    ReleaseObject(object);
    return 1;
}

int GetObject(HGDIOBJ object, int size, void* out) {
    if (!IsLive(object) || object->tag != kTagBitmap) return 0;
    const BitmapData* data = object->bitmap;
    if (!out) return data ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    if (size < int(sizeof(BITMAP))) return 0;

    BITMAP bm{};
    bm.bmPlanes = 1;
    if (data) {
        bm.bmWidth = LONG(data->width);
        bm.bmHeight = LONG(data->height);
        bm.bmWidthBytes = LONG(data->stride);
        bm.bmBitsPixel = 16;
        bm.bmBits = data->pixels;
    } else {
        bm.bmWidth = 1;
        bm.bmHeight = 1;
        bm.bmWidthBytes = 2;
        bm.bmBitsPixel = 1;
    }
    if (data && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih = data->header;
        std::memcpy(out, &ds, sizeof ds);
        return int(sizeof ds);
    }
    std::memcpy(out, &bm, sizeof bm);
    return int(sizeof bm);
}

// --- Attributes and drawing ----------------------------------------------------------

int GetROP2(HDC handle) {
    DeviceContext* dc = LiveDc(handle);
    return dc ? dc->rop2 : 0;
}

int SetROP2(HDC handle, int mode) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    const int previous = dc->rop2;
    dc->rop2 = mode;
    return previous;
}

int SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->bkColor;
    dc->bkColor = color;
    return previous;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = LiveDc(handle);
    if (!dc) return 0;
    const BitmapData* bm = dc->bitmap->bitmap;
    if (!bm || dc->rop2 == R2_NOP) return 1;

    std::int64_t l = left, r = right, t = top, b = bottom;
    if (r < l) {
        const std::int64_t x = l;
        l = r;
        r = x;
    }
    if (b < t) {
        const std::int64_t y = t;
        t = b;
        b = y;
    }
    const Span rows = Clip(t, b, 0, bm->height);
    const Span cols = Clip(l, r, 0, bm->width);
    if (rows.end == rows.begin || cols.end == cols.begin) return 1;

    const std::uint16_t penPixel = dc->pen->pixel, brushPixel = dc->brush->pixel;
    const Mix pen = MixOf(dc->rop2, penPixel);

    // Rows are walked from the top of the image; bottom-up bitmaps store it last.
    const std::int64_t firstRow = bm->topDown ? rows.begin : bm->height - 1 - rows.begin;
    unsigned char* first = bm->pixels + std::size_t(firstRow) * bm->stride;
    const std::ptrdiff_t stride = std::ptrdiff_t(bm->stride);
    const std::ptrdiff_t step = bm->topDown ? stride : -stride;

    if (penPixel == brushPixel) {
        FillBlock(first + std::size_t(cols.begin) * 2, step, std::size_t(cols.end - cols.begin),
                  rows.end - rows.begin, pen);
        return 1;
    }

    const Mix brush = MixOf(dc->rop2, brushPixel);
    // The border ring is penWidth pixels thick; each pixel falls in exactly
    // one of the bands, so xor-like modes apply once.
    const std::int64_t w = dc->pen->penWidth;
    const std::int64_t innerLeft = l + w < r ? l + w : r;
    const std::int64_t innerRight = r - w > innerLeft ? r - w : innerLeft;
    const std::int64_t innerTop = t + w < b ? t + w : b;
    const std::int64_t innerBottom = b - w > innerTop ? b - w : innerTop;
    const Span leftBorder = Clip(l, innerLeft, cols.begin, cols.end);
    const Span interior = Clip(innerLeft, innerRight, cols.begin, cols.end);
    const Span rightBorder = Clip(innerRight, r, cols.begin, cols.end);

    unsigned char* bytes = first;
    for (std::int64_t y = rows.begin; y < rows.end; ++y, bytes += step) {
        std::uint16_t* row = reinterpret_cast<std::uint16_t*>(bytes);
        if (y < innerTop || y >= innerBottom) {
            MixSpan(row, cols, pen);
        } else {
            MixSpan(row, leftBorder, pen);
            MixSpan(row, interior, brush);
            MixSpan(row, rightBorder, pen);
        }
    }
    return 1;
}

}  // namespace pcdgdi
