/*
 * Turns one Wishes value into the settings of either encoding interface, so that a test can ask
 * both for the same symbol. OptionsOf prepares the options for Encode, which can gather the trace
 * through a callback, while SetRecord fills the record for EncodeSymbol. CaptureStdout collects
 * what a call prints, which lets the two traces be compared as strings.
 */
#include "capi_support.h"

#include <cstdio>
#include <unistd.h>

namespace capi_test {

namespace {

void CollectTrace(void* context, const char* line, size_t length) {
    auto* trace = static_cast<std::string*>(context);
    // Reads one byte past the line to check its terminator. A missing one leaves a marker in the
    // trace, so a later comparison fails.
    if (line[length] != '\0') trace->append("<line not zero-terminated>");
    trace->append(line, length);
}

}  // namespace

pcd_options OptionsOf(const Wishes& wishes) {
    pcd_options options;
    pcd_options_init(&options);
    options.columns = wishes.columns;
    options.rows = wishes.rows;
    options.level = wishes.level;
    options.aspect = wishes.aspect;
    options.exact_shape = wishes.exact;
    options.invert = wishes.invert;
    return options;
}

void SetRecord(const std::string& bytes, const Wishes& wishes, Pdf417Symbol* record) {
    InitSymbol(record);
    record->text = bytes.c_str();
    record->textLength = static_cast<std::int32_t>(bytes.size());
    // An exact shape wins, then columns, then rows: 7 columns with 10 rows sets only the columns.
    // OptionsOf passes both on instead.
    if (wishes.exact) {
        record->rowCount = wishes.rows;
        record->columnCount = wishes.columns;
        record->options |= SYM_SHAPE_SET;
    } else if (wishes.columns != 0) {
        record->columnCount = wishes.columns;
        record->options |= SYM_COLUMNS_SET;
    } else if (wishes.rows != 0) {
        record->rowCount = wishes.rows;
        record->options |= SYM_ROWS_SET;
    }
    if (wishes.level != PCD_LEVEL_AUTO) {
        record->eccLevel = wishes.level;
        record->options |= SYM_LEVEL_SET;
    }
    record->aspect = wishes.aspect;
    if (wishes.invert) record->options |= SYM_INVERT;
}

Result Encode(const std::string& bytes, pcd_options options, std::string* trace) {
    if (trace != nullptr) {
        options.trace = CollectTrace;
        options.trace_context = trace;
    }
    return Result(pcd_encode(bytes.empty() ? nullptr : bytes.data(), bytes.size(), &options));
}

std::string CaptureStdout(const std::function<void()>& call) {
    // Empties the buffer first, or text printed earlier would land in the capture.
    std::fflush(stdout);
    std::FILE* file = std::tmpfile();
    const int saved = dup(1);
    dup2(fileno(file), 1);
    call();
    // Must come before descriptor 1 is restored, or buffered output would miss the file.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out;
    std::rewind(file);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, got);
    std::fclose(file);
    return out;
}

std::string Repeat(const std::string& unit, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += unit;
    return out;
}

}  // namespace capi_test
