/*
 * Helpers shared by the tests of this folder: they run the two segmentations into plain vectors or
 * counts, check that a run list tiles its input, and make random inputs and readable failure
 * messages. The sinks here start at slot 0, so the counts leave out the length descriptor.
 */
#include "optimal_test_util.h"

#include <cstdio>

#include "fewest_codewords.h"

namespace optimal_test {

// Returns an empty Encoded if writing, the sink or the run list failed. Empty input gives the same
// result, so callers tell them apart by comparing the size with an expected count.
Encoded EncodeFewest(const std::string& input) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    const auto n = static_cast<std::int32_t>(input.size());
    // Room grows with the input, at three slots per byte and 16 spare, instead of stopping at a
    // symbol's capacity.
    std::vector<pcd::Codeword> slots(3 * input.size() + 16);
    pcd::CodewordSink sink = pcd::MakeSink(slots.data(), 0, static_cast<std::int32_t>(slots.size()));
    pcd::SegmentList list;
    pcd::InitSegmentList(&list);
    Encoded e;
    const bool ok = pcd::WriteFewestCodewords(bytes, n, &sink, &list);
    if (ok && !sink.overflow && !list.failed) {
        e.codewords.assign(slots.begin(), slots.begin() + sink.next);
        for (std::int32_t k = 0; k < list.count; ++k) {
            e.runs.push_back(RunSpan{list.items[k].kind, list.items[k].start, list.items[k].end});
        }
    }
    pcd::FreeSegmentList(&list);
    return e;
}

int DefaultCodewordCount(const std::string& input) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    const auto n = static_cast<std::int32_t>(input.size());
    pcd::SegmentList list;
    pcd::InitSegmentList(&list);
    pcd::SegmentBytes(bytes, n, &list);
    std::vector<pcd::Codeword> slots(3 * input.size() + 16);
    pcd::CodewordSink sink = pcd::MakeSink(slots.data(), 0, static_cast<std::int32_t>(slots.size()));
    pcd::EmitSegmentList(&sink, bytes, &list);
    pcd::FreeSegmentList(&list);
    return sink.next;
}

// Runs must tile the input: each starts where the last ended and holds at least one byte. For 4
// bytes, [0, 3) and [3, 4) move at from 0 to 3 to 4 and pass; a gap, an overlap or a missing tail
// is reported. Empty input passes with no runs.
std::string CheckRuns(const std::string& input, const std::vector<RunSpan>& runs) {
    int at = 0;
    for (const RunSpan& r : runs) {
        if (r.start != at || r.end <= r.start) {
            return "run " + std::string(1, r.kind) + " [" + std::to_string(r.start) + ", " +
                   std::to_string(r.end) + ") does not follow at " + std::to_string(at);
        }
        if (r.kind != 'T' && r.kind != 'B' && r.kind != 'N') return "run kind " + std::string(1, r.kind);
        if (r.kind == 'N') {
            for (int p = r.start; p < r.end; ++p) {
                if (input[p] < '0' || input[p] > '9') return "numeric run with a non-digit";
            }
        }
        at = r.end;
    }
    if (at != static_cast<int>(input.size())) return "runs end at " + std::to_string(at);
    return "";
}

namespace {

std::string ClassBytes(CharClass c) {
    switch (c) {
        case CharClass::Digit: return "0123456789";
        case CharClass::Upper: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        case CharClass::Lower: return "abcdefghijklmnopqrstuvwxyz";
        case CharClass::MixedOnly: return "&#+%=^";
        case CharClass::PunctOnly: return std::string(";<>@[\\]_`~!\n\"|()?{}'");
        case CharClass::Shared: return std::string("\r\t,:-.$/*");
        case CharClass::Space: return " ";
        case CharClass::High: {
            std::string s;
            // The counter is an int because an unsigned char would wrap at 0xFF and never end the
            // loop.
            for (int b = 0x7F; b < 0x100; ++b) s += static_cast<char>(b);
            return s;
        }
        // The explicit length is needed as the first byte is zero, which would otherwise end the
        // string at once.
        default: return std::string("\x00\x01\x02\x08\x0B\x0C\x1B\x1F", 8);
    }
}

}  // namespace

std::string RandomRunInput(std::mt19937& rng, int approxLength) {
    std::string out;
    std::uniform_int_distribution<int> pickClass(0, 8);
    // Whole runs are added until the length is reached, so the result can overshoot: at 59 of 60
    // bytes a run of 50 digits gives 109.
    while (static_cast<int>(out.size()) < approxLength) {
        const auto c = static_cast<CharClass>(pickClass(rng));
        const std::string pool = ClassBytes(c);
        const int longest = c == CharClass::Digit ? 50 : 8;
        const int length = std::uniform_int_distribution<int>(1, longest)(rng);
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        for (int k = 0; k < length; ++k) out += pool[pick(rng)];
    }
    return out;
}

std::string Show(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        // An opening bracket is itself written as [5B], so a bracket in the output always starts a
        // hex byte.
        if (b >= 0x20 && b < 0x7F && b != '[') {
            out += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "[%02X]", b);
            out += hex;
        }
    }
    return out;
}

}  // namespace optimal_test
