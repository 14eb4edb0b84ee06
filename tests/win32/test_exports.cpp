// The export table as the loader sees it, and the calling convention of
// every export.
#include "check.h"
#include "dll.h"
#include "surface.h"

#include <cstring>

using namespace wintest;

namespace {

struct ExpectedExport {
    const char* name;
    DWORD ordinal;
    int arguments;
};
constexpr ExpectedExport kExports[] = {
#include "exports_table.inc"
};
constexpr int kExportCount = int(sizeof kExports / sizeof kExports[0]);
constexpr WORD kMachine = sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;

const IMAGE_EXPORT_DIRECTORY* ExportDirectory(const BYTE* base, DWORD* size) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    // IMAGE_NT_HEADERS and its magic are this architecture's: PE32 or PE32+.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
    CHECK_EQ(nt->FileHeader.Machine, kMachine);
    CHECK_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR_MAGIC);
    CHECK((nt->FileHeader.Characteristics & IMAGE_FILE_DLL) != 0);
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.VirtualAddress == 0) return nullptr;
    *size = entry.Size;
    return reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
}

}  // namespace

WIN_TEST(ExportTableHoldsExactlyTheFourOrdinals) {
    const BYTE* base = reinterpret_cast<const BYTE*>(TheDll().module);
    DWORD dirSize = 0;
    const IMAGE_EXPORT_DIRECTORY* dir = ExportDirectory(base, &dirSize);
    CHECK(dir != nullptr);
    if (dir == nullptr) return;

    CHECK(lstrcmpiA(reinterpret_cast<const char*>(base + dir->Name), "Pellicorde.dll") == 0);
    CHECK_EQ(dir->Base, 1);
    CHECK_EQ(dir->NumberOfFunctions, kExportCount);
    CHECK_EQ(dir->NumberOfNames, kExportCount);

    const DWORD* functions = reinterpret_cast<const DWORD*>(base + dir->AddressOfFunctions);
    const DWORD* names = reinterpret_cast<const DWORD*>(base + dir->AddressOfNames);
    const WORD* nameOrdinals = reinterpret_cast<const WORD*>(base + dir->AddressOfNameOrdinals);
    const DWORD dirStart = DWORD(reinterpret_cast<const BYTE*>(dir) - base);

    int seen[kExportCount] = {};
    for (DWORD i = 0; i < dir->NumberOfNames && i < 16; ++i) {
        const char* name = reinterpret_cast<const char*>(base + names[i]);
        const DWORD ordinal = dir->Base + nameOrdinals[i];
        Trace trace(Format("export \"%s\" ordinal %lu", name, ordinal));
        const ExpectedExport* expected = nullptr;
        for (const ExpectedExport& e : kExports)
            if (std::strcmp(e.name, name) == 0) expected = &e;
        CHECK(expected != nullptr);
        if (expected == nullptr) continue;
        ++seen[expected->ordinal - 1];
        CHECK_EQ(ordinal, expected->ordinal);

        const DWORD rva = functions[nameOrdinals[i]];
        CHECK(rva != 0);
        CHECK(!(rva >= dirStart && rva < dirStart + dirSize));  // code, not a forwarder
        FARPROC byName = GetProcAddress(TheDll().module, name);
        FARPROC byOrdinal =
            GetProcAddress(TheDll().module, MAKEINTRESOURCEA(WORD(expected->ordinal)));
        CHECK(byName != nullptr);
        CHECK(byName == byOrdinal);
        CHECK(reinterpret_cast<const BYTE*>(byName) == base + rva);
    }
    for (const ExpectedExport& e : kExports) {
        Trace trace(e.name);
        CHECK_EQ(seen[e.ordinal - 1], 1);
    }

    // No decorated aliases and no ordinal beyond the table.
    for (const char* stray : {"Test@4", "_Test@4", "MakePDF417@52", "_MakePDF417", "DllMain"})
        CHECK(GetProcAddress(TheDll().module, stray) == nullptr);
    CHECK(GetProcAddress(TheDll().module, MAKEINTRESOURCEA(kExportCount + 1)) == nullptr);
}

