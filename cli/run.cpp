#include "run.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "atomic_file.h"
#include "calibration.h"
#include "decode.h"
#include "encode.h"
#include "escapes.h"
#include "exit_status.h"
#include "input.h"
#include "options.h"
#include "output.h"
#include "symbol_job.h"

namespace {

// Lines encoded at once in batch mode: enough to keep every core busy,
// few enough that the pending messages and outputs stay small.
constexpr std::size_t kBatchChunk = 1024;
// A thread costs more to start than a few short lines take to encode.
constexpr std::size_t kLinesPerThread = 16;

int Fail(int status, const std::string& message) {
    Report report;
    report.Error(status, "", message);
    return Emit(report);
}

std::string TooLong(std::uint64_t knownLength, std::size_t limit = kMaxInputLength) {
    const std::string most = std::to_string(limit) + " bytes";
    std::string length = knownLength > limit ? std::to_string(knownLength) + " bytes long"
                                             : "longer than " + most;
    return "input is " + length + "; at most " + most + " can be encoded" +
           (limit == kMaxInputLength ? "" : " with --macro");
}

bool StyleFor(const Options& options, DrawStyle* style, std::string* error) {
    style->moduleWidth = options.moduleWidth;
    style->moduleHeight = options.moduleHeight;
    style->quiet = options.quiet;
    style->foreground = options.foreground;
    style->background = options.background;
    style->rotate = options.rotate;
    if (!options.haveDpi) return true;
    if (!CalibratedModuleSize(options, &style->moduleWidth, &style->moduleHeight, error))
        return false;
    style->xDpi = options.xDpi;
    style->yDpi = options.yDpi;
    return true;
}

std::string Target(const Options& options) {
    return options.haveOutput && options.outputPath != "-" ? options.outputPath : "";
}

int RunSingle(const Options& options) {
    std::string error;
    InputBytes input;
    bool usage = false;
    // A Macro PDF417 sequence spreads up to 1 MiB over its symbols.
    const std::size_t limit = options.macro ? kMaxMacroInputLength : kMaxInputLength;
    if (!ReadInput(options, limit, &input, &usage, &error))
        return Fail(usage ? kExitUsage : kExitFailed, error);
    if (input.overLimit) return Fail(kExitRejected, TooLong(input.knownLength, limit));
    if (input.bytes.empty()) return Fail(kExitUsage, "nothing to encode: the input is empty");
    DrawStyle style;
    if (!StyleFor(options, &style, &error)) return Fail(kExitFailed, error);
    Report report;
    // The symbols of one Macro PDF417 sequence go into one directory.
    pcdfile::CleanedDirectories cleaned;
    const OutputPolicy policy{options.sync, &cleaned};
    MakeSymbol(input.bytes, options, style, Target(options), "", policy, &report);
    return Emit(report);
}

void MakeLine(const BatchLine& line, const Options& options, const DrawStyle& style,
              const OutputPolicy& policy, Report* report) {
    std::string where = "line " + std::to_string(line.number) + ": ";
    if (line.overLimit) {
        report->Error(kExitRejected, where, TooLong(0));
        return;
    }
    std::string decoded;
    const std::string* bytes = &line.bytes;
    if (options.escapes) {
        std::string error;
        if (!DecodeEscapes(line.bytes, &decoded, &error)) {
            report->Error(kExitUsage, where, error);
            return;
        }
        bytes = &decoded;
    }
    if (bytes->empty()) {
        report->Error(kExitRejected, where, "nothing to encode: the line is empty");
        return;
    }
    if (bytes->size() > kMaxInputLength) {
        report->Error(kExitRejected, where, TooLong(bytes->size()));
        return;
    }
    std::string target = Target(options);
    if (!target.empty()) target = BatchOutputName(target, line.number);
    MakeSymbol(*bytes, options, style, target, where, policy, report);
}

unsigned Workers(const Options& options) {
    if (options.jobs > 0) return static_cast<unsigned>(options.jobs);
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

// Makes every line on up to `workers` threads; reports stay in line order.
void MakeLines(const std::vector<BatchLine>& lines, const Options& options,
               const DrawStyle& style, unsigned workers, const OutputPolicy& policy,
               std::vector<Report>* reports) {
    reports->assign(lines.size(), Report());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < lines.size(); i = next++)
            MakeLine(lines[i], options, style, policy, &(*reports)[i]);
    };
    std::size_t useful = (lines.size() + kLinesPerThread - 1) / kLinesPerThread;
    if (workers > useful) workers = static_cast<unsigned>(useful);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
}

int RunBatch(const Options& options) {
    std::string error;
    DrawStyle style;
    bool fromStdin = options.inputPath == "-";
    int fd = fromStdin ? STDIN_FILENO : open(options.inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail(kExitFailed, "cannot open input '" + options.inputPath + "': " +
                                     std::strerror(errno));
    if (!StyleFor(options, &style, &error)) {
        if (!fromStdin) close(fd);
        return Fail(kExitFailed, error);
    }
    // Under --esc a byte is written in up to 5 characters (\dNNN).
    LineReader reader(fd, options.escapes ? 5 * kMaxInputLength : kMaxInputLength);
    unsigned workers = Workers(options);
    int status = kExitOk;
    std::vector<BatchLine> lines;
    std::vector<Report> reports;
    // Every line's file goes into the same few directories: each is cleaned
    // of stale temporaries once, not once per file.
    pcdfile::CleanedDirectories cleaned;
    const OutputPolicy policy{options.sync, &cleaned};
    for (bool more = true; more;) {
        lines.clear();
        BatchLine line;
        while (lines.size() < kBatchChunk && (more = reader.Next(&line, &error)))
            lines.push_back(line);
        MakeLines(lines, options, style, workers, policy, &reports);
        for (const Report& report : reports) {
            int shown = Emit(report);
            if (shown > status) status = shown;
        }
    }
    if (!fromStdin) close(fd);
    if (reader.failed()) {
        int shown = Fail(kExitFailed, error);
        if (shown > status) status = shown;
    }
    return status;
}

}  // namespace

std::string BatchOutputName(const std::string& pattern, unsigned long long number) {
    std::string digits = std::to_string(number);
    std::string name;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '~') {
            name.push_back(pattern[i++]);
            continue;
        }
        std::size_t run = 0;
        while (i < pattern.size() && pattern[i] == '~') ++run, ++i;
        if (digits.size() < run) name.append(run - digits.size(), '0');
        name += digits;
    }
    return name;
}

int Run(const Options& options) {
    if (options.decode) return RunDecode(options);
    return options.batch ? RunBatch(options) : RunSingle(options);
}
