// Text compaction, the latch of each segment and the codeword stream of a
// segment list.
#include "fault_hooks.h"
#include "kernels.h"

namespace pcd {
namespace {

// Two text values a codeword: 30 * first + second.
constexpr std::int32_t kTextBase = 30;

// The codeword of two text values.
inline Codeword TextCodeword(std::int32_t first, std::int32_t second) {
    if (FaultActive(FaultStage::TextCompaction)) return kTextBase * second + first;
    return kTextBase * first + second;
}

// The characters take the values below the first control value.
static_assert(sizeof(kMixedChars) - 1 == TV_LATCH_PUNCT, "Mixed holds 25 characters");
static_assert(sizeof(kPunctChars) - 1 == TV_PUNCT_LATCH_ALPHA, "Punctuation holds 29 characters");

// Class words of every byte, built once at compile time from the letters,
// the space and the two character tables: one load where comparisons would
// branch, and mispredict, on mixed input.
struct ClassTable {
    std::int32_t word[256];
};

constexpr ClassTable BuildClassTable() {
    ClassTable table{};
    for (int b = 0; b < 256; ++b) table.word[b] = TC_BYTE | b;
    for (int b = 'A'; b <= 'Z'; ++b) table.word[b] = TC_ALPHA + (b - 'A');
    for (int b = 'a'; b <= 'z'; ++b) table.word[b] = TC_LOWER + (b - 'a');
    table.word[static_cast<unsigned char>(' ')] = TC_ALPHA | TC_LOWER | TC_MIXED | TV_SPACE;
    for (int i = 24; i >= 0; --i) {
        table.word[static_cast<unsigned char>(kMixedChars[i])] = TC_MIXED | i;
    }
    for (int i = 28; i >= 0; --i) {
        const unsigned char b = static_cast<unsigned char>(kPunctChars[i]);
        if ((table.word[b] & TC_MIXED) != 0) {
            table.word[b] |= TC_PUNCT;  // shared character, same index
        } else {
            table.word[b] = TC_PUNCT | i;
        }
    }
    return table;
}

constexpr ClassTable kClassTable = BuildClassTable();

struct TextCounts {
    std::int32_t values;     // even, the pad included
    std::int32_t codewords;  // a 913 and its byte make two
};

// The sub-mode rules over bytes[0, end), the final pad included: hands value
// number i to out.Take(i, v), a 913 and its byte as two values. The counts
// stay locals here so that they live in registers whatever `out` stores.
template <class Out>
TextCounts RunTextModes(const unsigned char* bytes, std::int32_t end, Out& out) {
    std::int32_t mode = TC_ALPHA;
    std::int32_t count = 0;
    std::int32_t shifts = 0;
    auto value = [&](std::int32_t v) { out.Take(count++, v); };

    auto bothFollowing = [&](std::int32_t p, std::int32_t bit) {
        return (ClassifyTextChar(bytes, end, p + 1) & bit) != 0 &&
               (ClassifyTextChar(bytes, end, p + 2) & bit) != 0;
    };

    std::int32_t p = 0;
    while (p < end) {
        const std::int32_t c = ClassifyTextChar(bytes, end, p);
        const std::int32_t v = c & 0xFF;
        if (c & mode) {
            value(v);
        } else if (c & TC_BYTE) {
            if (count % 2 != 0) {
                value(TV_PUNCT_LATCH_ALPHA);
                if (mode == TC_PUNCT) mode = TC_ALPHA;
            }
            value(CW_SHIFT_BYTE);
            value(v);
            ++shifts;
        } else if (mode == TC_ALPHA || mode == TC_LOWER) {
            if (mode == TC_ALPHA && (c & TC_LOWER)) {
                value(TV_LATCH_LOWER);
                mode = TC_LOWER;
            } else if (mode == TC_LOWER && (c & TC_ALPHA)) {
                // A capital: latch back to Alpha only when more follow.
                if (bothFollowing(p, TC_ALPHA)) {
                    value(TV_LATCH_MIXED);
                    value(TV_LATCH_ALPHA);
                    mode = TC_ALPHA;
                } else {
                    value(TV_SHIFT_ALPHA);
                }
            } else if (c & TC_MIXED) {
                value(TV_LATCH_MIXED);
                mode = TC_MIXED;
            } else if (bothFollowing(p, TC_PUNCT)) {
                value(TV_LATCH_MIXED);
                value(TV_LATCH_PUNCT);
                mode = TC_PUNCT;
            } else {
                value(TV_SHIFT_PUNCT);
            }
            value(v);
        } else if (mode == TC_MIXED) {
            if (c & TC_LOWER) {
                value(TV_LATCH_LOWER);
                mode = TC_LOWER;
            } else if (c & TC_ALPHA) {
                value(TV_LATCH_ALPHA);
                mode = TC_ALPHA;
            } else if (bothFollowing(p, TC_PUNCT)) {
                value(TV_LATCH_PUNCT);
                mode = TC_PUNCT;
            } else {
                value(TV_SHIFT_PUNCT);
            }
            value(v);
        } else {
            // Punctuation: back to Alpha and take the same byte again there.
            value(TV_PUNCT_LATCH_ALPHA);
            mode = TC_ALPHA;
            continue;
        }
        ++p;
    }
    if (count % 2 != 0) value(TV_PUNCT_LATCH_ALPHA);
    return TextCounts{count, count / 2 + shifts};
}

// Keeps the values of a run of at most kMaxTextLength bytes: twice that many
// values at most, pads included.
struct ValueList {
    std::int32_t* values;
    void Take(std::int32_t i, std::int32_t v) { values[i] = v; }
};

struct ValueCounter {
    void Take(std::int32_t, std::int32_t) {}
};

// Pairs the values into codewords as they come, after a reservation. A 913
// always stands at an even index (the rules pad first), so its byte is the
// second value of its pair and goes out as a codeword of its own.
struct CodewordWriter {
    CodewordSink* sink;
    std::int32_t first;
    void Take(std::int32_t i, std::int32_t v) {
        if (i % 2 == 0) {
            first = v;
        } else if (first == CW_SHIFT_BYTE) {
            Put(sink, CW_SHIFT_BYTE);
            Put(sink, v);
        } else {
            Put(sink, TextCodeword(first, v));
        }
    }
};

}  // namespace

std::int32_t ClassifyTextChar(const unsigned char* bytes, std::int32_t end, std::int32_t position) {
    if (position >= end) return 0;
    return kClassTable.word[bytes[position]];
}

std::int32_t TextCodewordCount(const unsigned char* bytes, std::int32_t length) {
    ValueCounter counter;
    return RunTextModes(bytes, length, counter).codewords;
}

void CompactTextRun(CodewordSink* sink, const unsigned char* bytes, std::int32_t length) {
    if (length > kMaxTextLength) {
        // Longer than the value list holds: count first, then write.
        if (!Reserve(sink, TextCodewordCount(bytes, length))) return;
        CodewordWriter writer{sink, 0};
        RunTextModes(bytes, length, writer);
        return;
    }
    std::int32_t values[2 * kMaxTextLength];
    ValueList list{values};
    const TextCounts counts = RunTextModes(bytes, length, list);
    if (!Reserve(sink, counts.codewords)) return;
    // Through a local pointer: a store through sink->slots might alias
    // sink->next and would force it back to memory every codeword.
    Codeword* out = sink->slots + sink->next;
    for (std::int32_t i = 0; i < counts.values; i += 2) {
        if (values[i] == CW_SHIFT_BYTE) {
            *out++ = CW_SHIFT_BYTE;
            *out++ = values[i + 1];
        } else {
            *out++ = TextCodeword(values[i], values[i + 1]);
        }
    }
    sink->next += counts.codewords;
}

Codeword SegmentLatch(const Segment& segment, std::int32_t index) {
    switch (segment.kind) {
        case 'B':
            return (segment.end - segment.start) % 6 == 0 ? CW_LATCH_BYTE_6 : CW_LATCH_BYTE;
        case 'N':
            return CW_LATCH_NUMERIC;
        case 'T':
            // A symbol starts in text compaction.
            return index != 0 ? CW_LATCH_TEXT : kNoLatch;
        default:
            return kNoLatch;
    }
}

void CompactSegment(CodewordSink* sink, const unsigned char* bytes, const Segment& segment) {
    const std::int32_t length = segment.end - segment.start;
    switch (segment.kind) {
        case 'B': CompactByteRun(sink, bytes + segment.start, length); break;
        case 'N': CompactNumericRun(sink, bytes + segment.start, length); break;
        case 'T': CompactTextRun(sink, bytes + segment.start, length); break;
        default: break;
    }
}

void EmitSegmentList(CodewordSink* sink, const unsigned char* bytes, const SegmentList* list) {
    for (std::int32_t i = 0; i < list->count; ++i) {
        const Segment& s = list->items[i];
        const Codeword latch = SegmentLatch(s, i);
        if (latch != kNoLatch) {
            if (!Reserve(sink, 1)) return;
            Put(sink, latch);
        }
        CompactSegment(sink, bytes, s);
        if (sink->overflow) return;
    }
}

}  // namespace pcd
