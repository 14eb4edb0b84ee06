// Entry point of Pellicorde.dll. Every export stands alone and keeps nothing
// between calls, so loading and unloading need no set-up or clean-up of ours.
//
// Thread notifications are deliberately left on: the C++ runtime is linked
// into this DLL statically and frees its per-thread data (the emulated TLS
// behind thread_local) from the thread-detach callbacks, which
// DisableThreadLibraryCalls would switch off as well.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) {
    return TRUE;
}