// One machine word per argument, in the architecture's standard Windows
// convention: on x86 the callee removes its own arguments, four bytes each
// (a caller that assumed otherwise would be left with a shifted stack after
// every call); on x86-64 it removes none, ints are read from the low half of
// their eight-byte slot whatever the high half holds (the convention leaves
// it undefined, and .NET and C callers do leave junk there), and pointers
// keep all 64 bits (the arguments live above 4 GB there). The bitmaps' sizes
// and the drawn pixels show that every position was read where it is.
WIN_TEST(EveryExportTakesOneMachineWordPerArgument) {
    // Memory at the top of the address space: above 4 GB in a 64-bit process.
    char* high = static_cast<char*>(
        VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
    CHECK(high != nullptr);
    if (high == nullptr) return;
    const UINT_PTR highAddress = reinterpret_cast<UINT_PTR>(high);
    if (sizeof(void*) == 8) CHECK(highAddress > UINT_PTR(0xFFFFFFFFu));

    Canvas canvas(800, 200);
    struct CdcLayout {
        const void* vtable;
        HDC output;
        HDC attributes;
    };
    static const void* const fakeVtable[4] = {};
    auto* cdc = reinterpret_cast<CdcLayout*>(high);
    *cdc = {fakeVtable, canvas.dc(), canvas.dc()};
    char* text = high + 256;
    std::strcpy(text, "PDF417");
    char* noFile = high + 512;
    noFile[0] = '\0';

    // Junk for the high half of an int's slot: nothing on x86.
    const UINT_PTR highJunk = ~UINT_PTR(0xFFFFFFFFu) & UINT_PTR(0x5A5A5A5AA5A5A5A5ull);
    auto integer = [&](int value) { return highJunk | UINT_PTR(UINT32(value)); };
    auto pointer = [](const void* p) { return reinterpret_cast<UINT_PTR>(p); };
    const ModuleMatrix m = EncodeLikeExports("PDF417", 0, 0, 0, 0);

    for (const ExpectedExport& e : kExports) {
        Trace trace(e.name);
        UINT_PTR words[64];  // the table allows up to 64 arguments
        for (UINT_PTR& w : words) w = integer(0);
        // Junk in the ignored positions (counted from 1) of the encoding exports.
        auto ignored = [&](int first, int last) {
            for (int i = first; i <= last; ++i) words[i - 1] = integer(-7000 - i);
        };
        int bitmapWidth = 0, bitmapHeight = 0;
        if (e.ordinal == 1) {
            words[0] = pointer(cdc);
        } else if (e.ordinal == 2) {
            words[0] = pointer(text);
            ignored(6, 9);
            words[9] = integer(600);  // xDpi, ignored
            words[10] = integer(600);
            ignored(12, 13);
            bitmapWidth = 2 * m.columns, bitmapHeight = 6 * m.rows;
        } else if (e.ordinal == 3) {
            words[0] = pointer(noFile);
            words[1] = pointer(text);
            ignored(7, 10);
            words[10] = integer(600);  // xDpi: 5 x 16 modules
            words[11] = integer(600);
            ignored(13, 14);
            bitmapWidth = 5 * m.columns, bitmapHeight = 16 * m.rows;
        } else {
            words[0] = pointer(canvas.dc());
            words[1] = integer(7);  // x
            words[2] = integer(3);  // y
            words[3] = pointer(noFile);
            words[4] = pointer(text);
            ignored(10, 13);
            ignored(16, 17);
        }
        canvas.Fill(Canvas::kBackground);
        UINT_PTR result = 0xDEADBEEF;
        const int removed = CallWithWords(
            GetProcAddress(TheDll().module, MAKEINTRESOURCEA(WORD(e.ordinal))), e.arguments,
            words, &result);
        // The stack check means something only where the callee pops its
        // arguments (x86); on x86-64 the slots' width is what can go wrong.
        if (kCalleeRemovesPerArgument != 0)
            CHECK_EQ(removed, kCalleeRemovesPerArgument * e.arguments);
        if (bitmapWidth != 0) {
            HBITMAP bitmap = reinterpret_cast<HBITMAP>(result);
            PixelView view;
            CHECK_NO_MISMATCH(DescribeDib(bitmap, bitmapWidth, bitmapHeight, &view));
            if (view.bits != nullptr)
                CHECK_NO_MISMATCH(CompareSymbol(view, m, 0, 0, bitmapWidth / m.columns,
                                                bitmapHeight / m.rows));
            CHECK(bitmap != nullptr && DeleteObject(bitmap) != 0);
        } else {
            CHECK_EQ(UINT32(result), 0);  // an int: only the low half is the result
        }
        if (e.ordinal == 1) {
            // The first module of every row is a bar of the start pattern.
            CHECK_EQ(canvas.View().At(100, 100), kBarPixel);
        } else if (e.ordinal == 4) {
            CHECK_NO_MISMATCH(CompareSymbol(canvas.View(), m, 7, 3, 2, 6));
            CHECK_NO_MISMATCH(canvas.OnlyChangedWithin(7, 3, 2 * m.columns, 6 * m.rows));
        }
    }
    VirtualFree(high, 0, MEM_RELEASE);
}
