/*
 * Resolves the library's four exports into one shared Dll record and forwards typed calls through
 * it. LoadDll fills the record and must have returned an empty string before a call is forwarded,
 * because the pointers are used without a null check. Each forwarder for a drawing export spreads
 * a Request over the argument list and puts fixed junk values in the ignored positions.
 */
#include "dll.h"

namespace wintest {
namespace {

Dll dll;

// Values for the positions the library must ignore: each unlikely to pass
// for a meaningful argument.
constexpr int kJunk[] = {0x7FFFFFFF, -1, 0x5A5A5A5A, int(0x80000000), 12345, -600};

// Writes *out even when the lookup fails, so a missing export leaves a null pointer behind.
template <typename Fn>
bool Find(HMODULE module, const char* name, Fn* out) {
    FARPROC p = GetProcAddress(module, name);
    *out = reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
    return p != nullptr;
}

}  // namespace

std::string LoadDll(const char* path) {
    dll.module = LoadLibraryA(path);
    if (dll.module == nullptr) {
        return "LoadLibraryA(\"" + std::string(path) + "\") failed, error " +
               std::to_string(GetLastError());
    }
    // Names are gathered before returning, so one run reports all missing exports; the module
    // stays loaded on this path.
    std::string missing;
    if (!Find(dll.module, "Test", &dll.test)) missing += " Test";
    if (!Find(dll.module, "MakePDF417", &dll.make)) missing += " MakePDF417";
    if (!Find(dll.module, "MakePDF417Ex", &dll.makeEx)) missing += " MakePDF417Ex";
    if (!Find(dll.module, "PrtPDF417", &dll.prt)) missing += " PrtPDF417";
    if (!missing.empty()) return "exports not found:" + missing;
    return std::string();
}

const Dll& TheDll() { return dll; }

HBITMAP CallMake(const Request& r) {
    return dll.make(r.text, r.textLength, r.rows, r.columns, r.eccLevel, kJunk[0], kJunk[1],
                    kJunk[2], kJunk[3], r.xDpi, r.yDpi, kJunk[4], kJunk[5]);
}

HBITMAP CallMakeEx(const char* calibrationFile, const Request& r) {
    return dll.makeEx(calibrationFile, r.text, r.textLength, r.rows, r.columns, r.eccLevel,
                      kJunk[0], kJunk[1], kJunk[2], kJunk[3], r.xDpi, r.yDpi, kJunk[4],
                      kJunk[5]);
}

int CallPrt(HDC hdc, int x, int y, const char* calibrationFile, const Request& r) {
    return dll.prt(hdc, x, y, calibrationFile, r.text, r.textLength, r.rows, r.columns,
                   r.eccLevel, kJunk[0], kJunk[1], kJunk[2], kJunk[3], r.xDpi, r.yDpi,
                   kJunk[4], kJunk[5]);
}

int CallTest(void* cdc) { return dll.test(cdc); }

}  // namespace wintest
