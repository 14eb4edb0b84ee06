#include "library_bitmap.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <pellicorde/pellicorde.h>
#include <pellicorde/symbol.h>

#include "encode.h"
#include "exit_status.h"
#include "options.h"
#include "output_file.h"

namespace {

// Sends standard output to /dev/null for its lifetime: the library has
// printed the trace of the input already, and encoding it again to find out
// why no bitmap came back must not print it twice.
class SilencedStdout {
public:
    SilencedStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        int sink = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && sink >= 0) dup2(sink, STDOUT_FILENO);
        if (sink >= 0) close(sink);
    }
    ~SilencedStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

private:
    int saved_ = -1;
};

std::string DpiText(const Options& options) {
    std::string text = std::to_string(options.xDpi) + " x " + std::to_string(options.yDpi) + " dpi";
    if (!options.calibrationPath.empty()) text += " in '" + options.calibrationPath + "'";
    return text;
}

// The library gives no reason for a null bitmap: either the encoder refused
// the input, or the bitmap could not be made at the calibrated size.
int ExplainMissingBitmap(const std::string& bytes, const Options& options, std::string* error) {
    Options wishes = options;
    if (wishes.level == 0) wishes.level = -1;  // what the export made of it
    Pdf417Symbol symbol{};
    std::int32_t status;
    {
        SilencedStdout silenced;
        status = EncodeInput(bytes, wishes, &symbol, error);
    }
    FreeSymbolMatrix(&symbol);
    if (status == SYM_ERR_CAPACITY) return kExitRejected;
    if (status != SYM_OK) return kExitFailed;
    if (options.haveDpi) {
        *error = "no bitmap: the module size calibrated for " + DpiText(options) +
                 " is 0 or less, or makes the bitmap too large";
    } else {
        *error = "no bitmap: out of memory";
    }
    return kExitFailed;
}

}  // namespace

int WriteLibraryBitmap(const std::string& bytes, const Options& options, OutputFile* out,
                       std::string* error) {
    int length = static_cast<int>(bytes.size());
    int level = options.level < 0 ? 0 : options.level;  // 0 asks for the automatic level
    PcdBitmap bitmap =
        options.haveDpi
            ? MakePDF417Ex(options.calibrationPath.c_str(), bytes.c_str(), length, options.rows,
                           options.columns, level, 0, 0, 0, 0, options.xDpi, options.yDpi, 0, 0)
            : MakePDF417(bytes.c_str(), length, options.rows, options.columns, level, 0, 0, 0, 0,
                         0, 0, 0, 0);
    if (bitmap == nullptr) return ExplainMissingBitmap(bytes, options, error);
    bool written = out->Open(options.outputPath, error);
    if (written && PcdSaveBitmap(bitmap, out->temporaryPath().c_str()) == 0) {
        written = false;
        *error = "cannot write '" + options.outputPath + "'";
    }
    PcdFreeBitmap(bitmap);
    if (!written || !out->Commit(error)) return kExitFailed;
    return kExitOk;
}

bool CalibratedModuleSize(const Options& options, int* width, int* height, std::string* error) {
    // The record's defaults are the export's with no wishes: the same shape.
    Pdf417Symbol empty{};
    InitSymbol(&empty);
    EncodeSymbol(&empty);
    bool ok = empty.status == SYM_OK;
    FreeSymbolMatrix(&empty);
    PcdBitmap bitmap = ok ? MakePDF417Ex(options.calibrationPath.c_str(), "", 0, 0, 0, 0, 0, 0, 0,
                                         0, options.xDpi, options.yDpi, 0, 0)
                          : nullptr;
    PcdBitmapInfo info{};
    ok = bitmap != nullptr && PcdGetBitmapInfo(bitmap, &info) == 1 &&
         info.width % empty.moduleColumns == 0 && info.height % empty.rowCount == 0;
    if (bitmap != nullptr) PcdFreeBitmap(bitmap);
    if (!ok) {
        *error = "the module size calibrated for " + DpiText(options) +
                 " is 0 or less, or too large for a bitmap";
        return false;
    }
    *width = info.width / empty.moduleColumns;
    *height = info.height / empty.rowCount;
    return true;
}
