// The three compactions read back, with the control codewords between and
// around them.
#include <algorithm>
#include <string>

#include "codewords.h"
#include "content.h"

namespace pcd {
namespace decoder {
namespace {

enum class SubMode { Alpha, Lower, Mixed, Punct };

constexpr int kGroupCodewords = 5;     // byte compaction: 5 codewords, 6 bytes
constexpr int kGroupBytes = 6;
constexpr int kNumericGroup = 15;      // numeric compaction: up to 15 codewords a group
constexpr std::int32_t kMaxFiveDigits = 99999;

bool IsEci(std::int32_t c) {
    return c == CW_ECI_USER || c == CW_ECI_GENERAL || c == CW_ECI_CHARSET;
}

// Text compaction as a machine of eight states: the four sub-modes, and
// the one-character shifts (to Punctuation from Alpha, Lower or Mixed; to
// Alpha from Lower), which remember the sub-mode they return to. A value
// in a state gives at most one byte and the next state.
enum TextState : std::uint8_t {
    kAlpha, kLower, kMixed, kPunct,                // latched
    kPunctFromAlpha, kPunctFromLower, kPunctFromMixed, kAlphaFromLower,  // shifted
    kTextStates
};

constexpr SubMode kModeOf[kTextStates] = {SubMode::Alpha, SubMode::Lower, SubMode::Mixed,
                                          SubMode::Punct, SubMode::Punct, SubMode::Punct,
                                          SubMode::Punct, SubMode::Alpha};
// The sub-mode a state returns to after its value.
constexpr SubMode kBaseOf[kTextStates] = {SubMode::Alpha, SubMode::Lower, SubMode::Mixed,
                                          SubMode::Punct, SubMode::Alpha, SubMode::Lower,
                                          SubMode::Mixed, SubMode::Lower};

constexpr TextState Latched(SubMode m) { return static_cast<TextState>(m); }
constexpr TextState ShiftedTo(SubMode target, SubMode from) {
    return target == SubMode::Alpha ? kAlphaFromLower
                                    : static_cast<TextState>(kPunctFromAlpha + static_cast<int>(from));
}

struct TextStep {
    char byte;           // written whatever the value; counted only when `emits`
    std::uint8_t emits;  // 0 or 1
    TextState next;
};

struct TextTable {
    TextStep step[kTextStates][30];
};

constexpr TextTable BuildTextTable() {
    TextTable t{};
    for (int s = 0; s < kTextStates; ++s) {
        const SubMode mode = kModeOf[s], base = kBaseOf[s];
        for (int v = 0; v < 30; ++v) {
            TextStep e{0, 0, Latched(base)};
            auto emit = [&](char c) { e.byte = c; e.emits = 1; };
            switch (mode) {
                case SubMode::Alpha:
                case SubMode::Lower:
                    if (v < 26) emit(static_cast<char>((mode == SubMode::Alpha ? 'A' : 'a') + v));
                    else if (v == TV_SPACE) emit(' ');
                    else if (v == TV_LATCH_LOWER)  // in Lower: the shift to Alpha
                        e.next = mode == SubMode::Alpha ? kLower : ShiftedTo(SubMode::Alpha, base);
                    else if (v == TV_LATCH_MIXED) e.next = kMixed;
                    else e.next = ShiftedTo(SubMode::Punct, base);
                    break;
                case SubMode::Mixed:
                    if (v < TV_LATCH_PUNCT) emit(kMixedChars[v]);
                    else if (v == TV_LATCH_PUNCT) e.next = kPunct;
                    else if (v == TV_SPACE) emit(' ');
                    else if (v == TV_LATCH_LOWER) e.next = kLower;
                    else if (v == TV_LATCH_ALPHA) e.next = kAlpha;
                    else e.next = ShiftedTo(SubMode::Punct, base);
                    break;
                case SubMode::Punct:
                    if (v < TV_PUNCT_LATCH_ALPHA) emit(kPunctChars[v]);
                    else e.next = kAlpha;
                    break;
            }
            t.step[s][v] = e;
        }
    }
    return t;
}

constexpr TextTable kText = BuildTextTable();

// Both values of a codeword below 900 in one step, as one word: the bytes
// in bits 0-15 (the first low), their count in bits 16-23, the next state
// in bits 24-31.
struct CodewordTable {
    std::uint32_t step[kTextStates][900];
};

constexpr CodewordTable BuildCodewordTable() {
    CodewordTable t{};
    for (int s = 0; s < kTextStates; ++s) {
        for (int c = 0; c < 900; ++c) {
            const TextStep& first = kText.step[s][c / 30];
            const TextStep& second = kText.step[first.next][c % 30];
            const std::uint32_t b0 = static_cast<unsigned char>(first.byte);
            const std::uint32_t b1 = static_cast<unsigned char>(second.byte);
            t.step[s][c] = first.emits ? (b0 | b1 << 8) : b1;
            t.step[s][c] |= static_cast<std::uint32_t>(first.emits + second.emits) << 16 |
                            static_cast<std::uint32_t>(second.next) << 24;
        }
    }
    return t;
}

constexpr CodewordTable kTextCodewords = BuildCodewordTable();

class Reader {
public:
    Reader(const std::int32_t* data, int count, bool initialByte, Content* content,
           std::string* error)
        : data_(data), count_(count), content_(content), error_(error), initialByte_(initialByte) {
        // Numeric compaction, the densest, gives at most 3 digits a codeword.
        content_->bytes.resize(3 * static_cast<std::size_t>(count > 0 ? count : 0));
    }

