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

// Calls fn with count machine-word arguments, words[0] first, through a bare
// call instruction laid out as the architecture's standard Windows caller
// lays it out, and returns how many bytes of arguments the callee removed
// from the stack; *result receives the return register. One implementation
// per architecture: call_words_i686.cpp, call_words_x86_64.cpp.
int CallWithWords(FARPROC fn, int count, const UINT_PTR* words, UINT_PTR* result);

// What the callee removes per argument: 4 bytes on x86 (__stdcall), none on
// x86-64 (the caller owns its argument area).
constexpr int kCalleeRemovesPerArgument = sizeof(void*) == 4 ? 4 : 0;

}  // namespace wintest

#endif
