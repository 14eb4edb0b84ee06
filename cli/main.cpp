// pellicorde: encodes bytes as a PDF417 symbol and writes it as an image,
// a module matrix or a codeword list.
#include <csignal>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed write (exit 3), not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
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
