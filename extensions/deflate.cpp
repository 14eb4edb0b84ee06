#include "deflate.h"

#include <array>
#include <cstring>

namespace pcd {

namespace {

// A Huffman code or a code and its extra bits, ready to append least
// significant bit first.
struct Code {
    std::uint16_t bits;
    std::uint8_t count;
};

constexpr std::uint32_t Reverse(std::uint32_t value, int count) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < count; ++i) reversed |= ((value >> i) & 1u) << (count - 1 - i);
    return reversed;
}

// The fixed literal/length code of RFC 1951, 3.2.6.
constexpr Code FixedCode(int symbol) {
    if (symbol < 144) return {static_cast<std::uint16_t>(Reverse(0x30 + symbol, 8)), 8};
    if (symbol < 256) return {static_cast<std::uint16_t>(Reverse(0x190 + symbol - 144, 9)), 9};
    if (symbol < 280) return {static_cast<std::uint16_t>(Reverse(symbol - 256, 7)), 7};
    return {static_cast<std::uint16_t>(Reverse(0xC0 + symbol - 280, 8)), 8};
}

constexpr std::array<Code, 288> MakeLiteralCodes() {
    std::array<Code, 288> codes{};
    for (int symbol = 0; symbol < 288; ++symbol) codes[symbol] = FixedCode(symbol);
    return codes;
}

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;

// Each match length 3..258 as its length symbol's code followed by the extra
// bits. Symbols 257..284 cover runs of 1 << extra lengths, extra being 0 for
// the first eight and then rising by one every four; 285 is 258 alone.
struct LengthCodes {
    std::uint32_t bits[kMaxMatch + 1];
    std::uint8_t counts[kMaxMatch + 1];
};

constexpr LengthCodes MakeLengthCodes() {
    LengthCodes codes{};
    int length = kMinMatch;
    for (int i = 0; i < 28; ++i) {
        const int extra = i < 8 ? 0 : i / 4 - 1;
        const Code code = FixedCode(257 + i);
        for (int e = 0; e < (1 << extra) && length < kMaxMatch; ++e, ++length) {
            codes.bits[length] = code.bits | (static_cast<std::uint32_t>(e) << code.count);
            codes.counts[length] = static_cast<std::uint8_t>(code.count + extra);
        }
    }
    const Code last = FixedCode(285);
    codes.bits[kMaxMatch] = last.bits;
    codes.counts[kMaxMatch] = last.count;
    return codes;
}

constexpr std::array<Code, 288> kLiteral = MakeLiteralCodes();
constexpr LengthCodes kLength = MakeLengthCodes();

// Distances 1 to 4 are distance symbols 0 to 3, five bits, no extra bits.
constexpr std::size_t kMaxDistance = 4;

}  // namespace

ZlibWriter::ZlibWriter(ByteSink* sink, std::size_t piece) : sink_(sink), piece_(piece) {
    out_.reserve(piece + 8);
}

void ZlibWriter::Bits(std::uint32_t bits, int count) {
    bits_ |= static_cast<std::uint64_t>(bits) << bitCount_;
    bitCount_ += count;
    while (bitCount_ >= 8) {
        out_.push_back(static_cast<unsigned char>(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
}

void ZlibWriter::Literal(unsigned char byte) { Bits(kLiteral[byte].bits, kLiteral[byte].count); }

void ZlibWriter::Match(std::size_t length, std::size_t distance) {
    Bits(kLength.bits[length], kLength.counts[length]);
    Bits(Reverse(static_cast<std::uint32_t>(distance - 1), 5), 5);
}

void ZlibWriter::Matches(std::uint64_t length, std::size_t distance) {
    while (length > 0) {
        std::uint64_t take = length < kMaxMatch ? length : kMaxMatch;
        // Never leave a tail shorter than a match.
        if (length - take > 0 && length - take < kMinMatch) take = length - kMinMatch;
        Match(static_cast<std::size_t>(take), distance);
        length -= take;
        if (!Drain(false)) return;
    }
}

bool ZlibWriter::Drain(bool all) {
    if (failed_) return false;
    while (out_.size() >= piece_ || (all && !out_.empty())) {
        const std::size_t take = out_.size() < piece_ ? out_.size() : piece_;
        if (!sink_->Put(out_.data(), take)) {
            failed_ = true;
            return false;
        }
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(take));
    }
    return true;
}

bool ZlibWriter::Start() {
    // Deflate with a 32 KiB window, no dictionary; 0x7801 is a multiple of 31.
    out_.push_back(0x78);
    out_.push_back(0x01);
    Bits(1, 1);  // the last block
    Bits(1, 2);  // fixed Huffman codes
    return Drain(false);
}

bool ZlibWriter::Bytes(const unsigned char* bytes, std::size_t length, std::size_t period) {
    if (period > kMaxDistance) period = 0;  // no matches
    adler_.Update(bytes, length);
    std::size_t i = 0;
    while (i < length && !failed_) {
        std::size_t run = 0;
        if (period > 0 && i >= period)
            while (i + run < length && bytes[i + run] == bytes[i + run - period]) ++run;
        if (run >= kMinMatch) {
            Matches(run, period);
            i += run;
        } else {
            Literal(bytes[i++]);
            if (out_.size() >= piece_) Drain(false);
        }
    }
    if (length > 0) last_ = bytes[length - 1];
    return Drain(false);
}

bool ZlibWriter::RepeatLast(std::uint64_t count) {
    adler_.UpdateRepeated(last_, count);
    if (count < kMinMatch) {
        for (std::uint64_t i = 0; i < count; ++i) Literal(last_);
    } else {
        Matches(count, 1);
    }
    return Drain(false);
}

bool ZlibWriter::Finish() {
    Bits(kLiteral[256].bits, kLiteral[256].count);  // end of block
    if (bitCount_ > 0) Bits(0, 8 - bitCount_);
    const std::uint32_t adler = adler_.Value();
    for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<unsigned char>(adler >> shift));
    return Drain(true);
}

}  // namespace pcd
