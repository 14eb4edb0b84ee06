// Replays every saved fuzz input, the seeds in fuzz/corpus/<target> and the
// findings in fuzz/regressions/<target>, through the check function of its
// target. Each input runs in a child process, so that a crash or a broken
// invariant (which aborts) fails the test and names the input.
#include "capi_checks.h"
#include "check_support.h"
#include "decoder_checks.h"
#ifdef PELLICORDE_FUZZ_CLI_OPTIONS
#include "cli_checks.h"
#endif
#include "encode_checks.h"
#include "profile_checks.h"
#include "reliability_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace reliability {
namespace {

using Check = void (*)(const std::uint8_t*, std::size_t);

const std::map<std::string, Check>& Checks() {
    static const std::map<std::string, Check> checks = {
        {"encode_text", pcdfuzz::CheckEncodeText},
        {"encode_codewords", pcdfuzz::CheckEncodeCodewords},
        {"profile", pcdfuzz::CheckProfile},
        {"make_pdf417ex", pcdfuzz::CheckMakePDF417Ex},
        {"capi", pcdfuzz::CheckCapi},
        {"optimal", pcdfuzz::CheckOptimal},
        {"variants", pcdfuzz::CheckVariants},
        {"decoder", pcdfuzz::CheckDecoder},
#ifdef PELLICORDE_FUZZ_CLI_OPTIONS
        {"cli_options", pcdfuzz::CheckCliOptions},
#endif
    };
    return checks;
}

TEST(FuzzInputs, EveryTargetHasACheck) {
    std::istringstream names(PELLICORDE_FUZZ_TARGET_NAMES);
    std::string name;
    int count = 0;
    while (names >> name) {
        EXPECT_TRUE(Checks().count(name)) << "no check function for fuzz target " << name;
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(Checks().size()));
}

TEST(FuzzInputs, SavedInputsPassTheirChecks) {
    int replayed = 0;
    for (const auto& entry : Checks()) {
        const std::string& target = entry.first;
        const Check check = entry.second;  // a lambda may not capture a structured binding in C++17
        for (const char* kind : {"corpus", "regressions"}) {
            const std::string directory =
                std::string(PELLICORDE_FUZZ_DIR) + "/" + kind + "/" + target;
            for (const std::string& name : Lines(Listing(directory))) {
                const std::string file = directory + "/" + name;
                SCOPED_TRACE(file);
                const auto bytes = ReadFile(file);
                if (!bytes) continue;  // a subdirectory
                const ChildOutcome outcome = RunInChild([&](ChildChecks&) {
                    pcdfuzz::SilenceStandardOutput();
                    check(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
                    std::exit(0);  // removes the check's private directory
                });
                EXPECT_TRUE(outcome.passed)
                    << outcome.messages << " (the check's report is on stderr above)";
                ++replayed;
            }
        }
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace reliability
