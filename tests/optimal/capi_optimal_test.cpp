// The fewest-codeword encoding as users get it: pcd_encode with `optimal`
// (libpellicorde.so) and the tool's --optimal. Counts against the
// exhaustive search of this folder, streams read back by the reader here
// and the symbols by zxing-cpp, the trace per run, the capacity it buys,
// and the options it combines with.
#include <gtest/gtest.h>
#include <pellicorde/pcd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>

#include "comparison_inputs.h"
#include "decode.h"
#include "reference_search.h"
#include "stream_reader.h"

namespace optimal_test {
namespace {

using pellicorde_test::Escape;

// Deleter for Result, so a pcd_result is handed to pcd_result_free even when a failed ASSERT
// leaves the test early.
struct ResultFree {
    void operator()(pcd_result* r) const { pcd_result_free(r); }
};
using Result = std::unique_ptr<pcd_result, ResultFree>;

// Appends exactly the length bytes it is handed and adds no separator, so the newlines the trace
// test expects come from the library. The context must point to a std::string, which Encode sets
// up together with the callback.
void CollectTrace(void* context, const char* line, size_t length) {
    static_cast<std::string*>(context)->append(line, length);
}

// The options are initialised first and adjust runs last, so it can override anything set here. It
// is a plain function pointer, so only lambdas without captures can be passed. The trace hook is
// set only when a string is given.
Result Encode(const std::string& bytes, bool optimal, std::string* trace = nullptr,
              void (*adjust)(pcd_options*) = nullptr) {
    pcd_options o;
    pcd_options_init(&o);
    o.optimal = optimal ? 1 : 0;
    if (trace) {
        o.trace = CollectTrace;
        o.trace_context = trace;
    }
    if (adjust) adjust(&o);
    return Result(pcd_encode(bytes.data(), bytes.size(), &o));
}

// A file that cannot be opened gives an empty string rather than an error, so a caller that
// depends on the contents has to check the size. Binary mode keeps every byte as it is stored.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "" when the symbol holds exactly `input`, read from its codewords and by
// zxing-cpp from its matrix.
std::string ReadBack(const pcd_symbol& s, const std::string& input) {
    // Slot 0 holds the length descriptor and data_codewords counts it, so the stream itself is
    // slots 1 to data_codewords - 1.
    std::vector<std::int32_t> data(s.codewords + 1, s.codewords + s.data_codewords);
    const ReadResult read = ReadStream(data);
    if (!read.ok) return "codewords unreadable: " + read.error;
    if (read.bytes != input) return "codewords read as " + Escape(read.bytes);
    const auto image = pellicorde_test::RenderModules(s.matrix, s.module_columns, s.rows, 2, 6, 2);
    const auto decoded = pellicorde_test::DecodeGrey(image);
    if (!decoded.found) return "zxing-cpp: " + decoded.error;
    if (decoded.bytes != input) return "zxing-cpp read " + Escape(decoded.bytes);
    return "";
}

// ASSERT guards the status because symbols[0] is read right after it; the later checks use EXPECT
// so that one bad input does not hide the others.
TEST(OptimalCapi, FewestCodewordsReadBackAndNeverWorse) {
    for (const auto& c : optimal_peer::ComparisonInputs()) {
        SCOPED_TRACE(c.name);
        const Result opt = Encode(c.bytes, true);
        ASSERT_EQ(opt->status, PCD_OK) << opt->message;
        const pcd_symbol& s = opt->symbols[0];
        // The search counts the stream alone; the 1 added is the length descriptor.
        EXPECT_EQ(s.data_codewords, ReferenceFewestCodewords(c.bytes) + 1);
        EXPECT_EQ(ReadBack(s, c.bytes), "");
        const Result def = Encode(c.bytes, false);
        // The default encoding may refuse an input that the optimal one still fits, and then there
        // is no count to compare with.
        if (def->status == PCD_OK) {
            EXPECT_LE(s.data_codewords, def->symbols[0].data_codewords);
        }
    }
}

TEST(OptimalCapi, TraceHasOneLinePerRun) {
    // Each expected line is the run's kind letter, the run's bytes and a newline. The literals are
    // split after \xE9 because A, B and C are hex digits and would otherwise be taken into the
    // escape.
    struct Case {
        const char* name;
        std::string input;
        std::string trace;
    } cases[] = {
        {"digits, then 913 in text", "12345678901234567890\xE9" "ABC",
         "N12345678901234567890\nT\xE9" "ABC\n"},
        {"text, bytes, text", "Hello " + std::string(12, '\x80') + " world and more",
         // At equal cost the byte run begun first, at the space, is kept.
         "THello\nB " + std::string(12, '\x80') + "\nT world and more\n"},
        {"a zero byte ends the line's text", std::string("AB\0CD", 5), "TAB\n"},
        {"empty input", "", ""},
    };
    for (const Case& c : cases) {
        std::string trace;
        const Result r = Encode(c.input, true, &trace);
        ASSERT_EQ(r->status, PCD_OK) << c.name;
        EXPECT_EQ(Escape(trace), Escape(c.trace)) << c.name;
    }
}

// Both limits follow from one byte run, which packs 6 bytes into 5 codewords. 1108 bytes are 184
// groups and 4 left over: 920 + 4, plus a latch and the length descriptor, makes 926. One more
// byte makes 927, which is over the limit.
TEST(OptimalCapi, LongestRandomPrefixThatFits) {
    const std::string w5 = ReadFile(PELLICORDE_W5_1200);
    ASSERT_EQ(w5.size(), 1200u);
    const Result fits = Encode(w5.substr(0, 1108), true);
    ASSERT_EQ(fits->status, PCD_OK) << fits->message;
    EXPECT_EQ(fits->symbols[0].data_codewords, 926);
    // With 926 data codewords only the two error correction codewords of level 0 still fit in a
    // symbol's 928.
    EXPECT_EQ(fits->symbols[0].level, 0);
    EXPECT_EQ(ReadBack(fits->symbols[0], w5.substr(0, 1108)), "");
    EXPECT_EQ(Encode(w5.substr(0, 1109), true)->status, PCD_ERR_CAPACITY);
    // The default encoding holds 926 of these bytes.
    EXPECT_EQ(Encode(w5.substr(0, 926), false)->status, PCD_OK);
    EXPECT_EQ(Encode(w5.substr(0, 927), false)->status, PCD_ERR_CAPACITY);
}

TEST(OptimalCapi, CombinesWithShapeAndVariants) {
    const std::string input = "Invoice 12345678901234567890 paid \xE9t\xE9 2026";
    const Result plain = Encode(input, true);
    ASSERT_EQ(plain->status, PCD_OK);
    // Yardstick for the variants below: columns, level and compact rows change the symbol around
    // the stream, not the stream's length.
    const int count = plain->symbols[0].data_codewords;

    const Result shaped = Encode(input, true, nullptr, [](pcd_options* o) {
        o->columns = 5;
        o->level = 4;
    });
    ASSERT_EQ(shaped->status, PCD_OK) << shaped->message;
    EXPECT_EQ(shaped->symbols[0].columns, 5);
    // A level above the requested 4 is accepted, a lower one is not.
    EXPECT_GE(shaped->symbols[0].level, 4);
    EXPECT_EQ(shaped->symbols[0].data_codewords, count);
    EXPECT_EQ(ReadBack(shaped->symbols[0], input), "");

    const Result compact = Encode(input, true, nullptr, [](pcd_options* o) { o->compact = 1; });
    ASSERT_EQ(compact->status, PCD_OK) << compact->message;
    EXPECT_EQ(compact->symbols[0].data_codewords, count);

    // A sequence: no more symbols than the default encoding needs.
    std::string big;
    // 131 is odd, so any 256 bytes in a row hold each value once (7, 138, 13, ...). 4000 bytes are
    // too many for one symbol: even text at two characters per codeword would take 2000.
    for (int i = 0; i < 4000; ++i) big += static_cast<char>((i * 131 + 7) % 256);
    const auto macro = [](pcd_options* o) { o->macro = 1; };
    const Result seqOpt = Encode(big, true, nullptr, macro);
    const Result seqDef = Encode(big, false, nullptr, macro);
    ASSERT_EQ(seqOpt->status, PCD_OK) << seqOpt->message;
    ASSERT_EQ(seqDef->status, PCD_OK) << seqDef->message;
    EXPECT_LE(seqOpt->symbol_count, seqDef->symbol_count);
    std::size_t covered = 0;
    // The input lengths of the symbols must add up to the whole input, so a sequence that drops or
    // repeats bytes at a cut shows up in the sum.
    for (std::size_t k = 0; k < seqOpt->symbol_count; ++k) covered += seqOpt->symbols[k].input_length;
    EXPECT_EQ(covered, big.size());
}

#ifdef PELLICORDE_TOOL
// The tool: --optimal fits what the default refuses, and traces runs.
TEST(OptimalTool, OptimalFitsWhatTheDefaultRefuses) {
    const std::string dir = testing::TempDir();
    const std::string input = dir + "/optimal-input.bin";
    const std::string w5 = ReadFile(PELLICORDE_W5_1200);
    {
        // The inner block closes the stream, so all bytes are on disk before the tool opens the
        // file.
        std::ofstream out(input, std::ios::binary);
        // 1100 lies between the 926 bytes the default holds and the 1108 of the optimal encoding,
        // so the two runs below must end differently.
        out << w5.substr(0, 1100);
    }
    const std::string tool = PELLICORDE_TOOL;
    // Every run overwrites both files, so the error file read after a run belongs to that run
    // alone.
    const std::string quiet = " >" + dir + "/optimal-out.txt 2>" + dir + "/optimal-err.txt";
    EXPECT_EQ(std::system((tool + " --optimal -f codewords -i " + input + quiet).c_str()), 0)
        << ReadFile(dir + "/optimal-err.txt");
    // std::system returns a wait status, not the exit code, so it must be unpacked with WIFEXITED
    // and WEXITSTATUS before it is compared with 1.
    const int refused = std::system((tool + " -f codewords -i " + input + quiet).c_str());
    ASSERT_TRUE(WIFEXITED(refused));
    EXPECT_EQ(WEXITSTATUS(refused), 1) << ReadFile(dir + "/optimal-err.txt");

    // The doubled backslash puts the four characters \xE9 on the command line, and --esc makes the
    // tool turn them into one byte.
    const std::string text = "12345678901234567890\\xE9ABC";
    EXPECT_EQ(std::system((tool + " --optimal --trace --esc -f codewords '" + text + "'" + quiet).c_str()), 0);
    EXPECT_EQ(Escape(ReadFile(dir + "/optimal-err.txt")),
              Escape("N12345678901234567890\nT\xE9" "ABC\n"));
}

#endif

}  // namespace
}  // namespace optimal_test