    // No bytes when they were never delivered (a failure).
    ~Reader() {
        if (!delivered_) content_->bytes.clear();
    }

    bool Run() {
        Codeword mode = CW_LATCH_TEXT;
        // A stream that begins in byte compaction reads as after a 901.
        if (initialByte_ && at_ < count_ && data_[at_] < CW_LATCH_TEXT && !ByteRun(false))
            return false;
        while (at_ < count_) {
            const Codeword c = data_[at_];
            if (c < CW_LATCH_TEXT) {
                if (!RunOf(mode)) return false;
                continue;
            }
            ++at_;
            switch (c) {
                case CW_LATCH_TEXT:
                    mode = c;
                    sub_ = SubMode::Alpha;
                    break;
                case CW_LATCH_BYTE:
                case CW_LATCH_BYTE_6:
                case CW_LATCH_NUMERIC:
                    mode = c;
                    if (!RunOf(mode)) return false;
                    mode = CW_LATCH_TEXT;  // a run ends at a codeword of 900 or more
                    break;
                case CW_SHIFT_BYTE:
                    if (mode != CW_LATCH_TEXT) return Fail(at_ - 1, "913 outside text compaction");
                    if (!ShiftedByte()) return false;
                    break;
                case CW_READER_INIT:
                    if (dataSeen_)
                        return Fail(at_ - 1, "921 (reader initialisation) after the data began");
                    content_->readerInit = true;
                    break;
                case CW_ECI_USER:
                case CW_ECI_GENERAL:
                case CW_ECI_CHARSET:
                    if (!Eci(c)) return false;
                    break;
                case CW_MACRO_CONTROL:
                    return MacroBlock();
                case CW_MACRO_TERMINATOR:
                case CW_MACRO_OPTIONAL:
                    return Fail(at_ - 1, std::to_string(c) + " outside a Macro control block");
                default:
                    return Fail(at_ - 1, "reserved codeword " + std::to_string(c));
            }
        }
        CloseSegment();
        Deliver();
        return true;
    }

private:
    bool Fail(int index, const std::string& what) {
        *error_ = "data codeword " + std::to_string(index + 1) + ": " + what;
        return false;
    }

    // Bytes go straight into the content, sized for the most the codewords
    // can give; it only grows should that ever be short.
    void Emit(unsigned char byte) {
        dataSeen_ = true;
        std::string& bytes = content_->bytes;
        if (size_ == bytes.size()) bytes.resize(2 * size_ + 16);
        bytes[size_++] = static_cast<char>(byte);
    }

