// pellicorde_dll_bench: Pellicorde.dll under Windows (or Wine), timed in one
// run. MakePDF417 at 2 x 6 modules and MakePDF417Ex at 1 x 3, 5 x 1, 3 x 10
// and 5 x 16 (derived for 100, 600 x 20, 300 and 600 dpi, empty calibration
// path) of "PDF417" and of a workload text (encode, DIB section, the pixels,
// DeleteObject), each against the per-module GDI path of the same export:
// the export's own steps (screen DC, memory DC, a 16-bit DIB section
// selected into it, DeleteDC, DeleteObject) around PrtPDF417 with the same
// resolution, which paints every module with its own GDI pen, brush,
// selections and Rectangle. The drawing alone, onto a DC made once, is
// shown beside it.
//
//   pellicorde_dll_bench.exe <Pellicorde.dll> <workload file> [label]
//
// Prints one table: per row the median time per call of each side over 31
// batches of about 4 ms, the sides taking turns, the ratio GDI / ours of
// those medians, the per-module drawing alone, and what a new DIB section of that size costs by itself
// (created, each page written once, deleted: the floor of any new bitmap);
// then the goal's lines (>= 10 on every row). Figures only: the exit status
// is 0 whatever they say, 1 when something cannot run.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

typedef HBITMAP(__stdcall* MakeFn)(const char*, int, int, int, int, int, int, int, int, int,
                                   int, int, int);
typedef HBITMAP(__stdcall* MakeExFn)(const char*, const char*, int, int, int, int, int, int,
                                     int, int, int, int, int, int);
typedef int(__stdcall* PrtFn)(HDC, int, int, const char*, const char*, int, int, int, int, int,
                              int, int, int, int, int, int, int);

struct Dll {
    MakeFn make = nullptr;
    MakeExFn makeEx = nullptr;
    PrtFn prt = nullptr;
};

// The header of a 16-bit bottom-up DIB section of width x height, as the
// export makes its bitmap.
BITMAPINFO Dib16Info(int width, int height) {
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A memory DC with a 16-bit bottom-up DIB section of width x height.
class DibTarget {
public:
    DibTarget(int width, int height) {
        BITMAPINFO info = Dib16Info(width, height);
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        kept_ = SelectObject(dc_, bitmap_);
    }
    ~DibTarget() {
        SelectObject(dc_, kept_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibTarget(const DibTarget&) = delete;
    DibTarget& operator=(const DibTarget&) = delete;
    bool ok() const { return dc_ != nullptr && bitmap_ != nullptr; }
    HDC dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ kept_ = nullptr;
};

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(frequency.QuadPart);
}

// Calls of f per timed batch: enough for a batch of about 4 ms, at least 1.
int BatchFor(const std::function<void()>& f) {
    int batch = 1;
    for (;;) {
        const double start = Now();
        for (int i = 0; i < batch; ++i) f();
        if (Now() - start > 0.004 || batch >= (1 << 20)) return batch;
        batch *= 2;
    }
}

// Seconds per call of each function, the median of kRounds batches each.
// The batches take turns, in an order that rotates every round, so that
// every side samples the same moments of a machine whose load and Wine's
// background work come and go: ratios of the medians compare like with
// like.
constexpr int kRounds = 31;
std::vector<double> InterleavedMedians(const std::vector<std::function<void()>>& fs) {
    const std::size_t n = fs.size();
    std::vector<int> batches;
    for (const auto& f : fs) batches.push_back(BatchFor(f));
    std::vector<std::vector<double>> times(n);
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (k + std::size_t(round)) % n;
            const double start = Now();
            for (int j = 0; j < batches[i]; ++j) fs[i]();
            times[i].push_back((Now() - start) / batches[i]);
        }
    }
    std::vector<double> medians;
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[kRounds / 2]);
    }
    return medians;
}

// What any new bitmap of the symbol's size costs before a pixel is drawn:
// a 16-bit DIB section, every page of it written once (fresh memory that
// the system maps page by page), and DeleteObject.
void NewDibFloor(int width, int height) {
    BITMAPINFO info = Dib16Info(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bits != nullptr) {
        const std::size_t bytes = std::size_t((width * 2 + 3) / 4 * 4) * std::size_t(height);
        volatile unsigned char* p = static_cast<unsigned char*>(bits);
        for (std::size_t i = 0; i < bytes; i += 4096) p[i] = 1;
    }
    DeleteObject(bitmap);
}

