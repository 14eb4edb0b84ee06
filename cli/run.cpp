/*
 * Carries out one run once the options are known: it decodes, makes a single symbol, or makes a
 * batch with one job per input line. A batch is read in chunks, and each chunk is shared out among
 * threads that write only into the Report of the line they took. Once they are joined, the style
 * warnings are placed and the reports are shown in line order, so threads never change the order
 * of messages. The exit status of a batch is the highest that any report or reading failure asked
 * for.
 */
#include "run.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "atomic_file.h"
#include "batch_names.h"
#include "calibration.h"
#include "decode.h"
#include "encode.h"
#include "escapes.h"
#include "exit_status.h"
#include "input.h"
#include "jobs.h"
#include "options.h"
#include "output.h"
#include "symbol_job.h"

namespace {

// Lines encoded at once in batch mode: enough to keep every core busy,
// few enough that the pending messages and outputs stay small.
constexpr std::size_t kBatchChunk = 1024;
// A thread costs more to start than a few short lines take to encode.
constexpr std::size_t kLinesPerThread = 16;

// Goes through a Report so that the message gets the usual prefix and its control bytes are shown
// harmlessly. Emit then hands back the status given here.
int Fail(int status, const std::string& message) {
    Report report;
    report.Error(status, "", message);
    return Emit(report);
}

// A knownLength of 0 stands for a length that was never measured: as it is not above the limit,
// the text falls back to "longer than". The --macro hint appears only when the limit differs from
// the ordinary one.
std::string TooLong(std::uint64_t knownLength, std::size_t limit = kMaxInputLength) {
    const std::string most = std::to_string(limit) + " bytes";
    std::string length = knownLength > limit ? std::to_string(knownLength) + " bytes long"
                                             : "longer than " + most;
    return "input is " + length + "; at most " + most + " can be encoded" +
           (limit == kMaxInputLength ? "" : " with --macro");
}

// An absent --output and "-" both become "", which the code from here on takes as standard output.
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
    // An input over the limit is refused with its own status before anything is encoded; an empty
    // one is a usage error here, while an empty batch line is a rejected one.
    if (input.overLimit) return Fail(kExitRejected, TooLong(input.knownLength, limit));
    if (input.bytes.empty()) return Fail(kExitUsage, "nothing to encode: the input is empty");
    StyleOnce style(options);
    std::vector<Report> reports(1);
    // The symbols of one Macro PDF417 sequence go into one directory.
    pcdfile::CleanedDirectories cleaned;
    const OutputPolicy policy{options.sync, &cleaned};
    // Sets the report's styleAt, so it has to come before PlaceStyleWarnings, which in turn has to
    // come before Emit.
    MakeSymbol(input.bytes, options, &style, Target(options), "", policy, &reports[0]);
    bool placed = false;
    PlaceStyleWarnings(&style, &reports, &placed);
    return Emit(reports[0]);
}

// What every line of one batch run shares.
struct BatchRun {
    // Borrowed from RunBatch, which keeps the options, the style and both caches alive until
    // MakeLines has joined its threads.
    const Options& options;
    StyleOnce* style;
    OutputPolicy policy;
};

// Runs on several threads at once, so it writes to nothing but its own report and what run shares.
// `bytes` moves from the raw line to the data after the tab to the decoded data, and the buffers
// it points into live as long as the function.
void MakeLine(const BatchLine& line, const BatchRun& run, Report* report) {
    const Options& options = run.options;
    std::string where = "line " + std::to_string(line.number) + ": ";
    if (line.overLimit) {
        report->Error(kExitRejected, where, TooLong(0));
        return;
    }
    std::string name, data;
    const std::string* bytes = &line.bytes;
    if (options.names) {
        std::string why;
        if (!SplitNamedLine(line.bytes, &name, &data)) {
            report->Error(kExitRejected, where,
                          "no tab: --names reads NAME, a tab, then the data");
            return;
        }
        if (!IsPlainFileName(name, &why)) {
            report->Error(kExitRejected, where, "NAME '" + name + "' " + why +
                                                    "; it must be a plain file name");
            return;
        }
        bytes = &data;
    }
    std::string decoded;
    if (options.escapes) {
        std::string error;
        // Works on the data alone: with --names the NAME was split off before, and is used as it
        // stands.
        if (!DecodeEscapes(*bytes, &decoded, &error)) {
            report->Error(kExitUsage, where, error);
            return;
        }
        bytes = &decoded;
    }
    // Emptiness and length are judged after the name is removed and escapes are decoded, because
    // these are the bytes that get encoded.
    if (bytes->empty()) {
        report->Error(kExitRejected, where, "nothing to encode: the line is empty");
        return;
    }
    if (bytes->size() > kMaxInputLength) {
        report->Error(kExitRejected, where, TooLong(bytes->size()));
        return;
    }
    std::string target = Target(options);
    if (!target.empty())
        target = options.names ? NamedOutputName(target, name) : BatchOutputName(target, line.number);
    MakeSymbol(*bytes, options, run.style, target, where, run.policy, report);
}

