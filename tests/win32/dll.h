// The DLL under test, loaded at run time, and typed ways to call its exports.
// The pointer types are spelled out here rather than taken from the public
// header, so the test states the binary interface on its own.
#ifndef PELLICORDE_WINTEST_DLL_H
#define PELLICORDE_WINTEST_DLL_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace wintest {

typedef int(__stdcall* TestFn)(void* cdc);
typedef HBITMAP(__stdcall* MakeFn)(const char* text, int textLength, int rows, int columns,
                                   int eccLevel, int, int, int, int, int xDpi, int yDpi, int,
                                   int);
typedef HBITMAP(__stdcall* MakeExFn)(const char* calibrationFile, const char* text,
                                     int textLength, int rows, int columns, int eccLevel, int,
                                     int, int, int, int xDpi, int yDpi, int, int);
typedef int(__stdcall* PrtFn)(HDC hdc, int x, int y, const char* calibrationFile,
                              const char* text, int textLength, int rows, int columns,
                              int eccLevel, int, int, int, int, int xDpi, int yDpi, int, int);

struct Dll {
    HMODULE module = nullptr;
    TestFn test = nullptr;
    MakeFn make = nullptr;
    MakeExFn makeEx = nullptr;
    PrtFn prt = nullptr;
};

// Loads the DLL with LoadLibraryA and looks the exports up by name. Empty
// string on success, else what went wrong.
std::string LoadDll(const char* path);
const Dll& TheDll();

// The wishes a caller passes; the positions the library ignores are filled
// with distinct junk by the callers below.
struct Request {
    const char* text;
    int textLength;
    int rows;
    int columns;
    int eccLevel;
    int xDpi;
    int yDpi;
};

HBITMAP CallMake(const Request& r);
HBITMAP CallMakeEx(const char* calibrationFile, const Request& r);
int CallPrt(HDC hdc, int x, int y, const char* calibrationFile, const Request& r);
int CallTest(void* cdc);

// Calls fn with the given 32-bit arguments through a bare call instruction
// and returns how many bytes of arguments the callee removed from the stack;
// *result receives EAX.
int CallCountingPops(FARPROC fn, int argCount, const DWORD* args, DWORD* result);

}  // namespace wintest

#endif