    // Room for `more` bytes beyond those emitted.
    void Reserve(std::size_t more) {
        std::string& bytes = content_->bytes;
        if (bytes.size() < size_ + more) bytes.resize(size_ + more);
    }

    void Deliver() {
        content_->bytes.resize(size_);
        delivered_ = true;
    }

    // The segment of the ECI in force ends where the bytes now end.
    void CloseSegment() {
        const std::size_t end = size_;
        if (end > segmentStart_ || (segmentEci_ != kNoEci && !segmentListed_)) {
            content_->segments.push_back(Segment{segmentEci_, segmentStart_, end - segmentStart_});
            segmentListed_ = true;
        }
    }

    bool Eci(Codeword c) {
        std::int32_t eci = 0;
        const int needed = c == CW_ECI_GENERAL ? 2 : 1;
        if (at_ + needed > count_) return Fail(at_ - 1, "ECI designator cut short");
        for (int i = 0; i < needed; ++i) {
            if (data_[at_ + i] >= CW_LATCH_TEXT)
                return Fail(at_ + i, "ECI value codeword " + std::to_string(data_[at_ + i]));
        }
        if (c == CW_ECI_CHARSET) eci = data_[at_];
        if (c == CW_ECI_GENERAL) eci = (data_[at_] + 1) * 900 + data_[at_ + 1];
        if (c == CW_ECI_USER) eci = 810900 + data_[at_];
        at_ += needed;
        CloseSegment();
        segmentEci_ = eci;
        segmentStart_ = size_;
        segmentListed_ = false;
        return true;
    }

    bool RunOf(Codeword mode) {
        if (mode == CW_LATCH_TEXT) return TextRun();
        if (mode == CW_LATCH_NUMERIC) return NumericRun();
        return ByteRun(mode == CW_LATCH_BYTE_6);
    }

    // Codewords below 900 from at_ on: their count.
    int RunLength() const {
        int end = at_;
        while (end < count_ && data_[end] < CW_LATCH_TEXT) ++end;
        return end - at_;
    }

    bool ShiftedByte() {
        if (at_ >= count_ || data_[at_] > 255)
            return Fail(at_ - 1, "913 is not followed by a byte value");
        Emit(static_cast<unsigned char>(data_[at_++]));
        return true;
    }

    // Text values two a codeword; 913 and ECIs inside keep the sub-mode.
    // A shift still pending where the run ends is dropped, its sub-mode kept.
    bool TextRun() {
        TextState state = Latched(sub_);
        while (at_ < count_) {
            // Room for two bytes a codeword up to the next control codeword.
            const int run = RunLength();
            Reserve(2 * static_cast<std::size_t>(run) + 2);
            char* out = &content_->bytes[0];
            std::size_t size = size_;
            const std::int32_t* next = data_ + at_;
            const std::int32_t* const end = next + run;
            while (next != end) {
                // Most codewords leave the state as it is: the loop runs on
                // within one state's row, and leaves it only where one does not.
                const std::uint32_t* row = kTextCodewords.step[state];
                std::uint32_t e = 0;
                do {
                    e = row[*next++];
                    out[size] = static_cast<char>(e);
                    out[size + 1] = static_cast<char>(e >> 8);
                    size += e >> 16 & 0xFFu;
                } while (next != end && (e >> 24) == state);
                state = static_cast<TextState>(e >> 24);
            }
            at_ += run;
            if (size != size_) dataSeen_ = true;
            size_ = size;
            if (at_ >= count_) break;
            const Codeword c = data_[at_];
            if (c == CW_SHIFT_BYTE) {
                // The byte takes the place of a pending one-character shift
                // (a pad value before the 913).
                state = Latched(kBaseOf[state]);
                ++at_;
                if (!ShiftedByte()) return false;
                continue;
            }
            if (!IsEci(c)) break;
            ++at_;
            if (!Eci(c)) return false;
        }
        sub_ = kModeOf[state];
        return true;
    }

