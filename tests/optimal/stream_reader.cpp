/*
 * Decodes a codeword stream in one forward pass. Run looks at the codeword at its index, picks the
 * text, byte or numeric method, and passes it the index; the method moves the index past its run
 * and appends what it decoded to one shared output string. Each method stops in front of a
 * codeword it does not own, so the next turn of the loop can choose again. Errors travel back as a
 * false return with the message kept in the reader, and Run adds the position and gives up at the
 * first one.
 */
#include "stream_reader.h"

#include <algorithm>

namespace optimal_test {
namespace {

// A value in these sub-modes is the index into the string: Mixed has 25 characters for values 0 to
// 24, Punctuation 29 for 0 to 28. The order is therefore part of the decoding, and the values
// above those are space, latches or shifts.
const char kMixed[] = "0123456789&\r\t,:#-.$/+%*=^";
const char kPunct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

constexpr std::int32_t kText = 900, kByte = 901, kNumeric = 902, kShiftByte = 913, kByte6 = 924;

// 913 is left out on purpose: it does not end a text run, so Text has to see it and take the byte
// after it.
bool IsLatch(std::int32_t cw) { return cw == kText || cw == kByte || cw == kNumeric || cw == kByte6; }

// Good for one Run only, since the output and error strings are not reset. It keeps a reference to
// the codewords, which must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<std::int32_t>& data) : cw_(data) {}

    ReadResult Run() {
        ReadResult r;
        std::size_t i = 0;
        bool first = true;
        while (i < cw_.size()) {
            const std::int32_t c = cw_[i];
            bool ok;
            if (c == kByte || c == kByte6) {
                ok = Bytes(&i);
            } else if (c == kNumeric) {
                // Text needs no latch at the very start of a stream, hence `first`. Later a run
                // can only begin with a latch: 905 after a byte run, for example, ends in the
                // error branch.
                ok = Digits(&i);
            } else if (c == kText || first) {
                if (c == kText) ++i;
                ok = Text(&i);
            } else {
                ok = Fail("codeword " + std::to_string(c) + " where a latch is expected");
            }
            if (!ok) {
                // The index is where reading stopped, which may be past the offending codeword: a
                // stream of 913 alone reports codeword 1. No bytes are handed out on failure.
                r.error = error_ + " at codeword " + std::to_string(i);
                return r;
            }
            first = false;
        }
        r.ok = true;
        r.bytes = out_;
        return r;
    }

private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // One text run: two values per codeword, or 913 and its byte on a
    // codeword boundary.
    bool Text(std::size_t* i) {
        struct Item { bool isByte; int v; };
        // The run is flattened into values first, because shifts and latches work on single values
        // and may reach across a codeword boundary.
        std::vector<Item> items;
        while (*i < cw_.size() && !IsLatch(cw_[*i])) {
            const std::int32_t c = cw_[(*i)++];
            if (c == kShiftByte) {
                if (*i >= cw_.size()) return Fail("913 at the end");
                const std::int32_t b = cw_[(*i)++];
                if (b > 255) return Fail("913 followed by " + std::to_string(b));
                items.push_back({true, b});
            } else if (c < 900) {
                // The high value comes first: 218 is 7 * 30 + 8, so 7 then 8, which Alpha reads as
                // HI.
                items.push_back({false, c / 30});
                items.push_back({false, c % 30});
            } else {
                return Fail("codeword " + std::to_string(c) + " inside text");
            }
        }
        // A local variable, so every text run begins in Alpha, also one that follows a 900 met
        // inside text.
        enum { A, L, M, P } sub = A;
        int shift = -1;  // the sub-mode of a one-character shift, or -1
        for (std::size_t k = 0; k < items.size(); ++k) {
            const Item& it = items[k];
            if (it.isByte) {
                if (shift == A) return Fail("913 after the Alpha shift");
                shift = -1;  // a Punctuation shift before 913 is the pad
                out_ += static_cast<char>(it.v);
                continue;
            }
            const int v = it.v;
            // A shift holds for one value. It is cleared before the switch so that the value being
            // read can set a new one.
            const int in = shift >= 0 ? shift : sub;
            const bool shifted = shift >= 0;
            shift = -1;
            switch (in) {
                case A:
                case L:
                    if (v < 26) { out_ += static_cast<char>((in == A ? 'A' : 'a') + v); break; }
                    if (v == 26) { out_ += ' '; break; }
                    if (shifted) return Fail("latch value right after a shift");
                    // 27 means two things: from Alpha it latches to Lower, from Lower it shifts to
                    // Alpha for one value. In Lower, 27, 0, 1 gives "Ab".
                    if (v == 27) { if (in == A) sub = L; else shift = A; break; }
                    if (v == 28) { sub = M; break; }
                    shift = P;
                    break;
                // Reached only as the latched sub-mode, since a shift is only ever to Alpha or
                // Punctuation; no check of `shifted` is needed.
                case M:
                    if (v < 25) { out_ += kMixed[v]; break; }
                    if (v == 26) { out_ += ' '; break; }
                    if (v == 25) { sub = P; break; }
                    if (v == 27) { sub = L; break; }
                    if (v == 28) { sub = A; break; }
                    shift = P;
                    break;
                default:
                    if (v < 29) { out_ += kPunct[v]; break; }
                    // 29 returns to Alpha only when Punctuation was latched; after a one-value
                    // shift there is nothing to leave.
                    if (shifted) return Fail("29 right after the Punctuation shift");
                    sub = A;
                    break;
            }
        }
        if (shift == A) return Fail("the text ends on the Alpha shift");
        return true;  // a final Punctuation shift is the pad
    }

