#include "run.h"

#include <cstdio>

#include <pellicorde/symbol.h>

#include "encode.h"
#include "exit_status.h"
#include "input.h"
#include "library_bitmap.h"
#include "options.h"
#include "output_file.h"
#include "writers.h"

namespace {

int Fail(int status, const std::string& message) {
    // The trace already printed belongs before the message.
    std::fflush(stdout);
    std::fprintf(stderr, "pellicorde: %s\n", message.c_str());
    return status;
}

// Owns the record's matrix for the length of a run.
struct EncodedSymbol {
    EncodedSymbol() { InitSymbol(&symbol); }
    ~EncodedSymbol() { FreeSymbolMatrix(&symbol); }
    EncodedSymbol(const EncodedSymbol&) = delete;
    EncodedSymbol& operator=(const EncodedSymbol&) = delete;
    Pdf417Symbol symbol{};
};

bool WriteFormat(const Pdf417Symbol& symbol, const Options& options, const DrawStyle& style,
                 std::FILE* stream, std::string* error) {
    switch (options.format) {
        case OutputFormat::Codewords:
            WriteCodewords(symbol, stream);
            return true;
        case OutputFormat::Matrix:
            WriteMatrix(symbol, stream);
            return true;
        case OutputFormat::Png:
            return WritePng(symbol, style, stream, error);
        case OutputFormat::Svg:
            WriteSvg(symbol, style, stream);
            return true;
        case OutputFormat::Bmp:
        case OutputFormat::Unset:
            break;
    }
    *error = "no writer for this format";
    return false;
}

}  // namespace

int Run(const Options& options) {
    std::string error;
    InputBytes input;
    if (!ReadInput(options, SYM_MAX_TEXT_LENGTH, &input, &error)) return Fail(kExitFailed, error);
    // The encoder refuses this before it prints anything; the tool says how long it was.
    if (!CheckInputLength(input.length, &error)) return Fail(kExitRejected, error);

    if (options.format == OutputFormat::Bmp) {
        OutputFile out;
        int status = WriteLibraryBitmap(input.bytes, options, &out, &error);
        return status == kExitOk ? kExitOk : Fail(status, error);
    }

    EncodedSymbol encoded;
    std::int32_t status = EncodeInput(input.bytes, options, &encoded.symbol, &error);
    if (status != SYM_OK)
        return Fail(status == SYM_ERR_CAPACITY ? kExitRejected : kExitFailed, error);

    DrawStyle style;
    style.moduleWidth = options.moduleWidth;
    style.moduleHeight = options.moduleHeight;
    style.quiet = options.quiet;
    style.invert = options.invert;
    if (options.haveDpi) {
        if (!CalibratedModuleSize(options, &style.moduleWidth, &style.moduleHeight, &error))
            return Fail(kExitFailed, error);
        style.xDpi = options.xDpi;
        style.yDpi = options.yDpi;
    }

    OutputFile out;
    if (!out.Open(options.haveOutput ? options.outputPath : "-", &error))
        return Fail(kExitFailed, error);
    if (!WriteFormat(encoded.symbol, options, style, out.stream(), &error) || !out.Commit(&error))
        return Fail(kExitFailed, error);
    return kExitOk;
}