    bool ByteRun(bool sixes) {
        const int length = RunLength();
        // Under 901 the last codewords (1 to 5 of them) are single bytes.
        int groups = length / kGroupCodewords;
        if (!sixes && length % kGroupCodewords == 0 && groups > 0) --groups;
        for (int g = 0; g < groups; ++g) {
            std::uint64_t value = 0;
            for (int i = 0; i < kGroupCodewords; ++i) value = value * 900 + static_cast<std::uint64_t>(data_[at_ + i]);
            if (value >> 48 != 0) return Fail(at_, "byte group above 2^48");
            for (int i = kGroupBytes - 1; i >= 0; --i) Emit(static_cast<unsigned char>(value >> (8 * i)));
            at_ += kGroupCodewords;
        }
        for (int i = groups * kGroupCodewords; i < length; ++i, ++at_) {
            if (data_[at_] > 255) return Fail(at_, "byte value " + std::to_string(data_[at_]));
            Emit(static_cast<unsigned char>(data_[at_]));
        }
        return true;
    }

    // The decimal digits of digits900[0, n), a number in base 900 that
    // carries a leading 1, without that 1, into out (room for 8 x 9); their
    // count, or -1 when it has no leading 1. The number is held in limbs of
    // nine decimal digits, least significant first: 15 codewords make at
    // most 45 digits, five limbs. The codewords join three at a time
    // (900^3 < 10^9, so each limb's product and carry stay in 64 bits).
    static int NumericDigits(const std::int32_t* digits900, int n, char* out) {
        constexpr std::uint64_t kLimb = 1000000000;
        std::uint32_t limbs[8] = {};
        int used = 0;
        for (int i = 0; i < n;) {
            const int take = i == 0 && n % 3 != 0 ? n % 3 : 3;
            std::uint64_t scale = 1, carry = 0;
            for (int t = 0; t < take; ++t, ++i) {
                scale *= 900;
                carry = carry * 900 + static_cast<std::uint64_t>(digits900[i]);
            }
            for (int l = 0; l < used; ++l) {
                const std::uint64_t v = limbs[l] * scale + carry;
                limbs[l] = static_cast<std::uint32_t>(v % kLimb);
                carry = v / kLimb;
            }
            // A group never fills the limbs; the bound lets the compiler see their room.
            if (carry != 0 && used < 8) limbs[used++] = static_cast<std::uint32_t>(carry);
        }
        if (used == 0) return -1;
        // The top limb without leading zeros, then nine digits a limb.
        char top[10];
        int topLength = 0;
        for (std::uint32_t limb = limbs[used - 1]; limb != 0; limb /= 10)
            top[topLength++] = static_cast<char>('0' + limb % 10);
        if (top[topLength - 1] != '1') return -1;
        int length = 0;
        for (int d = topLength - 2; d >= 0; --d) out[length++] = top[d];
        for (int k = 2; k <= used; ++k) {
            std::uint32_t limb = limbs[used - k];
            for (int d = 8; d >= 0; --d, limb /= 10) out[length + d] = static_cast<char>('0' + limb % 10);
            length += 9;
        }
        return length;
    }

    bool NumericRun() {
        const int length = RunLength();
        char digits[8 * 9];
        for (int done = 0; done < length;) {
            const int n = std::min(kNumericGroup, length - done);
            const int count = NumericDigits(data_ + at_, n, digits);
            if (count < 0) return Fail(at_, "numeric group without its leading 1");
            for (int d = 0; d < count; ++d) Emit(static_cast<unsigned char>(digits[d]));
            at_ += n;
            done += n;
        }
        return true;
    }

    // --- Macro PDF417 control block ---------------------------------------

    // Codewords of one field: up to the next 922, 923 or the end.
    int FieldLength() const {
        int end = at_;
        while (end < count_ && data_[end] != CW_MACRO_OPTIONAL && data_[end] != CW_MACRO_TERMINATOR) ++end;
        return end - at_;
    }