    // 901: groups of 5 codewords, 6 bytes each, then 1 to 5 single bytes;
    // 924: groups only.
    bool Bytes(std::size_t* i) {
        const bool six = cw_[(*i)++] == kByte6;
        const std::size_t begin = *i;
        while (*i < cw_.size() && cw_[*i] < 900) ++*i;
        const std::size_t m = *i - begin;
        if (m == 0) return Fail("empty byte run");
        if (*i < cw_.size() && cw_[*i] == kShiftByte) return Fail("913 after a byte run");
        // A 901 run keeps 1 to 5 codewords back as single bytes, hence m - 1: 10 codewords are one
        // group and 5 bytes, 11 are two groups and 1 byte. A 924 run of 10 is two groups.
        std::size_t groups = six ? m / 5 : (m - 1) / 5;
        if (six && m % 5 != 0) return Fail("924 run of " + std::to_string(m) + " codewords");
        for (std::size_t g = 0; g < groups; ++g) {
            std::uint64_t value = 0;
            for (int k = 0; k < 5; ++k) value = value * 900 + static_cast<std::uint64_t>(cw_[begin + 5 * g + k]);
            // Five base-900 digits reach about 5.9 * 10^14, which fits 64 bits but can exceed the
            // 2^48 values that 6 bytes hold.
            if (value >> 48) return Fail("byte group above 2^48");
            // Most significant byte first: codewords 0, 0, 0, 1, 0 make 900, so the bytes 00 00 00
            // 00 03 84.
            for (int k = 5; k >= 0; --k) out_ += static_cast<char>((value >> (8 * k)) & 0xFF);
        }
        for (std::size_t k = begin + 5 * groups; k < *i; ++k) {
            if (cw_[k] > 255) return Fail("single byte codeword " + std::to_string(cw_[k]));
            out_ += static_cast<char>(cw_[k]);
        }
        return true;
    }

    // 902: groups of up to 15 codewords, each the number 1 followed by the
    // digits, in base 900.
    bool Digits(std::size_t* i) {
        ++*i;
        const std::size_t begin = *i;
        while (*i < cw_.size() && cw_[*i] < 900) ++*i;
        if (*i == begin) return Fail("empty numeric run");
        if (*i < cw_.size() && cw_[*i] == kShiftByte) return Fail("913 after a numeric run");
        for (std::size_t g = begin; g < *i; g += 15) {
            // Little-endian base 10^9 digits of the group's number.
            std::vector<std::uint64_t> big{0};
            for (std::size_t k = g; k < std::min(g + 15, *i); ++k) {
                std::uint64_t carry = static_cast<std::uint64_t>(cw_[k]);
                // The carry stays below 900, so one new limb at most is needed per codeword. It is
                // pushed after the loop because growing the vector inside it would invalidate the
                // iteration.
                for (auto& limb : big) {
                    const std::uint64_t v = limb * 900 + carry;
                    limb = v % 1000000000;
                    carry = v / 1000000000;
                }
                if (carry) big.push_back(carry);
            }
            // Only the top limb prints without padding; each lower one stands for exactly nine
            // digits and needs its zeros back.
            std::string text = std::to_string(big.back());
            for (std::size_t k = big.size() - 1; k-- > 0;) {
                std::string part = std::to_string(big[k]);
                text += std::string(9 - part.size(), '0') + part;
            }
            // The leading 1 preserves zeros at the front: codewords 1, 112 make 1012, which yields
            // "012".
            if (text[0] != '1') return Fail("numeric group without its leading 1");
            out_ += text.substr(1);
        }
        return true;
    }

    const std::vector<std::int32_t>& cw_;
    std::string out_;
    std::string error_;
};

}  // namespace

ReadResult ReadStream(const std::vector<std::int32_t>& data) { return Reader(data).Run(); }

}  // namespace optimal_test
