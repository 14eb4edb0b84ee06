/*
 * Sends the heap calls through wrappers that keep a byte count for the whole process and, for each
 * thread, a list of events and an optional injected failure. An allocating wrapper first asks
 * Refuse, then calls the real function, then updates liveBytes through Held and the event buffer
 * through Note. An AllocationLog arms the ThreadLog of its thread when it is built, and Stop
 * copies the buffered events out. A thread has a single ThreadLog, so a second log built there
 * while one is recording restarts the counters of both.
 */
#include "allocation_log.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PCD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCD_ASAN 1
#endif
#endif
#ifndef PCD_ASAN
#define PCD_ASAN 0
#endif

#if PCD_ASAN
#include <sanitizer/lsan_interface.h>
#endif

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* pointer, std::size_t size);
void __real_free(void* pointer);
}

namespace {

// Per-thread recording state. Events go to a fixed buffer: the wrappers
// must not allocate while they record.
constexpr int kMaxEvents = 4096;
struct ThreadLog {
    bool recording;
    // Counts requests, the refused one included; a realloc counts once.
    int allocations;
    int failAt;
    bool refused;
    int count;
    reliability::HeapEvent events[kMaxEvents];
};
thread_local ThreadLog threadLog;

std::atomic<std::int64_t> liveBytes{0};

void Note(reliability::HeapEvent::Kind kind, std::size_t size, const void* pointer) {
    ThreadLog& log = threadLog;
    // Once the buffer holds 4096 events, later ones are dropped, while Refuse and liveBytes go on
    // counting.
    if (log.recording && log.count < kMaxEvents) log.events[log.count++] = {kind, size, pointer};
}

// True when this allocation is the one to refuse.
bool Refuse() {
    ThreadLog& log = threadLog;
    if (!log.recording) return false;
    ++log.allocations;
    // The count is raised before this test, so it starts at 1 and failAt 0 matches no request.
    // With failAt 3 the third request gets null and the fourth succeeds again.
    if (log.allocations == log.failAt) {
        log.refused = true;
        return true;
    }
    return false;
}

// Asks the allocator for the usable size, so that a block is subtracted with the size it was added
// with. It must therefore run while the block is still allocated.
void Held(const void* pointer, int sign) {
    if (pointer != nullptr) {
        liveBytes.fetch_add(
            sign * static_cast<std::int64_t>(malloc_usable_size(const_cast<void*>(pointer))),
            std::memory_order_relaxed);
    }
}

}  // namespace

extern "C" {

void* __wrap_malloc(std::size_t size) {
    if (Refuse()) return nullptr;
    void* p = __real_malloc(size);
    Held(p, +1);
    if (p != nullptr) Note(reliability::HeapEvent::Allocate, size, p);
    return p;
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
    if (Refuse()) return nullptr;
    void* p = __real_calloc(count, size);
    Held(p, +1);
    if (p != nullptr) Note(reliability::HeapEvent::Allocate, count * size, p);
    return p;
}

void* __wrap_realloc(void* pointer, std::size_t size) {
    // Returns before the old block is touched: it stays valid and counted, as after a real
    // failure.
    if (Refuse()) return nullptr;
    // Taken off before the real call, since afterwards the old block may be gone and its size
    // cannot be asked.
    Held(pointer, -1);
    void* p = __real_realloc(pointer, size);
    if (p == nullptr && size != 0) {
        Held(pointer, +1);  // the old block stays
        return nullptr;
    }
    Held(p, +1);
    // Logged as a release and an allocation even when the block grows in place: a malloc followed
    // by one realloc gives two allocations and one release.
    if (pointer != nullptr) Note(reliability::HeapEvent::Release, 0, pointer);
    if (p != nullptr) Note(reliability::HeapEvent::Allocate, size, p);
    return p;
}

void __wrap_free(void* pointer) {
    if (pointer != nullptr) {
        Held(pointer, -1);
        Note(reliability::HeapEvent::Release, 0, pointer);
    }
    __real_free(pointer);
}

}  // extern "C"

#if !PCD_ASAN
// Without AddressSanitizer (which brings its own), operator new goes through
// the wrapped malloc too, so that LiveHeapBytes sees C++ allocations.
void* operator new(std::size_t size) {
    // malloc(0) may return null, which would look like a failure here, so one byte is requested
    // instead.
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace reliability {

AllocationLog::AllocationLog(int failAt) {
    // Reserved before recording starts, so this allocation is not logged; the room also suffices
    // for the copy in Stop.
    events_.reserve(kMaxEvents);
    ThreadLog& log = threadLog;
    log.allocations = 0;
    log.failAt = failAt;
    log.refused = false;
    log.count = 0;
    log.recording = true;
}

AllocationLog::~AllocationLog() { Stop(); }

void AllocationLog::Stop() {
    // The destructor calls Stop again after an explicit one; without this test it would end the
    // recording of a newer log on the same thread.
    if (stopped_) return;
    ThreadLog& log = threadLog;
    log.recording = false;
    stopped_ = true;
    refused_ = log.refused;
    events_.assign(log.events, log.events + log.count);
}

int AllocationLog::allocations() const {
    int n = 0;
    // events_ is filled by Stop, so the result is 0 until then.
    for (const HeapEvent& e : events_) n += e.kind == HeapEvent::Allocate;
    return n;
}

int AllocationLog::releases() const {
    int n = 0;
    for (const HeapEvent& e : events_) n += e.kind == HeapEvent::Release;
    return n;
}

std::int64_t LiveHeapBytes() { return liveBytes.load(); }

bool UnderAddressSanitizer() { return PCD_ASAN != 0; }

bool LeakSanitizerFindsLeaks() {
#if PCD_ASAN
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

}  // namespace reliability
