// The object pool of the posix device. Blocks are carved from chunks that
// are never freed, so stale handles stay readable; the chunk lists keep
// every chunk reachable for leak checkers.
#include "object_pool.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include <pthread.h>

namespace pcdgdi {

namespace {


// Sits at the start of each malloc block, with the pooled objects behind it.
struct Chunk {
    Chunk* next;
};

constexpr int kObjectsPerChunk = 256;
// Half a chunk, so a fresh chunk serves two full refills before malloc is needed again.
constexpr int kRefillBatch = 128;

std::mutex g_objectPoolMutex;
GdiObject* g_freeObjects = nullptr;
Chunk* g_objectChunks = nullptr;

// Takes up to `want` blocks from the shared pool (allocating a chunk when it
// is empty); returns them linked, with their count in *count.
GdiObject* TakeShared(int want, int* count) {
    std::lock_guard<std::mutex> lock(g_objectPoolMutex);
    if (!g_freeObjects) {
        // Rounds the chunk header up to the object's alignment, so that the first object behind it
        // is properly aligned.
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
            // Blocks start with the free tag and are pushed one by one, so the list runs from the
            // highest address down.
            objects[i] = GdiObject{kTagFree, false, 0, 1, 0, nullptr, g_freeObjects};
            g_freeObjects = &objects[i];
        }
    }
    GdiObject* head = g_freeObjects;
    GdiObject* last = head;
    // The list holds at least one block here, so counting starts at 1. The walk stops at the
    // list's end: with 5 blocks left and 128 wanted, the caller gets 5 and no chunk is allocated.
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

// Takes a chain already linked from head to last and splices it in under the lock; walking the
// chain is left to the callers, outside the lock.
void GiveShared(GdiObject* head, GdiObject* last) {
    std::lock_guard<std::mutex> lock(g_objectPoolMutex);
    last->nextFree = g_freeObjects;
    g_freeObjects = head;
}

pthread_key_t g_exitKey;
std::once_flag g_exitKeyOnce;
bool g_exitKeyMade = false;

// Runs at thread exit with the cache that Register stored under the key. Closing the cache first
// makes later releases on this thread go straight to the shared list instead of into a cache
// nobody would empty.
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
    // The value must be non-null, since pthread calls the key's destructor only for threads that
    // have one set. Without that call at exit, cached blocks would be lost to other threads, so a
    // failure closes the cache.
    const bool registered = g_exitKeyMade && pthread_setspecific(g_exitKey, &cache) == 0;
    cache.state = registered ? kCacheActive : kCacheClosed;
}

}  // namespace

// Returns one block and caches the rest. The cache must be empty on entry, because its head is
// overwritten.
GdiObject* RefillThreadCache(ThreadObjectCache& cache) {
    Register(cache);
    const bool keep = cache.state == kCacheActive;
    int n = 0;
    // A closed cache has no exit hook to return spare blocks, so it takes just the one it needs.
    GdiObject* batch = TakeShared(keep ? kRefillBatch : 1, &n);
    if (!batch || !keep) return batch;
    cache.head = batch->nextFree;
    // The first block goes to the caller: a batch of 128 leaves 127, a batch of 1 leaves an empty
    // cache.
    cache.count = n - 1;
    return batch;
}

// Hands the older half back, so that a thread deleting what others create
// does not hoard blocks.
void TrimThreadCache(ThreadObjectCache& cache) {
    // The list must hold more than kThreadCacheLimit / 2 blocks, since the part behind the cut is
    // followed without a null check.
    GdiObject* last = cache.head;
    // Starts at 1 because last is already the first block; a limit of 8 would take three steps and
    // keep four blocks.
    for (int i = 1; i < kThreadCacheLimit / 2; ++i) last = last->nextFree;
    GdiObject* rest = last->nextFree;
    last->nextFree = nullptr;
    GdiObject* restLast = rest;
    while (restLast->nextFree) restLast = restLast->nextFree;
    cache.count = kThreadCacheLimit / 2;
    GiveShared(rest, restLast);
}

void ReleaseToShared(GdiObject* object, ThreadObjectCache& cache) {
    // A thread may delete before it ever creates, so the cache may still be unregistered here.
    Register(cache);
    if (cache.state != kCacheActive) {
        GiveShared(object, object);
        return;
    }
    PushToThreadCache(object, cache);
}

namespace {

// --- Device contexts (few: one shared, locked list) ---------------------------

constexpr int kDcsPerChunk = 32;

// Separate from the object mutex, so creating DCs does not hold up pen and brush refills.
std::mutex g_dcPoolMutex;
DeviceContext* g_freeDcs = nullptr;
Chunk* g_dcChunks = nullptr;

}  // namespace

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
    // The block leaves with its free tag; it becomes a live handle only once NewDc fills it in.
    DeviceContext* dc = g_freeDcs;
    g_freeDcs = dc->nextFree;
    return dc;
}

void ReleaseDc(DeviceContext* dc) {
    std::lock_guard<std::mutex> lock(g_dcPoolMutex);
    // From here on LiveDc refuses the handle. The block goes to the front of the list, so the next
    // AcquireDc may return the same address.
    dc->tag = kTagFree;
    dc->nextFree = g_freeDcs;
    g_freeDcs = dc;
}

}  // namespace pcdgdi
