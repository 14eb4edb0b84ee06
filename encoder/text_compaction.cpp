// The codeword stream: mode latches per segment, and text compaction.
#include "stages.h"


namespace {

constexpr std::int32_t kMaxDataSlots = 926;
constexpr std::int32_t kByteShift = 913;
// Twice the longest input accepted: no segment yields more values.
constexpr std::int32_t kMaxTextValues = 2 * SYM_MAX_TEXT_LENGTH;

// Sub-mode values with no character of their own.
constexpr std::int32_t kLatchLower = 27;        // from Alpha and Mixed
constexpr std::int32_t kShiftAlpha = 27;        // from Lower
constexpr std::int32_t kLatchMixed = 28;        // from Alpha and Lower
constexpr std::int32_t kLatchAlpha = 28;        // from Mixed
constexpr std::int32_t kLatchPunct = 25;        // from Mixed
constexpr std::int32_t kShiftPunct = 29;        // from Alpha, Lower and Mixed
constexpr std::int32_t kPunctLatchAlpha = 29;   // from Punctuation; also the pad

// Characters of the Mixed and Punctuation sub-modes; a character's value is
// its index. The nine characters of both stand at the same index in each.
constexpr char kMixedChars[25 + 1] = "0123456789&\r\t,:#-.$/+%*=^";
constexpr char kPunctChars[29 + 1] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

static_assert(sizeof(kMixedChars) - 1 == 25, "Mixed holds 25 characters");
static_assert(sizeof(kPunctChars) - 1 == 29, "Punctuation holds 29 characters");

// Class words of the bytes that are neither letters nor space, built once at
// compile time from the two character tables.
struct ClassTable {
    std::int32_t word[256];
};

constexpr ClassTable BuildClassTable() {
    ClassTable table{};
    for (int b = 0; b < 256; ++b) table.word[b] = TC_BYTE | b;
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

}  // namespace

std::int32_t ClassifyTextChar(const unsigned char* bytes, std::int32_t end, std::int32_t position) {
    if (position >= end) return 0;
    const unsigned char b = bytes[position];
    if (b >= 'A' && b <= 'Z') return TC_ALPHA + (b - 'A');
    if (b >= 'a' && b <= 'z') return TC_LOWER + (b - 'a');
    if (b == ' ') return TC_ALPHA | TC_LOWER | TC_MIXED | 26;
    return kClassTable.word[b];
}

void CompactText(CodewordCursor* cursor, std::int32_t start, std::int32_t length) {
    Pdf417Symbol* symbol = cursor->symbol;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(symbol->text);
    const std::int32_t end = start + length;

    std::int32_t values[kMaxTextValues];
    std::int32_t count = 0;
    std::int32_t shifts = 0;
    std::int32_t mode = TC_ALPHA;

    auto bothFollowing = [&](std::int32_t p, std::int32_t bit) {
        return (ClassifyTextChar(bytes, end, p + 1) & bit) != 0 &&
               (ClassifyTextChar(bytes, end, p + 2) & bit) != 0;
    };

    std::int32_t p = start;
    while (p < end) {
        const std::int32_t c = ClassifyTextChar(bytes, end, p);
        const std::int32_t v = c & 0xFF;
        if (c & mode) {
            values[count++] = v;
        } else if (c & TC_BYTE) {
            if (count % 2 != 0) {
                values[count++] = kPunctLatchAlpha;
                if (mode == TC_PUNCT) mode = TC_ALPHA;
            }
            values[count++] = kByteShift;
            values[count++] = v;
            ++shifts;
        } else if (mode == TC_ALPHA || mode == TC_LOWER) {
            if (mode == TC_ALPHA && (c & TC_LOWER)) {
                values[count++] = kLatchLower;
                mode = TC_LOWER;
            } else if (mode == TC_LOWER && (c & TC_ALPHA)) {
                // A capital: latch back to Alpha only when more follow.
                if (bothFollowing(p, TC_ALPHA)) {
                    values[count++] = kLatchMixed;
                    values[count++] = kLatchAlpha;
                    mode = TC_ALPHA;
                } else {
                    values[count++] = kShiftAlpha;
                }
            } else if (c & TC_MIXED) {
                values[count++] = kLatchMixed;
                mode = TC_MIXED;
            } else if (bothFollowing(p, TC_PUNCT)) {
                values[count++] = kLatchMixed;
                values[count++] = kLatchPunct;
                mode = TC_PUNCT;
            } else {
                values[count++] = kShiftPunct;
            }
            values[count++] = v;
        } else if (mode == TC_MIXED) {
            if (c & TC_LOWER) {
                values[count++] = kLatchLower;
                mode = TC_LOWER;
            } else if (c & TC_ALPHA) {
                values[count++] = kLatchAlpha;
                mode = TC_ALPHA;
            } else if (bothFollowing(p, TC_PUNCT)) {
                values[count++] = kLatchPunct;
                mode = TC_PUNCT;
            } else {
                values[count++] = kShiftPunct;
            }
            values[count++] = v;
        } else {
            // Punctuation: back to Alpha and take the same byte again there.
            values[count++] = kPunctLatchAlpha;
            mode = TC_ALPHA;
            continue;
        }
        ++p;
    }
    if (count % 2 != 0) values[count++] = kPunctLatchAlpha;

    const std::int32_t codewordCount = count / 2 + shifts;
    if (cursor->next + codewordCount > kMaxDataSlots) {
        symbol->status = SYM_ERR_CAPACITY;
        return;
    }
    for (std::int32_t i = 0; i < count; i += 2) {
        if (values[i] == kByteShift) {
            PutCodeword(cursor, kByteShift);
            PutCodeword(cursor, values[i + 1]);
        } else {
            PutCodeword(cursor, 30 * values[i] + values[i + 1]);
        }
    }
}

void EmitSegments(CodewordCursor* cursor, const SegmentList* list) {
    cursor->next = 1;
    for (std::int32_t i = 0; i < list->count; ++i) {
        const Segment& s = list->items[i];
        const std::int32_t length = s.end - s.start;
        switch (s.kind) {
            case 'B':
                PutCodeword(cursor, length % 6 == 0 ? 924 : 901);
                CompactBytes(cursor, s.start, length);
                break;
            case 'N':
                PutCodeword(cursor, 902);
                CompactNumeric(cursor, s.start, length);
                break;
            case 'T':
                if (i != 0) PutCodeword(cursor, 900);
                CompactText(cursor, s.start, length);
                break;
            default:
                break;
        }
        if (cursor->symbol->status != SYM_OK) return;
    }
}
