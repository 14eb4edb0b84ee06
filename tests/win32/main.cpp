// The Windows test program: loads Pellicorde.dll with LoadLibraryA and runs
// every registered case against it.
//   pellicorde_win32_test.exe <path of Pellicorde.dll> [name filter]
//   pellicorde_win32_test.exe <path of Pellicorde.dll> --dump-bitmaps <file>
// Works in a scratch directory under %TEMP%, where standard output goes too;
// the library's fixed test calibration file is saved first and put back
// afterwards.
#include "bitmap_dump.h"
#include "check.h"
#include "dll.h"
#include "surface.h"

#include <cstdio>
#include <string>

namespace {

void CreateParentDirectories(const std::string& path) {
    for (std::size_t i = 3; i < path.size(); ++i)
        if (path[i] == '\\' || path[i] == '/') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const char* dllPath = argc > 1 ? argv[1] : "Pellicorde.dll";
    const char* filter = argc > 2 ? argv[2] : nullptr;

    const std::string error = wintest::LoadDll(dllPath);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    if (filter != nullptr && std::string(filter) == "--dump-bitmaps") {
        if (argc < 4) {
            std::fprintf(stderr, "--dump-bitmaps needs a file\n");
            return 2;
        }
        std::freopen("NUL", "wb", stdout);  // the segment trace is not wanted here
        return wintest::DumpBitmaps(argv[3]);
    }

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string scratch =
        std::string(temp) + "pellicorde-wintest-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(scratch.c_str(), nullptr);
    wintest::SetScratchDirectory(scratch);
    // The segment trace of every encoding would flood the log; tests read it.
    wintest::CaptureStandardOutput(wintest::ScratchPath("stdout.txt"));

    const std::string testFile = PELLICORDE_WINTEST_CALIBRATION_FILE;
    const std::string saved = wintest::FileContents(testFile);
    CreateParentDirectories(testFile);

    const int result = wintest::RunAll(filter);

    if (saved == "<missing>")
        wintest::RemoveFile(testFile);
    else
        wintest::WriteFileContents(testFile, saved);
    wintest::EndStandardOutputCapture();
    RemoveDirectoryA(scratch.c_str());
    FreeLibrary(wintest::TheDll().module);
    return result;
}
