/*
 * Builds the control block as codewords in two stages: the file ID, the compacted name and the
 * later optional fields are first gathered in a MacroSequence, then WriteControlBlock lays them
 * out for one symbol. ControlBlockLength measures that same layout, so the two must change
 * together. The measure does not read segmentCount, so the input can be split before the number of
 * symbols is known; WriteControlBlock needs the final count.
 */
#include "macro_block.h"

#include "kernels.h"

namespace pcd {
namespace variants {

namespace {

constexpr std::int32_t kFiveDigitLead = 100000;
constexpr std::uint32_t kTwoCodewordRange = 900u * 900u;

}  // namespace

bool ParseMacroId(const char* text, std::size_t length, MacroFileId* id, std::string* error) {
    const std::string value(text, length);
    if (length == 0 || length % 3 != 0 || length > static_cast<std::size_t>(kMaxMacroIdDigits)) {
        *error = "'" + value + "': expected 3 to " + std::to_string(kMaxMacroIdDigits) +
                 " digits, a multiple of 3";
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            *error = "'" + value + "': expected digits only, found '" + std::string(1, text[i]) +
                     "' at position " + std::to_string(i + 1);
            return false;
        }
    }
    // Collected apart from *id, so a refused triplet leaves the caller's ID untouched. The length
    // test above keeps i + 2 inside the text and count inside codewords[].
    MacroFileId parsed{};
    for (std::size_t i = 0; i < length; i += 3) {
        const Codeword triplet =
            (text[i] - '0') * 100 + (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
        if (triplet > 899) {
            *error = "'" + value + "': triplet '" + value.substr(i, 3) +
                     "' is above 899; each group of three digits must be 000 to 899";
            return false;
        }
        parsed.codewords[parsed.count++] = triplet;
    }
    *id = parsed;
    return true;
}

MacroFileId DefaultMacroId(const unsigned char* bytes, std::size_t length) {
    // The modulus keeps the quotient below 900 as well as the remainder: the largest value,
    // 809999, gives 899 and 899.
    const std::uint32_t value = Crc32(bytes, length) % kTwoCodewordRange;
    MacroFileId id{};
    id.codewords[0] = static_cast<Codeword>(value / 900);
    id.codewords[1] = static_cast<Codeword>(value % 900);
    id.count = 2;
    return id;
}

void PutFiveDigitField(std::int32_t value, Codeword out[2]) {
    // The field is two codewords wide for every value in range, so its length never depends on the
    // number: 800 gives 100800, hence 112 and 0; 99999 gives 222 and 199.
    const std::int32_t led = kFiveDigitLead + value;
    out[0] = led / 900;
    out[1] = led % 900;
}

namespace {

std::vector<Codeword> TextCodewords(const unsigned char* bytes, std::size_t length) {
    // Text compaction never yields more than one codeword per byte plus a
    // byte shift each, so 2 per byte is room enough.
    std::vector<Codeword> slots(2 * length + 2);
    CodewordSink sink = MakeSink(slots.data(), 0, static_cast<std::int32_t>(slots.size()));
    CompactTextRun(&sink, bytes, static_cast<std::int32_t>(length));
    // The sink started at index 0, so next is the number of codewords written.
    slots.resize(static_cast<std::size_t>(sink.next));
    return slots;
}

}  // namespace

void SetMacroFileName(MacroSequence* sequence, const unsigned char* bytes, std::size_t length) {
    // Replaces an earlier name, whereas the two functions below append, so calling one of them
    // twice for a designator writes that field twice.
    sequence->fileName = TextCodewords(bytes, length);
}

void AddMacroNumberField(MacroSequence* sequence, Codeword designator, std::uint64_t value) {
    const std::string digits = std::to_string(value);
    Codeword group[kMaxMacroIdCodewords];  // 20 digits need 7
    const auto count = static_cast<std::int32_t>(digits.size());
    CompactNumericGroupTo(group, reinterpret_cast<const unsigned char*>(digits.data()), count);
    sequence->laterFields.push_back(CW_MACRO_OPTIONAL);
    sequence->laterFields.push_back(designator);
    // With the 1 in front, n digits take n / 3 + 1 codewords: 12345 becomes 112345, which is 124 *
    // 900 + 745, so two codewords, and 5 / 3 + 1 is 2.
    sequence->laterFields.insert(sequence->laterFields.end(), group, group + count / 3 + 1);
}

void AddMacroTextField(MacroSequence* sequence, Codeword designator, const unsigned char* bytes,
                       std::size_t length) {
    const std::vector<Codeword> text = TextCodewords(bytes, length);
    sequence->laterFields.push_back(CW_MACRO_OPTIONAL);
    sequence->laterFields.push_back(designator);
    sequence->laterFields.insert(sequence->laterFields.end(), text.begin(), text.end());
}

std::int32_t ControlBlockLength(const MacroSequence& sequence, bool last) {
    // The marker, the index, the ID, then 923 1 and the two codewords of the count. A two-codeword
    // ID with no other fields gives 9, or 10 in the last symbol.
    std::int32_t length = 1 + 2 + sequence.fileId.count + 2 + 2;
    if (!sequence.fileName.empty())
        length += 2 + static_cast<std::int32_t>(sequence.fileName.size());
    // These already contain their 923 and designator, so nothing is added for them as it is for
    // the name.
    length += static_cast<std::int32_t>(sequence.laterFields.size());
    return length + (last ? 1 : 0);
}

std::int32_t WriteControlBlock(const MacroSequence& sequence, std::int32_t index, Codeword* out) {
    std::int32_t n = 0;
    out[n++] = CW_MACRO_CONTROL;
    PutFiveDigitField(index, out + n);
    n += 2;
    for (std::int32_t i = 0; i < sequence.fileId.count; ++i)
        out[n++] = sequence.fileId.codewords[i];
    if (!sequence.fileName.empty()) {
        out[n++] = CW_MACRO_OPTIONAL;
        out[n++] = kMacroFieldFileName;
        for (Codeword c : sequence.fileName) out[n++] = c;
    }
    out[n++] = CW_MACRO_OPTIONAL;
    out[n++] = kMacroFieldSegmentCount;
    PutFiveDigitField(sequence.segmentCount, out + n);
    n += 2;
    for (Codeword c : sequence.laterFields) out[n++] = c;
    if (index == sequence.segmentCount - 1) out[n++] = CW_MACRO_TERMINATOR;
    return n;
}

}  // namespace variants
}  // namespace pcd
