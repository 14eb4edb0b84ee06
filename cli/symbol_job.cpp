/*
 * Takes one input through encoding, drawing style, file format and output, and collects everything
 * it has to say in a Report instead of printing it. That lets several threads make symbols side by
 * side while the caller decides when each report is shown. The caller must run MakeSymbol first,
 * then PlaceStyleWarnings, which fills in a position MakeSymbol recorded, and Emit last. Failures
 * for lack of resources are marked in the report so that the caller can try again with less
 * running beside it.
 */
#include "symbol_job.h"

#include <cerrno>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "calibration.h"
#include "encode.h"
#include "escapes.h"
#include "exit_status.h"
#include "fit.h"
#include "options.h"
#include "output.h"
#include "run.h"

// The status only rises, so a later, milder error cannot hide a graver one. The prefix and the
// final newline are added outside ShowControlBytes, which sees only the quoted text.
void Report::Error(int exitStatus, const std::string& where, const std::string& text) {
    // Messages quote paths and input lines, which may hold any byte.
    messages.push_back({false, "pellicorde: " + ShowControlBytes(where + text) + "\n"});
    if (exitStatus > status) status = exitStatus;
}

// Leaves the status alone, as Warning does: neither makes a run fail.
void Report::Note(const std::string& where, const std::string& text) {
    messages.push_back({false, "pellicorde: note: " + ShowControlBytes(where + text) + "\n"});
}

void Report::Warning(const std::string& where, const std::string& text) {
    messages.push_back({false, "pellicorde: warning: " + ShowControlBytes(where + text) + "\n"});
}

namespace {

// Builds the whole file in memory. The two text formats ignore the style and cannot report an
// error; PNG comes this way only for standard output or for a sequence.
bool BuildContent(const pcd_symbol& symbol, const Options& options, const DrawStyle& style,
                  std::string* content, std::string* error) {
    switch (options.format) {
        case OutputFormat::Codewords:
            *content = CodewordsText(symbol);
            return true;
        case OutputFormat::Matrix:
            *content = MatrixText(symbol);
            return true;
        case OutputFormat::Png:
            return PngFile(symbol, style, content, error);
        case OutputFormat::Svg:
            return SvgFile(symbol, style, content, error);
        case OutputFormat::Bmp:
            return BmpFile(symbol, style, content, error);
        case OutputFormat::Pdf:
            return PdfFile(symbol, style, content, error);
        case OutputFormat::Eps:
            return EpsFile(symbol, style, content, error);
        case OutputFormat::Zpl:
            return ZplFile(symbol, style, content, error);
        case OutputFormat::EscPos:
            return EscPosFile(symbol, style, content, error);
        case OutputFormat::Unset:
            break;
    }
    *error = "no writer for this format";
    return false;
}

// Several symbols go to standard output only as text, and to files only
// through a '~' in the name.
bool SeveralOutputsFit(const Options& options, const std::string& target, std::size_t count,
                       std::string* error) {
    // Text symbols can follow one another on standard output, where several images could not be
    // told apart.
    const bool text =
        options.format == OutputFormat::Codewords || options.format == OutputFormat::Matrix;
    if (target.empty() && !text) {
        *error = "--macro made " + std::to_string(count) + " symbols; --format " +
                 FormatName(options.format) + " needs --output with a '~' (one file per symbol)";
        return false;
    }
    if (!target.empty() && target.find('~') == std::string::npos) {
        *error = "--macro made " + std::to_string(count) + " symbols: --output '" + target +
                 "' needs a '~' where the symbol number goes";
        return false;
    }
    return true;
}

// Files of the '~' pattern numbered past the sequence are another
// sequence's: never deleted, but named.
void WarnOfFilesBeyond(const std::string& target, std::size_t count, const std::string& where,
                       Report* report) {
    // Without a '~' every number names the one file just written.
    if (target.find('~') == std::string::npos) return;
    constexpr unsigned long long kMostLooked = 100000;
    unsigned long long remaining = 0;
    struct stat info;
    // Looks at consecutive numbers and stops at the first gap: after 3 symbols, files 4, 5 and 7
    // count as 2. lstat does not follow links, so a dangling link counts too. The cap bounds the
    // number of lookups.
    while (remaining < kMostLooked &&
           lstat(BatchOutputName(target, count + remaining + 1).c_str(), &info) == 0)
        ++remaining;
    if (remaining == 0) return;
    report->Warning(where, std::to_string(remaining) + (remaining == 1 ? " file" : " files") +
                               " beyond this sequence's " + std::to_string(count) +
                               " symbols remain" + (remaining == 1 ? "" : ", the first") +
                               " '" + BatchOutputName(target, count + 1) +
                               "'; they belong to another sequence");
}

}  // namespace