// Makes every line on up to *workers threads, reports in line order. Where
// threads cannot be started, or a line failed for lack of resources beside
// others, the run goes on with fewer threads and makes that line again
// alone, so that files and messages are those of a serial run.
void MakeLines(const std::vector<BatchLine>& lines, const BatchRun& run, unsigned* workers,
               std::vector<Report>* reports) {
    // Sized before any thread starts: the vector must not move while threads write to its
    // elements. It also drops the reports of the previous chunk.
    reports->assign(lines.size(), Report());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment gives each index to exactly one thread, so the reports need no
        // lock.
        for (std::size_t i = next++; i < lines.size(); i = next++)
            MakeLine(lines[i], run, &(*reports)[i]);
    };
    unsigned wanted = *workers;
    const std::size_t useful = (lines.size() + kLinesPerThread - 1) / kLinesPerThread;
    if (wanted > useful) wanted = static_cast<unsigned>(useful);
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works too. If starting t = 3 fails, two helpers and
    // the caller are running, so 3 becomes the worker count for later chunks.
    for (unsigned t = 1; t < wanted; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            *workers = t;  // no more threads to be had
            break;
        } catch (const std::bad_alloc&) {
            *workers = t;
            break;
        }
    }
    work();
    // Joined before any report is read, and before the vector goes: destroying a joinable
    // std::thread ends the program.
    for (std::thread& thread : threads) thread.join();
    // Without helpers the lines were already made one at a time, so a second try would not have
    // more resources.
    if (threads.empty()) return;
    bool retried = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!(*reports)[i].lackedResources) continue;
        (*reports)[i] = Report();
        // Starts from a fresh Report, so nothing the first try said or produced is shown twice.
        MakeLine(lines[i], run, &(*reports)[i]);
        retried = true;
    }
    // Halved at most once per chunk, however many lines were retried: 8 workers become 4 for the
    // next chunk.
    if (retried && *workers > 1) *workers /= 2;
}

int RunBatch(const Options& options) {
    std::string error;
    bool fromStdin = options.inputPath == "-";
    int fd = fromStdin ? STDIN_FILENO : open(options.inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail(kExitFailed, "cannot open input '" + options.inputPath + "': " +
                                     std::strerror(errno));
    int lineFd = fd;
    if (options.names) {
        bool usage = false;
        // May set lineFd to a descriptor other than fd. Both are then closed at the end, and
        // standard input is left open.
        if (!CheckNames(fd, &lineFd, &usage, &error)) {
            if (!fromStdin) close(fd);
            return Fail(usage ? kExitUsage : kExitFailed, error);
        }
    }
    LineReader reader(lineFd, kMaxBatchLineBytes);
    unsigned workers = options.jobs > 0 ? static_cast<unsigned>(options.jobs) : DefaultJobs();
    int status = kExitOk;
    std::vector<BatchLine> lines;
    std::vector<Report> reports;
    StyleOnce style(options);
    bool stylePlaced = false;
    // Every line's file goes into the same few directories: each is walked
    // to and cleaned of stale temporaries once, not once per file.
    pcdfile::CleanedDirectories cleaned;
    pcdfile::DirectoryCache directories;
    const BatchRun run{options, &style, OutputPolicy{options.sync, &cleaned, &directories}};
    for (bool more = true; more;) {
        lines.clear();
        BatchLine line;
        // A full chunk ends the loop without calling Next, so `more` stays true. With exactly 1024
        // lines a second pass reads none, makes an empty chunk and ends the batch.
        while (lines.size() < kBatchChunk && (more = reader.Next(&line, &error))) {
            lines.push_back(line);
            // A refusal is shown before the rest of its line is read.
            if (line.overLimit) break;
        }
        MakeLines(lines, run, &workers, &reports);
        PlaceStyleWarnings(&style, &reports, &stylePlaced);
        for (const Report& report : reports) {
            int shown = Emit(report);
            if (shown > status) status = shown;
        }
    }
    if (lineFd != fd) close(lineFd);
    if (!fromStdin) close(fd);
    // Reported after the loop, so the lines read before the failure have been made and shown
    // first.
    if (reader.failed()) {
        int shown = Fail(kExitFailed, error);
        if (shown > status) status = shown;
    }
    if (reader.abandoned()) {
        int shown = Fail(kExitRejected, "line " + std::to_string(reader.lineNumber()) +
                                             " has no end within " +
                                             std::to_string(kMaxSkippedLineBytes) +
                                             " bytes past its first " +
                                             std::to_string(kMaxBatchLineBytes) +
                                             "; the batch stops there");
        if (shown > status) status = shown;
    }
    return status;
}

}  // namespace

// "out~~~.png" gives "out007.png" for 7 and "out1234.png" for 1234; "~-~~" gives "5-05" for 5. A
// pattern without '~' comes back unchanged.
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
        // The test keeps the unsigned subtraction from wrapping when the number is wider than the
        // run.
        if (digits.size() < run) name.append(run - digits.size(), '0');
        name += digits;
    }
    return name;
}

int Run(const Options& options) {
    Report said;
    for (const std::string& warning : options.warnings) said.Warning("", warning);
    for (const std::string& note : options.notes) said.Note("", note);
    // Shown before any work starts. Warnings and notes leave the status at 0, so the result is not
    // needed.
    Emit(said);
    if (options.decode) return RunDecode(options);
    // Image bytes would garble the terminal (and a PNG says nothing there).
    const char* binary = options.format == OutputFormat::Png      ? "PNG"
                         : options.format == OutputFormat::Bmp    ? "BMP"
                         : options.format == OutputFormat::EscPos ? "ESC/POS stream"
                                                                  : nullptr;
    // Checked before the input is read, and only for the formats named above; the others may go to
    // a terminal.
    if (binary != nullptr && Target(options).empty() && isatty(STDOUT_FILENO))
        return Fail(kExitUsage, std::string("not writing a ") + binary +
                                    " to a terminal; use -o FILE or a pipe");
    return options.batch ? RunBatch(options) : RunSingle(options);
}
