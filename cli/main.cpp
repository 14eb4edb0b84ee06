// pellicorde: encodes bytes as a PDF417 symbol and writes it as an image,
// a module matrix or a codeword list.
#include <cstdio>
#include <string>

#include "exit_status.h"
#include "options.h"
#include "run.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    switch (ParseOptions(argc, argv, &options, &error)) {
        case ParseResult::Help:
            std::fputs(UsageText(), stdout);
            return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
        case ParseResult::UsageError:
            std::fprintf(stderr, "pellicorde: %s\nTry 'pellicorde --help'.\n", error.c_str());
            return kExitUsage;
        case ParseResult::Run:
            break;
    }
    return Run(options);
}
