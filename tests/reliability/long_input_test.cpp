// Long inputs, up to the 5420-byte limit, made of short runs of every byte
// class so that the merge passes work hard: the segmentation equals the
// walk that restarts at the first segment after every merge, and the whole
// encoding passes the fuzz target's checks.
#include "encode_checks.h"
#include "reference.h"
#include "reliability_util.h"
#include "stages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace reliability {
namespace {

// Runs of 1 to `longest` bytes, each from one of the alphabets, chosen by a
// fixed generator so that every run sees the same inputs.
std::string Runs(std::uint32_t seed, std::size_t length, unsigned longest) {
    static const char* const alphabets[] = {"a", "\x80", "7", " ", ";", "AB", "\x01\x02", "\t\r\n"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < length) {
        const std::string alphabet = alphabets[random() % 8];
        const unsigned run = 1 + random() % longest;
        for (unsigned i = 0; i < run && text.size() < length; ++i)
            text += alphabet[random() % alphabet.size()];
    }
    return text;
}

std::vector<Segment> LibrarySegments(const std::string& text) {
    Pdf417Symbol s;
    InitSymbol(&s);
    s.text = text.data();
    s.textLength = static_cast<std::int32_t>(text.size());
    CodewordCursor cursor{0, &s};
    SegmentList list;
    InitSegmentList(&list);
    SegmentInput(&cursor, &list);
    std::vector<Segment> out(list.items, list.items + list.count);
    FreeSegmentList(&list);
    return out;
}

TEST(LongInputs, SegmentationEqualsTheRestartingWalk) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        for (const unsigned longest : {2u, 5u, 16u}) {
            const std::string text = Runs(seed, 5420, longest);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", runs up to " +
                         std::to_string(longest));
            const std::vector<Segment> got = LibrarySegments(text);
            const std::vector<Segment> model =
                pcdfuzz::ReferenceSegments(reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<std::int32_t>(text.size()));
            ASSERT_EQ(got.size(), model.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_TRUE(got[i].kind == model[i].kind && got[i].start == model[i].start &&
                            got[i].end == model[i].end)
                    << "segment " << i << ": " << got[i].kind << "[" << got[i].start << ", "
                    << got[i].end << "), the restarting walk gives " << model[i].kind << "["
                    << model[i].start << ", " << model[i].end << ")";
            }
        }
    }
}

TEST(LongInputs, EncodingsPassTheFuzzChecks) {
    // The fuzz target's layout: options, flags, rows, columns, level, text.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        for (const std::size_t length : {300u, 900u, 2000u, 5420u}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(length) + " bytes");
            const std::string input = std::string("\x02\x40\x00", 3) +
                                      static_cast<char>(1 + seed % 30) + std::string(1, '\0') +
                                      Runs(seed, length, 1 + seed % 9);
            const ChildOutcome outcome = RunInChild([&](ChildChecks&) {
                Quietly([&] {
                    pcdfuzz::CheckEncodeText(reinterpret_cast<const std::uint8_t*>(input.data()),
                                             input.size());
                });
            });
            EXPECT_TRUE(outcome.passed) << outcome.messages << " (the check's report is on stderr)";
        }
    }
}

}  // namespace
}  // namespace reliability
