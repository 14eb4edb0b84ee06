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

const IMAGE_EXPORT_DIRECTORY* ExportDirectory(const BYTE* base, DWORD* size) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
    CHECK_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    CHECK_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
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

// The standard Windows convention: the callee removes its own arguments,
// four bytes per argument. A caller that assumed otherwise would be left
// with a shifted stack after every call.
WIN_TEST(EveryExportRemovesItsOwnArguments) {
    Canvas canvas(800, 200);
    struct {
        const void* vtable;
        HDC output;
        HDC attributes;
    } cdc = {nullptr, canvas.dc(), canvas.dc()};
    static const void* const fakeVtable[4] = {};
    cdc.vtable = fakeVtable;
    const char* text = "PDF417";
    const char* noFile = "";

    for (const ExpectedExport& e : kExports) {
        Trace trace(e.name);
        DWORD args[64] = {};  // the table allows up to 64 arguments
        const int count = e.arguments;
        if (e.ordinal == 1) {
            args[0] = DWORD(reinterpret_cast<UINT_PTR>(&cdc));
        } else if (e.ordinal == 2) {
            args[0] = DWORD(reinterpret_cast<UINT_PTR>(text));
        } else if (e.ordinal == 3) {
            args[0] = DWORD(reinterpret_cast<UINT_PTR>(noFile));
            args[1] = DWORD(reinterpret_cast<UINT_PTR>(text));
        } else {
            args[0] = DWORD(reinterpret_cast<UINT_PTR>(canvas.dc()));
            args[3] = DWORD(reinterpret_cast<UINT_PTR>(noFile));
            args[4] = DWORD(reinterpret_cast<UINT_PTR>(text));
        }
        DWORD result = 0xDEADBEEF;
        const int popped = CallCountingPops(
            GetProcAddress(TheDll().module, MAKEINTRESOURCEA(WORD(e.ordinal))), count, args,
            &result);
        CHECK_EQ(popped, 4 * e.arguments);
        if (e.ordinal == 2 || e.ordinal == 3) {
            CHECK(result != 0);
            DeleteObject(reinterpret_cast<HBITMAP>(UINT_PTR(result)));
        } else {
            CHECK_EQ(result, 0);
        }
    }
}
