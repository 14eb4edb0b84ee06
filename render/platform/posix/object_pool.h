// The object pool of the posix device: the memory behind pens, brushes,
// bitmaps (gdi_objects.h) and device contexts. The painter creates, selects
// and deletes a pen and a brush for every module, so those paths take no lock
// and allocate nothing once warm: objects come from a per-thread free list,
// refilled from a shared pool in batches of 128 and trimmed back to it above
// 1024; a thread's list returns to the shared pool when the thread ends.
// Device contexts are few: one shared, locked list. Memory is never given
// back to the system, so a deleted handle stays readable (with the free tag).
#ifndef PELLICORDE_OBJECT_POOL_H
#define PELLICORDE_OBJECT_POOL_H

#include "gdi_objects.h"

namespace pcdgdi {

// The calling thread's free list. Trivial and constant-initialised, so that
// reaching it costs no initialisation check; its blocks go back to the
// shared pool at thread exit through a pthread key registered when the
// thread first needs the list.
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

inline thread_local ThreadObjectCache t_objects;

constexpr int kThreadCacheLimit = 1024;

// The slow paths, out of line: an empty list refilled from the shared pool
// (returns the block taken, null when memory runs out), a list above
// kThreadCacheLimit trimmed back to it, a thread whose list is not active.
GdiObject* RefillThreadCache(ThreadObjectCache& cache);
void TrimThreadCache(ThreadObjectCache& cache);
void ReleaseToShared(GdiObject* object, ThreadObjectCache& cache);

inline void PushToThreadCache(GdiObject* object, ThreadObjectCache& cache) {
    object->nextFree = cache.head;
    cache.head = object;
    if (++cache.count > kThreadCacheLimit) TrimThreadCache(cache);
}

// A block for a GdiObject, its contents unset; null when memory runs out.
// Inline: the painter takes two per module on the device.
inline GdiObject* AcquireObject() {
    ThreadObjectCache& cache = t_objects;
    GdiObject* object = cache.head;
    if (!object) return RefillThreadCache(cache);
    cache.head = object->nextFree;
    --cache.count;
    return object;
}

// Takes a block back: tagged free, its bitmap pointer cleared.
inline void ReleaseObject(GdiObject* object) {
    object->tag = kTagFree;
    object->bitmap = nullptr;
    ThreadObjectCache& cache = t_objects;
    if (cache.state != kCacheActive) {
        ReleaseToShared(object, cache);
        return;
    }
    PushToThreadCache(object, cache);
}

// The same for device contexts.
DeviceContext* AcquireDc();
void ReleaseDc(DeviceContext* dc);

}  // namespace pcdgdi

#endif