    bool NumberField(int n, std::int64_t limit, std::int64_t* value) {
        for (int i = 0; i < n; ++i)
            if (data_[at_ + i] >= CW_LATCH_TEXT) return Fail(at_ + i, "codeword " + std::to_string(data_[at_ + i]) + " in a Macro number");
        // Beyond 15 codewords the limbs would not hold the number.
        char text[8 * 9];
        const int count = n == 0 || n > kNumericGroup ? -1 : NumericDigits(data_ + at_, n, text);
        if (count < 0 || count > 18) return Fail(at_, "Macro number field unreadable");
        const std::string digits(text, static_cast<std::size_t>(count));
        const std::int64_t v = std::stoll(digits);
        if (v > limit) return Fail(at_, "Macro number " + digits + " above " + std::to_string(limit));
        *value = v;
        at_ += n;
        return true;
    }

    bool TextField(int n, std::string* text) {
        Content field;
        std::string error;
        Reader reader(data_ + at_, n, false, &field, &error);
        if (!reader.Run()) return Fail(at_, "Macro text field: " + error);
        *text = field.bytes;
        at_ += n;
        return true;
    }

    bool MacroBlock() {
        CloseSegment();
        Deliver();
        MacroFields& m = content_->macro;
        m.present = true;
        std::int64_t number = 0;
        if (at_ + 2 > count_) return Fail(at_ - 1, "Macro control block without a segment index");
        if (!NumberField(2, kMaxFiveDigits - 1, &number)) return false;
        m.index = static_cast<std::int32_t>(number);
        // Some writers leave the file ID out; it then reads as "".
        const int idLength = FieldLength();
        for (int i = 0; i < idLength; ++i, ++at_) {
            const Codeword c = data_[at_];
            if (c >= CW_LATCH_TEXT) return Fail(at_, "codeword " + std::to_string(c) + " in the Macro file ID");
            m.id.push_back(static_cast<char>('0' + c / 100));
            m.id.push_back(static_cast<char>('0' + c / 10 % 10));
            m.id.push_back(static_cast<char>('0' + c % 10));
        }
        while (at_ < count_) {
            const Codeword c = data_[at_++];
            if (c == CW_MACRO_TERMINATOR) {
                if (at_ != count_) return Fail(at_ - 1, "922 before the end of the data");
                m.last = true;
                return true;
            }
            // c is 923: a designator, then the field.
            if (at_ >= count_) return Fail(at_ - 1, "923 without a field designator");
            const Codeword designator = data_[at_++];
            const int n = FieldLength();
            bool ok = true;
            switch (designator) {
                case 0: m.hasName = true; ok = TextField(n, &m.name); break;
                case 1: ok = NumberField(n, kMaxFiveDigits, &number); m.count = static_cast<std::int32_t>(number); break;
                case 2: ok = NumberField(n, INT64_MAX / 10, &m.timestamp); break;
                case 3: ok = TextField(n, &m.sender); break;
                case 4: ok = TextField(n, &m.addressee); break;
                case 5: ok = NumberField(n, INT64_MAX / 10, &m.fileSize); break;
                case 6: ok = NumberField(n, 65535, &number); m.checksum = static_cast<std::int32_t>(number); break;
                default: return Fail(at_ - 1, "Macro field designator " + std::to_string(designator));
            }
            if (!ok) return false;
        }
        return true;
    }

    const std::int32_t* data_;
    int count_;
    Content* content_;
    std::string* error_;
    bool initialByte_;
    int at_ = 0;
    SubMode sub_ = SubMode::Alpha;
    bool dataSeen_ = false;
    std::int32_t segmentEci_ = kNoEci;
    std::size_t segmentStart_ = 0;
    bool segmentListed_ = false;
    std::size_t size_ = 0;       // bytes emitted
    bool delivered_ = false;     // the content holds exactly the bytes emitted
};

}  // namespace

void ClearContent(Content* content) {
    content->bytes.clear();
    content->segments.clear();
    content->readerInit = false;
    // Only a control block sets its fields, and it sets `present` first.
    if (content->macro.present) content->macro = MacroFields{};
}

bool Decompact(const std::int32_t* data, int count, Content* content, std::string* error,
               bool initialByte) {
    ClearContent(content);
    Reader reader(data, count, initialByte, content, error);
    return reader.Run();
}

}  // namespace decoder
}  // namespace pcd
