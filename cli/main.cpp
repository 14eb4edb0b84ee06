// pellicorde: encodes bytes as a PDF417 symbol and writes it as an image,
// a module matrix or a codeword list.
#include <csignal>
#include <new>
#include <string>
#include <system_error>
#include <unistd.h>

#include "exit_status.h"
#include "options.h"
#include "output.h"
#include "run.h"

namespace {

int Print(const char* text) {
    std::string error;
    return WriteStdout(text, &error) ? kExitOk : kExitFailed;
}

// Writes a last message; the status is 3.
int Say(const char* text) {
    WriteAll(STDERR_FILENO, text, std::char_traits<char>::length(text));
    return kExitFailed;
}

int ParseAndRun(int argc, char** argv) {
    Options options;
    std::string error;
    switch (ParseOptions(argc, argv, &options, &error)) {
        case ParseResult::Help:
            return Print(UsageText());
        case ParseResult::Version:
            return Print(VersionText());
        case ParseResult::UsageError: {
            std::string text = "pellicorde: " + error + "\nTry 'pellicorde --help'.\n";
            WriteAll(STDERR_FILENO, text.data(), text.size());
            return kExitUsage;
        }
        case ParseResult::Run:
            break;
    }
    return Run(options);
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed write (exit 3), not a silent death; so is a
    // file-size limit ("File too large").
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // What no symbol's own handling caught: never an abort.
    try {
        return ParseAndRun(argc, argv);
    } catch (const std::bad_alloc&) {
        return Say("pellicorde: out of memory\n");
    } catch (const std::system_error&) {
        return Say("pellicorde: the system refused a thread or a lock\n");
    }
}
