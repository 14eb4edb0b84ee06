// Calls on several threads at once give what the same calls give one at a
// time, and threads that use the DLL and exit leave nothing on the heap: the
// DLL keeps per-thread wrappers in thread-local storage, which the runtime
// linked into it has to free when a thread ends. (The test program is built
// with the same -win32 thread-model runtime, hence the Windows thread calls.)
#include "check.h"
#include "dll.h"
#include "surface.h"

#include <string>
#include <vector>

using namespace wintest;

namespace {

const Request kRequests[] = {
    {"PDF417", 0, 0, 0, 0, 0, 0},
    {"Invoice 2024-000123456789012 total 1234567890123 EUR", 0, 0, 0, 0, 0, 0},
    {"PDF417 in four columns at level 5", 0, 0, 4, 5, 0, 0},
    {"0123456789012345678901234567890123456789", 0, 12, 0, 0, 0, 0},
};
constexpr int kRequestCount = int(sizeof kRequests / sizeof kRequests[0]);

// The pixels of a returned bitmap, top row first.
std::vector<WORD> PixelsOf(HBITMAP bitmap, int* width, int* height) {
    std::vector<WORD> pixels;
    BITMAP bm;
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof bm, &bm) != int(sizeof bm)) return pixels;
    PixelView view;
    view.bits = static_cast<const BYTE*>(bm.bmBits);
    view.width = *width = bm.bmWidth;
    view.height = *height = bm.bmHeight;
    view.stride = bm.bmWidthBytes;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) pixels.push_back(view.At(x, y));
    return pixels;
}

struct Expected {
    std::vector<WORD> pixels;
    int width = 0, height = 0;
};
Expected serial[kRequestCount];

struct Worker {
    int first;             // request to start with
    int rounds;
    std::string mismatch;  // the first difference, empty when none
};

DWORD WINAPI Work(void* argument) {
    Worker* w = static_cast<Worker*>(argument);
    for (int round = 0; round < w->rounds && w->mismatch.empty(); ++round) {
        const int i = (w->first + round) % kRequestCount;
        HBITMAP bitmap = CallMake(kRequests[i]);
        int width = 0, height = 0;
        GdiFlush();
        const std::vector<WORD> pixels = PixelsOf(bitmap, &width, &height);
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (width != serial[i].width || height != serial[i].height || pixels != serial[i].pixels)
            w->mismatch = Format("request %d, round %d: %dx%d bitmap differs from the serial %dx%d",
                                 i, round, width, height, serial[i].width, serial[i].height);
    }
    return 0;
}

// Every export once, on the calling thread.
DWORD WINAPI UseEveryExport(void*) {
    static const void* const vtable[4] = {};
    Canvas canvas(720, 160);
    struct {
        const void* vtable;
        HDC output, attributes;
    } cdc = {vtable, canvas.dc(), canvas.dc()};
    HBITMAP a = CallMake({"PDF417", 0, 0, 0, 0, 0, 0});
    HBITMAP b = CallMakeEx("", {"PDF417", 0, 0, 0, 0, 600, 600});
    CallPrt(canvas.dc(), 3, 4, "", {"PDF417", 0, 0, 0, 0, 0, 0});
    CallTest(&cdc);
    if (a != nullptr) DeleteObject(a);
    if (b != nullptr) DeleteObject(b);
    return 0;
}

// Bytes in use on every heap of the process.
SIZE_T HeapBytesInUse() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    SIZE_T total = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        PROCESS_HEAP_ENTRY entry;
        entry.lpData = nullptr;
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

void RunThreads(LPTHREAD_START_ROUTINE routine, void* const* arguments, int count) {
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        HANDLE t = CreateThread(nullptr, 0, routine, arguments[i], 0, nullptr);
        CHECK(t != nullptr);
        if (t != nullptr) threads.push_back(t);
    }
    for (HANDLE t : threads) {
        CHECK_EQ(WaitForSingleObject(t, 120000), WAIT_OBJECT_0);
        CloseHandle(t);
    }
}

}  // namespace

WIN_TEST(CallsOnEightThreadsGiveTheSerialBitmaps) {
    for (int i = 0; i < kRequestCount; ++i) {
        HBITMAP bitmap = CallMake(kRequests[i]);
        GdiFlush();
        serial[i].pixels = PixelsOf(bitmap, &serial[i].width, &serial[i].height);
        CHECK(!serial[i].pixels.empty());
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
    Worker workers[8];
    void* arguments[8];
    for (int i = 0; i < 8; ++i) {
        workers[i] = {i, 40, std::string()};
        arguments[i] = &workers[i];
    }
    RunThreads(Work, arguments, 8);
    for (const Worker& w : workers) CHECK_NO_MISMATCH(w.mismatch);
}

WIN_TEST(ThreadsThatExitLeaveNothingOnTheHeap) {
    UseEveryExport(nullptr);  // what the process sets up once does not count
    void* none[1] = {nullptr};
    RunThreads(UseEveryExport, none, 1);
    const SIZE_T before = HeapBytesInUse();
    constexpr int kThreads = 300;
    for (int i = 0; i < kThreads; ++i) RunThreads(UseEveryExport, none, 1);
    const SIZE_T after = HeapBytesInUse();
    // A few bytes of slack for the heap's own bookkeeping; a leak of even
    // four bytes per thread is 1200.
    if (after > before + 1024)
        Fail(__FILE__, __LINE__,
             Format("%d threads left %lu heap bytes behind (%lu in use before, %lu after)",
                    kThreads, static_cast<unsigned long>(after - before),
                    static_cast<unsigned long>(before), static_cast<unsigned long>(after)));
}
