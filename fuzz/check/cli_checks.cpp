/*
 * Turns fuzz bytes into a command line, parses it and holds the outcome to what each parse result
 * promises. CheckCliOptions splits the bytes at zeros and calls ParseOptions twice on the same
 * arguments. Help, version and usage errors end with a check of their text. A successful parse
 * goes through CheckOptionRanges, and only if it names no file and asks for a small picture does
 * Silently run it, after which the exit status is checked.
 */
#include "cli_checks.h"

#include "check_support.h"

#include "options.h"
#include "run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace pcdfuzz {

namespace {

// The most arguments taken from the input, not counting the program name; bytes after the last of
// them are ignored.
constexpr std::size_t kMaxArguments = 64;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// What a successful parse promises about the options.
void CheckOptionRanges(const Options& o) {
    PCD_REQUIRE(o.format != OutputFormat::Unset, "no format after a successful parse");
    PCD_REQUIRE(o.haveText != o.haveInput, "not exactly one of TEXT and --input");
    // 0 is accepted beside the range, for columns and rows alike, so 1 or 2 rows fail while 0
    // passes.
    PCD_REQUIRE(o.columns == 0 || InRange(o.columns, 1, 30), Format("columns %d", o.columns));
    PCD_REQUIRE(o.rows == 0 || InRange(o.rows, 3, 90), Format("rows %d", o.rows));
    PCD_REQUIRE(InRange(o.level, -1, 8), Format("level %d", o.level));
    PCD_REQUIRE(InRange(o.moduleWidth, 1, kMaxModulePixels) &&
                    InRange(o.moduleHeight, 1, kMaxModulePixels),
                Format("module %d x %d", o.moduleWidth, o.moduleHeight));
    PCD_REQUIRE(InRange(o.quiet, 0, kMaxQuietModules), Format("quiet %d", o.quiet));
    PCD_REQUIRE(o.rotate == 0 || o.rotate == 90 || o.rotate == 180 || o.rotate == 270,
                Format("rotation %d", o.rotate));
    PCD_REQUIRE(InRange(o.jobs, 0, kMaxJobs), Format("jobs %d", o.jobs));
    // The dpi fields carry a promise only when the option was given.
    if (o.haveDpi)
        PCD_REQUIRE(InRange(o.xDpi, kMinDpi, kMaxDpi) && InRange(o.yDpi, kMinDpi, kMaxDpi),
                    Format("dpi %d x %d", o.xDpi, o.yDpi));
    PCD_REQUIRE(!o.haveOutput || !o.outputPath.empty(), "an empty output name");
    PCD_REQUIRE(!o.haveInput || !o.inputPath.empty(), "an empty input name");
}

// Runs `call` with standard output and standard error going nowhere.
int Silently(const Options& options) {
    // Empties the buffers while the descriptors still point to the real streams; otherwise earlier
    // output would vanish into /dev/null.
    std::fflush(nullptr);
    const int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    PCD_REQUIRE(out >= 0 && err >= 0 && null >= 0, "cannot redirect the standard streams");
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    const int status = Run(options);
    // Run's buffered output must go out before the streams are restored, or it would appear on the
    // real ones.
    std::fflush(nullptr);
    dup2(out, STDOUT_FILENO);
    // Standard error has to be back before the caller checks the status, since Violation reports
    // there.
    dup2(err, STDERR_FILENO);
    // Without these closes each run would leak two descriptors, and a long fuzzing session would
    // run out of them.
    close(out);
    close(err);
    return status;
}

}  // namespace

void CheckCliOptions(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"pellicorde"};
    std::string current;
    // A zero byte ends an argument, as in a C string, so two in a row give an empty argument. The
    // bytes "-a", 0, "b" give "-a" here and leave "b" in current.
    for (std::size_t i = 0; i < size && arguments.size() <= kMaxArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    // Adds a last argument that no zero byte ended. After a final zero it is already in the list,
    // and adding current would invent an empty one.
    if (arguments.size() <= kMaxArguments && size > 0 && data[size - 1] != 0)
        arguments.push_back(current);
    std::vector<const char*> argv;
    // argv points into the strings of arguments, so that vector must not change from here on.
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    // The null that ends argv in main as well; argc does not count it.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    Options first, second;
    std::string error, again;
    const ParseResult result = ParseOptions(argc, argv.data(), &first, &error);
    // The second parse starts from fresh Options, so a difference means that the first one left
    // state behind.
    PCD_REQUIRE(ParseOptions(argc, argv.data(), &second, &again) == result && again == error,
                "the same command line parsed twice gives two answers");
    switch (result) {
        case ParseResult::Help:
            PCD_REQUIRE(std::strlen(UsageText()) > 0, "an empty --help text");
            return;
        case ParseResult::Version:
            PCD_REQUIRE(std::strncmp(VersionText(), "pellicorde ", 11) == 0,
                        std::string("version text '") + VersionText() + "'");
            return;
        case ParseResult::UsageError:
            // The arguments it quotes included.
            PCD_REQUIRE(!error.empty() && IsPlainTerminalLine(error),
                        "a usage error's message is not one plain line: " + error);
            return;
        case ParseResult::Run:
            break;
        default:
            PCD_REQUIRE(false, Format("ParseOptions returned %d", static_cast<int>(result)));
    }
    // Comes before any use of the options, so the limits below work on values already known to be
    // in range.
    CheckOptionRanges(first);
    // Only runs that touch no file: anything else could write where the
    // fuzzer's arguments say.
    const bool toStdout = !first.haveOutput || first.outputPath == "-";
    if (!toStdout || first.haveInput || first.batch || first.haveCalibration) return;
    // Pictures of megapixels would only slow the search down.
    const bool small = first.moduleWidth * first.moduleHeight <= 64 && first.quiet <= 16 &&
                       (!first.haveDpi || (first.xDpi <= 1200 && first.yDpi <= 1200));
    // The module limit is on the area: 8 x 8 is run, 9 x 8 is not. Larger requests have still had
    // their ranges checked.
    if (!small) return;
    const int status = Silently(first);
    // Any status from 0 to 3 will do, since arbitrary options may well be refused; this catches
    // values outside the range.
    PCD_REQUIRE(InRange(status, 0, 3), Format("exit status %d", status));
}

}  // namespace pcdfuzz