// The export's bitmap drawn module by module: its device contexts and DIB
// section made and deleted per call as the export does, PrtPDF417 between.
template <typename Draw>
void PerModuleBitmap(int width, int height, const Draw& draw) {
    BITMAPINFO info = Dib16Info(width, height);
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ kept = SelectObject(memory, bitmap);
    SetBkMode(memory, TRANSPARENT);
    SetBkColor(memory, 0);
    draw(memory);
    SelectObject(memory, kept);
    DeleteDC(screen);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

struct Symbol {
    std::string label;
    std::string text;
};

// A module size and the resolution it is derived for (empty path).
struct ModuleSize {
    int width, height;
    int xDpi, yDpi;  // 0: MakePDF417's own 2 x 6
};

// The bitmap MakePDF417 (resolution 0) or MakePDF417Ex makes, and its size.
HBITMAP MakeAt(const Dll& dll, const Symbol& s, const ModuleSize& m) {
    const char* text = s.text.data();
    const int length = int(s.text.size());
    if (m.xDpi == 0) return dll.make(text, length, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return dll.makeEx("", text, length, 0, 0, 0, 0, 0, 0, 0, m.xDpi, m.yDpi, 0, 0);
}

bool Measure(const Dll& dll, const Symbol& s, const ModuleSize& m, int* width, int* height) {
    HBITMAP bitmap = MakeAt(dll, s, m);
    BITMAP bm;
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof bm, &bm) != int(sizeof bm)) return false;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    DeleteObject(bitmap);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pellicorde_dll_bench <Pellicorde.dll> <workload file> [label]\n");
        return 1;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    Dll dll;
    if (module != nullptr) {
        dll.make = reinterpret_cast<MakeFn>(reinterpret_cast<void*>(GetProcAddress(module, "MakePDF417")));
        dll.makeEx = reinterpret_cast<MakeExFn>(reinterpret_cast<void*>(GetProcAddress(module, "MakePDF417Ex")));
        dll.prt = reinterpret_cast<PrtFn>(reinterpret_cast<void*>(GetProcAddress(module, "PrtPDF417")));
    }
    if (dll.make == nullptr || dll.makeEx == nullptr || dll.prt == nullptr) {
        std::fprintf(stderr, "pellicorde_dll_bench: cannot load the exports of %s\n", argv[1]);
        return 1;
    }
    std::string workload;
    if (FILE* in = std::fopen(argv[2], "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) workload.append(buffer, n);
        std::fclose(in);
    }
    if (workload.empty()) {
        std::fprintf(stderr, "pellicorde_dll_bench: cannot read %s\n", argv[2]);
        return 1;
    }
    // Every encoding prints its segment trace; the DLL shares this stdout. It
    // goes to a scratch file: the C runtime may write to a character device
    // such as NUL one byte per system call, which would time the trace.
    char scratch[MAX_PATH + 32];
    const DWORD dirLength = GetTempPathA(MAX_PATH, scratch);
    if (dirLength == 0 || dirLength > MAX_PATH) std::strcpy(scratch, ".\\");
    std::strcat(scratch, ("pellicorde-bench-" + std::to_string(GetCurrentProcessId()) + ".txt").c_str());
    std::fflush(stdout);
    FILE* report = _fdopen(_dup(_fileno(stdout)), "w");
    if (report == nullptr || std::freopen(scratch, "w", stdout) == nullptr) {
        std::fprintf(stderr, "pellicorde_dll_bench: cannot send standard output to %s\n", scratch);
        return 1;
    }

    const char* label = argc > 3 ? argv[3] : "workload";
    std::vector<Symbol> symbols(2);
    symbols[0].label = "\"PDF417\"";
    symbols[0].text = "PDF417";
    symbols[1].label = label;
    symbols[1].text = workload;
    std::fprintf(report, "Pellicorde.dll (%d-bit): median time per call, %s\n",
                 int(sizeof(void*) * 8), argv[1]);
    const ModuleSize sizes[] = {{2, 6, 0, 0}, {1, 3, 100, 100}, {5, 1, 600, 20},
                                {3, 10, 300, 300}, {5, 16, 600, 600}};
    std::fprintf(report, "  %-24s %-20s %10s %9s %13s %9s %13s %13s\n", "symbol",
                 "export, module size", "px", "ours us", "per-module us", "GDI/ours",
                 "draw only us", "new DIB us");
    int missing = 0;
    std::vector<std::string> goals;
    for (Symbol& s : symbols) {
        for (const ModuleSize& m : sizes) {
            const std::string how = std::string(m.xDpi == 0 ? "MakePDF417 " : "MakePDF417Ex ") +
                                    std::to_string(m.width) + "x" + std::to_string(m.height);
            int width = 0, height = 0;
            if (!Measure(dll, s, m, &width, &height)) {
                std::fprintf(report, "  %-24s %-20s returned no bitmap\n", s.label.c_str(), how.c_str());
                ++missing;
                continue;
            }
            DibTarget target(width, height);
            if (!target.ok()) {
                std::fprintf(report, "  %-24s %-20s cannot create a %d x %d DIB section\n",
                             s.label.c_str(), how.c_str(), width, height);
                ++missing;
                continue;
            }
            const char* text = s.text.data();
            const int length = int(s.text.size());
            const auto draw = [&](HDC dc) {
                dll.prt(dc, 0, 0, "", text, length, 0, 0, 0, 0, 0, 0, 0, m.xDpi, m.yDpi, 0, 0);
            };
            const std::vector<double> t = InterleavedMedians(
                {[&] { DeleteObject(MakeAt(dll, s, m)); },
                 [&] { PerModuleBitmap(width, height, [&](HDC dc) { draw(dc); }); },
                 [&] { draw(target.dc()); },
                 [&] { NewDibFloor(width, height); }});
            const double ours = t[0], gdi = t[1], drawOnly = t[2], floor = t[3];
            const std::string size = std::to_string(width) + "x" + std::to_string(height);
            std::fprintf(report, "  %-24s %-20s %10s %9.1f %13.1f %9.2f %13.1f %13.1f\n",
                         s.label.c_str(), how.c_str(), size.c_str(), ours * 1e6, gdi * 1e6,
                         gdi / ours, drawOnly * 1e6, floor * 1e6);
            char line[200];
            std::snprintf(line, sizeof line, "  %-60s %8.2f  (>= 10)  %s\n",
                          (how + " vs per-module GDI, " + s.label).c_str(), gdi / ours,
                          gdi / ours >= 10 ? "met" : "not met");
            goals.push_back(line);
        }
    }
    std::fprintf(report, "  Goals (ratio from this run)\n");
    for (const std::string& g : goals) std::fputs(g.c_str(), report);
    std::fclose(report);
    std::fclose(stdout);
    DeleteFileA(scratch);
    FreeLibrary(module);
    return missing == 0 ? 0 : 1;
}