namespace {

// Takes an errno value. Callers set errno to 0 before the write and read it before reporting the
// error, so a stale value is not mistaken for the cause.
bool IsLackOfResources(int error) {
    return error == ENOMEM || error == EMFILE || error == ENFILE || error == EAGAIN;
}

// Lets std::bad_alloc through to MakeSymbol. Each early return leaves its error in the report.
void MakeSymbolOrFail(const std::string& bytes, const Options& options, StyleOnce* styles,
                      const std::string& target, const std::string& where,
                      const OutputPolicy& policy, Report* report) {
    Encoding encoding;
    int failure = kExitFailed;
    std::string error;
    DrawStyle fitted;
    std::string fitNote;
    const bool encoded = options.haveFit
                             ? FitToBox(bytes, options, &encoding, &fitted, &fitNote, &failure, &error)
                             : encoding.Encode(bytes, options, &failure, &error);
    // Added before the result is looked at, so a failed encoding still shows its trace.
    if (options.trace && !encoding.trace().empty())
        report->messages.push_back({true, encoding.trace()});
    if (!encoded) {
        report->lackedResources = encoding.lackedMemory();
        report->Error(failure, where, error);
        return;
    }
    if (options.charset == "auto") report->Note(where, encoding.CharsetNote());
    const std::size_t count = encoding.symbolCount();
    // Settled before anything is written, so an unsuitable target leaves no partial set of
    // outputs.
    if (count > 1 && !SeveralOutputsFit(options, target, count, &error)) {
        report->Error(kExitUsage, where, error);
        return;
    }
    DrawStyle style;
    // Noted before Get is called, so the calibration's warnings come ahead of an error from Get
    // and of the symbol's own warnings.
    report->styleAt = report->messages.size();
    if (!styles->Get(&style, &error)) {
        report->Error(kExitFailed, where, error);
        return;
    }
    // Has to follow Get, which fills the style: the fitted module size replaces only the width and
    // height and keeps the rest.
    if (options.haveFit) {
        style.moduleWidth = fitted.moduleWidth;
        style.moduleHeight = fitted.moduleHeight;
        report->Note(where, fitNote);
    }
    // A sequence's files appear together, or not at all.
    const bool asWhole = options.macro && !target.empty();
    // Each return before Commit drops this set, and the files staged so far go with it. It stays
    // empty when the output is not a sequence.
    OutputSet sequence(policy);
    for (std::size_t i = 0; i < count; ++i) {
        // A Macro PDF417 sequence numbers its symbols from 1 through '~'.
        const std::string symbolWhere =
            count > 1 ? where + "symbol " + std::to_string(i + 1) + ": " : where;
        for (const std::string& warning : Warnings(encoding.symbol(i), options))
            report->Warning(symbolWhere, warning);
        if (options.format == OutputFormat::Png && !target.empty() && !asWhole) {
            // Written as it is made: a picture may be far larger than its file.
            const pcd_symbol& symbol = encoding.symbol(i);
            const ContentProducer png = [&](const ContentWrite& write, std::string* failed) {
                return WritePng(symbol, style, write, failed);
            };
            errno = 0;
            if (!WriteOutputFile(target, png, policy, &error)) {
                // A failure can also be told by its text alone, so a message of memory running out
                // counts whatever errno holds.
                report->lackedResources = IsLackOfResources(errno) ||
                                          error.find("out of memory") != std::string::npos;
                report->Error(kExitFailed, symbolWhere, error);
                return;
            }
            continue;
        }
        std::string content;
        if (!BuildContent(encoding.symbol(i), options, style, &content, &error)) {
            report->Error(kExitFailed, symbolWhere, error);
            return;
        }
        errno = 0;
        // Standard output is only gathered here, symbol after symbol, and written by Emit. A
        // sequence of one also passes through BatchOutputName, which leaves a name without '~' as
        // it is.
        const bool written =
            target.empty() ? (report->out += content, true)
            : asWhole      ? sequence.Stage(BatchOutputName(target, i + 1), content, &error)
                           : WriteOutputFile(target, content, policy, &error);
        if (!written) {
            report->lackedResources = IsLackOfResources(errno);
            report->Error(kExitFailed, symbolWhere, error);
            return;
        }
    }
    if (!asWhole) return;
    errno = 0;
    if (!sequence.Commit(&error)) {
        report->lackedResources = IsLackOfResources(errno);
        report->Error(kExitFailed, where, error);
        return;
    }
    // Reached only once the whole sequence is in place, so a failed one says nothing about other
    // files.
    WarnOfFilesBeyond(target, count, where, report);
}

}  // namespace

void MakeSymbol(const std::string& bytes, const Options& options, StyleOnce* style,
                const std::string& target, const std::string& where,
                const OutputPolicy& policy, Report* report) {
    try {
        MakeSymbolOrFail(bytes, options, style, target, where, policy, report);
    } catch (const std::bad_alloc&) {
        // Drops partly gathered output so that an incomplete symbol is not printed; messages
        // collected before stay.
        report->out.clear();
        report->lackedResources = true;
        // Building the message needs memory too. If that fails as well, the status alone carries
        // the error, and lackedResources is already set.
        try {
            report->Error(kExitFailed, where, "out of memory");
        } catch (const std::bad_alloc&) {
            report->status = kExitFailed;  // the message itself did not fit
        }
    }
}

// While no report has needed the style, *placed stays false and the next chunk is searched. The
// caller keeps the flag for the whole run.
void PlaceStyleWarnings(StyleOnce* style, std::vector<Report>* reports, bool* placed) {
    if (*placed) return;
    for (Report& report : *reports) {
        if (report.styleAt == Report::kNoStyle) continue;
        Report warnings;
        for (const std::string& text : style->warnings()) warnings.Warning("", text);
        // Inserted, not appended: with a trace and a charset note ahead, styleAt is 2, and the
        // warnings land between these and whatever came later.
        report.messages.insert(report.messages.begin() + static_cast<std::ptrdiff_t>(report.styleAt),
                               warnings.messages.begin(), warnings.messages.end());
        *placed = true;
        return;
    }
}

int Emit(const Report& report) {
    int status = report.status;
    for (const Report::Message& message : report.messages) {
        bool written = WriteAll(STDERR_FILENO, message.text.data(), message.text.size());
        // A lost ordinary message changes nothing, but a trace is output that was asked for, so
        // losing it fails the run.
        if (!written && message.trace) status = kExitFailed;
    }
    std::string error;
    if (!report.out.empty() && !WriteStdout(report.out, &error)) {
        // Written directly, because the report is const and its messages have already been shown.
        std::string line = "pellicorde: " + ShowControlBytes(error) + "\n";
        WriteAll(STDERR_FILENO, line.data(), line.size());
        status = kExitFailed;
    }
    return status;
}
