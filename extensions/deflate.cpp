/*
 * Compresses a byte stream into zlib format with bounded memory. Appended bytes enter a ring
 * window slice by slice, are matched against earlier bytes through hash chains, and become tokens
 * that are either a literal or a length and distance. A full token buffer is turned into one
 * Huffman-coded block, whose bits collect in an output buffer that is handed to the sink in
 * pieces. Start must come first and Finish last. A refusal by the sink sets a flag that stops all
 * further output.
 */
#include "deflate.h"

#include <array>

#include "huffman.h"

namespace pcd {

namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kEndOfBlock = 256;
constexpr int kLiteralLengthSymbols = 286;  // 0..285; 286 and 287 never occur
constexpr int kDistanceSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr std::size_t kMaxDistance = 32768;
constexpr int kMaxWindowBits = 16;  // the reach and a slice ahead
constexpr int kMaxCandidates = 32;
// Matches longer than this enter no hashes: they are runs, found again at
// their start.
constexpr std::size_t kMaxInsertedMatch = 32;

// Length symbols 257..284 cover runs of 1 << extra lengths, extra being 0 for
// the first eight and then rising by one every four; 285 is 258 alone.
struct LengthCode {
    std::uint16_t symbol;
    std::uint8_t extraBits;
    std::uint8_t extra;
};

struct LengthCodes {
    LengthCode of[kMaxMatch + 1];
};

// Lengths 3 to 10 get symbols 257 to 264 without extra bits. At i = 8 one extra bit appears, so 11
// and 12 share symbol 265 with extra 0 and 1. The loop stops before 258, which the last group
// could also express, because that length has its own shorter form.
constexpr LengthCodes MakeLengthCodes() {
    LengthCodes codes{};
    int length = kMinMatch;
    for (int i = 0; i < 28; ++i) {
        const int extraBits = i < 8 ? 0 : i / 4 - 1;
        for (int e = 0; e < (1 << extraBits) && length < kMaxMatch; ++e, ++length)
            codes.of[length] = {static_cast<std::uint16_t>(257 + i), static_cast<std::uint8_t>(extraBits),
                                static_cast<std::uint8_t>(e)};
    }
    codes.of[kMaxMatch] = {285, 0, 0};
    return codes;
}

constexpr LengthCodes kLengths = MakeLengthCodes();

// Distance symbols: 0..3 are 1..4; then two symbols per power of two, with
// one extra bit fewer than the power.
struct DistanceCode {
    int symbol;
    int extraBits;
    std::uint32_t extra;
};

// Needs a distance of 1 or more. For 100, v is 99 (binary 1100011) and its top bit is 6, leaving 5
// extra bits; the bit below the top is 1, so the symbol is 2 * 6 + 1 = 13 and the extra value is
// 99 & 31 = 3.
DistanceCode DistanceCodeOf(std::uint32_t distance) {
    const std::uint32_t v = distance - 1;
    if (v < 4) return {static_cast<int>(v), 0, 0};
    int top = 31;
    while (((v >> top) & 1u) == 0) --top;
    const int extraBits = top - 1;
    return {2 * top + static_cast<int>((v >> extraBits) & 1u), extraBits, v & ((1u << extraBits) - 1)};
}

// The fixed code's lengths (RFC 1951, 3.2.6).
int FixedLength(int symbol) {
    if (symbol < 144) return 8;
    if (symbol < 256) return 9;
    if (symbol < 280) return 7;
    return 8;
}

// The order in which the code length code's lengths are written.
constexpr int kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// One block's codes: lengths and bit-reversed canonical codes.
struct Codes {
    std::array<std::uint8_t, kMaxHuffmanSymbols> literalLengths{};
    std::array<std::uint16_t, kMaxHuffmanSymbols> literal{};
    std::array<std::uint8_t, kDistanceSymbols> distanceLengths{};
    std::array<std::uint16_t, kDistanceSymbols> distance{};
};

// The literal/length and distance lengths, run-length coded with the code
// length alphabet (16: repeat the previous 3..6 times, 17: 3..10 zeros,
// 18: 11..138 zeros).
struct LengthRuns {
    // For symbols 16 to 18, extra is the repeat count less that symbol's minimum; for a plain
    // length it is 0. The array has room for the worst case, in which no length is repeated.
    struct Run {
        std::uint8_t symbol;
        std::uint8_t extra;
    };
    std::array<Run, kLiteralLengthSymbols + kDistanceSymbols> runs{};
    int count = 0;
};

// Takes each stretch of equal lengths greedily. 150 zeros become symbol 18 for 138 (extra 127) and
// again for 12 (extra 1).
LengthRuns RunsOf(const std::uint8_t* lengths, int n) {
    LengthRuns out;
    for (int i = 0; i < n;) {
        const std::uint8_t value = lengths[i];
        int run = 1;
        while (i + run < n && lengths[i + run] == value) ++run;
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const int take = run < 138 ? run : 138;
                out.runs[out.count++] = {18, static_cast<std::uint8_t>(take - 11)};
                run -= take;
            }
            if (run >= 3) {
                out.runs[out.count++] = {17, static_cast<std::uint8_t>(run - 3)};
                run = 0;
            }
        } else {
            // Symbol 16 repeats the length before it, so a nonzero length is written out once
            // first. Nine 8s become 8, a repeat of six, then 8 and 8, as two are too few for
            // another repeat.
            out.runs[out.count++] = {value, 0};
            --run;
            while (run >= 3) {
                const int take = run < 6 ? run : 6;
                out.runs[out.count++] = {16, static_cast<std::uint8_t>(take - 3)};
                run -= take;
            }
        }
        for (; run > 0; --run) out.runs[out.count++] = {value, 0};
    }
    return out;
}

constexpr int ExtraBitsOfRun(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

}  // namespace

ZlibWriter::ZlibWriter(ByteSink* sink, std::size_t piece, std::uint64_t expected)
    : sink_(sink), piece_(piece) {
    // The window, a ring of 2^bits bytes: a quarter for the slice being
    // coded, the rest (up to 32 KiB) reached back into. A chain slot is
    // shared by positions `chain` apart, at least the reach, so the older
    // one is out of reach and the walk stops before it.
    int bits = 10;
    while (bits < kMaxWindowBits && (std::uint64_t{1} << bits) < expected) ++bits;
    // With 5000 bytes expected, bits is 13: a ring of 8192, slices of 2048, a reach of 6144 and
    // 1024 hash heads. Slice and reach together never exceed the ring, so a new slice can't
    // overwrite bytes that a match may still refer to.
    const std::size_t ring = std::size_t{1} << bits;
    slice_ = ring / 4;
    reach_ = ring - slice_ < kMaxDistance ? ring - slice_ : kMaxDistance;
    const std::size_t chain = ring < kMaxDistance ? ring : kMaxDistance;
    ringMask_ = ring - 1;
    chainMask_ = chain - 1;
    hashBits_ = bits - 3;
    // The extra one keeps the limit above 0 when nothing is expected, since Token compares after
    // adding. It also lets a stream of no more than the expected length end up in a single block.
    blockTokens_ = expected < kBlockTokens ? static_cast<std::size_t>(expected) + 1 : kBlockTokens;
    window_.reset(new unsigned char[ring]);
    chain_.reset(new std::uint32_t[chain]);
    head_.assign(std::size_t{1} << hashBits_, 0);
    // Bits drains as soon as a piece is full, so the buffer passes that size by a few bytes at
    // most and the slack spares a reallocation.
    out_.reserve(piece + 8);
    tokens_.reserve(blockTokens_);
}

// The three bytes from position on must already be in the window. The multiplication spreads them
// over the word, and its top hashBits_ bits index head_.
std::uint32_t ZlibWriter::HashAt(std::uint64_t position) const {
    const std::uint32_t three = std::uint32_t{window_[position & ringMask_]} << 16 |
                                std::uint32_t{window_[(position + 1) & ringMask_]} << 8 |
                                window_[(position + 2) & ringMask_];
    return (three * 2654435761u) >> (32 - hashBits_);
}

// The old head must be saved in the chain before it is replaced, or the earlier positions with
// this hash would be lost. Positions are stored plus 1, so that 0 can mean none.
void ZlibWriter::Insert(std::uint64_t position) {
    const std::uint32_t hash = HashAt(position);
    chain_[position & chainMask_] = head_[hash];
    head_[hash] = static_cast<std::uint32_t>(position) + 1;
}

// Codes a slice that is already in the window, with position_ already moved past it. At each
// position it takes the longest match among the candidates, or else a literal, and enters what it
// passed into the hashes.
void ZlibWriter::Compress(std::size_t length) {
    const std::uint64_t end = position_;
    std::uint64_t at = end - length;
    while (at < end && !failed_) {
        const std::size_t ahead = static_cast<std::size_t>(end - at);
        std::size_t bestLength = 0;
        std::uint32_t bestDistance = 0;
        if (ahead >= static_cast<std::size_t>(kMinMatch)) {
            // A match may not run past the bytes appended so far.
            const std::size_t limit = ahead < static_cast<std::size_t>(kMaxMatch) ? ahead : kMaxMatch;
            // Positions wrap at 2^32; every candidate is checked byte by byte.
            std::uint32_t candidate = head_[HashAt(at)];
            for (int tries = 0; candidate != 0 && tries < kMaxCandidates; ++tries) {
                // Subtraction modulo 2^32 gives the right distance even after the stored position
                // has wrapped. Chains lead backwards, so one candidate out of reach ends the walk.
                const std::uint32_t distance = static_cast<std::uint32_t>(at) - (candidate - 1);
                if (distance == 0 || distance > reach_) break;
                // The match may be longer than its distance: a run of one byte matches at distance
                // 1, since the bytes ahead are in the window too.
                std::size_t n = 0;
                while (n < limit && window_[(at - distance + n) & ringMask_] == window_[(at + n) & ringMask_]) ++n;
                // Being strictly longer is required, so among equal lengths the nearest candidate,
                // met first, is kept.
                if (n > bestLength) {
                    bestLength = n;
                    bestDistance = distance;
                    if (n == limit) break;
                }
                candidate = chain_[(candidate - 1) & chainMask_];
            }
            // A short match far back costs more than its literals.
            const std::size_t worth = kMinMatch + (bestDistance > 64) + (bestDistance > 1024);
            if (bestLength < worth) bestLength = 0;
        }
        if (bestLength >= static_cast<std::size_t>(kMinMatch)) {
            Token(static_cast<std::uint32_t>(bestLength << 16 | bestDistance));
            if (bestLength <= kMaxInsertedMatch) {
                // Hashing reads three bytes, so the last two positions of a slice are not entered.
                for (std::size_t k = 0; k < bestLength; ++k)
                    if (end - (at + k) >= static_cast<std::uint64_t>(kMinMatch)) Insert(at + k);
            } else {
                Insert(at);
            }
            at += bestLength;
        } else {
            Token(window_[at & ringMask_]);
            if (ahead >= static_cast<std::size_t>(kMinMatch)) Insert(at);
            ++at;
        }
    }
}

// Appends count bits above those pending. From an empty buffer, a 1 in one bit and then a 2 in two
// bits give binary 101. Fewer than 8 bits remain after each call, so the 64-bit buffer has ample
// room. After a failure the bits are dropped.
void ZlibWriter::Bits(std::uint32_t bits, int count) {
    if (failed_) return;
    bits_ |= static_cast<std::uint64_t>(bits) << bitCount_;
    bitCount_ += count;
    while (bitCount_ >= 8) {
        out_.push_back(static_cast<unsigned char>(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
    if (out_.size() >= piece_) Drain(false);
}

// Sends full pieces, and with all set the shorter remainder as well. A refusal is remembered, so
// the sink is not called again.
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

// The block goes out as soon as the buffer is full, so tokens_ does not outgrow what the
// constructor reserved.
void ZlibWriter::Token(std::uint32_t token) {
    tokens_.push_back(token);
    if (tokens_.size() == blockTokens_) EmitBlock(false);
}

// A length of 260 would leave 2 after a full match, too short to code, so it is split into 257 and
// 3.
void ZlibWriter::Matches(std::uint64_t length, std::size_t distance) {
    while (length > 0 && !failed_) {
        std::uint64_t take = length < kMaxMatch ? length : kMaxMatch;
        // Never leave a tail shorter than a match.
        if (length - take > 0 && length - take < kMinMatch) take = length - kMinMatch;
        Token(static_cast<std::uint32_t>(take << 16 | distance));
        length -= take;
    }
}

// Goes over the tokens twice: first to count symbols, from which the sizes under both kinds of
// code are computed, then to write them with the smaller. Both passes must map a token to the same
// symbols, or a symbol could turn up without a code.
void ZlibWriter::EmitBlock(bool last) {
    std::array<std::uint32_t, kMaxHuffmanSymbols> literalFrequency{};
    std::array<std::uint32_t, kDistanceSymbols> distanceFrequency{};
    std::uint64_t extraBits = 0;  // the same under either code
    for (std::uint32_t token : tokens_) {
        if (token < 256) {
            ++literalFrequency[token];
            continue;
        }
        const LengthCode& length = kLengths.of[token >> 16];
        const DistanceCode distance = DistanceCodeOf(token & 0xFFFF);
        ++literalFrequency[length.symbol];
        ++distanceFrequency[distance.symbol];
        extraBits += length.extraBits + distance.extraBits;
    }
    // The end marker is written once per block. Counting it also gives a block without tokens a
    // code and stops the trimming below at 257 lengths.
    literalFrequency[kEndOfBlock] = 1;

    Codes dynamic;
    HuffmanLengths(literalFrequency.data(), kLiteralLengthSymbols, 15, dynamic.literalLengths.data());
    HuffmanLengths(distanceFrequency.data(), kDistanceSymbols, 15, dynamic.distanceLengths.data());
    int literalCount = kLiteralLengthSymbols, distanceCount = kDistanceSymbols;
    while (dynamic.literalLengths[literalCount - 1] == 0) --literalCount;  // >= 257: end of block
    while (distanceCount > 1 && dynamic.distanceLengths[distanceCount - 1] == 0) --distanceCount;
    // The two sets of lengths are joined without a gap, so a run may cross from one to the other.
    std::array<std::uint8_t, kLiteralLengthSymbols + kDistanceSymbols> all{};
    for (int s = 0; s < literalCount; ++s) all[s] = dynamic.literalLengths[s];
    for (int s = 0; s < distanceCount; ++s) all[literalCount + s] = dynamic.distanceLengths[s];
    const LengthRuns runs = RunsOf(all.data(), literalCount + distanceCount);
    std::array<std::uint32_t, kCodeLengthSymbols> runFrequency{};
    for (int i = 0; i < runs.count; ++i) ++runFrequency[runs.runs[i].symbol];
    std::array<std::uint8_t, kCodeLengthSymbols> runLengths{};
    std::array<std::uint16_t, kCodeLengthSymbols> runCodes{};
    // These lengths are limited to 7 because each is sent in three bits; the other two codes may
    // use up to 15.
    HuffmanLengths(runFrequency.data(), kCodeLengthSymbols, 7, runLengths.data());
    CanonicalCodes(runLengths.data(), kCodeLengthSymbols, runCodes.data());
    int orderCount = kCodeLengthSymbols;
    while (orderCount > 4 && runLengths[kCodeLengthOrder[orderCount - 1]] == 0) --orderCount;

    // The block's 3 header bits, the three counts of 5, 5 and 4 bits, and 3 bits per code length:
    // with orderCount at 18 that is 17 + 54 = 71 before extra bits, runs and tokens.
    std::uint64_t dynamicBits = 3 + 5 + 5 + 4 + 3 * orderCount + extraBits;
    for (int i = 0; i < runs.count; ++i)
        dynamicBits += runLengths[runs.runs[i].symbol] + ExtraBitsOfRun(runs.runs[i].symbol);
    std::uint64_t fixedBits = 3 + extraBits;
    for (int s = 0; s < kLiteralLengthSymbols; ++s) {
        dynamicBits += std::uint64_t{literalFrequency[s]} * dynamic.literalLengths[s];
        fixedBits += std::uint64_t{literalFrequency[s]} * FixedLength(s);
    }
    for (int s = 0; s < kDistanceSymbols; ++s) {
        dynamicBits += std::uint64_t{distanceFrequency[s]} * dynamic.distanceLengths[s];
        fixedBits += std::uint64_t{distanceFrequency[s]} * 5;
    }

    Codes fixed;
    // A tie goes to the fixed codes.
    const bool useFixed = fixedBits <= dynamicBits;
    Codes& codes = useFixed ? fixed : dynamic;
    if (useFixed) {
        // Canonical codes depend on how many symbols have each length, so symbols that no token
        // uses need their lengths too; leaving them out would shift the 9-bit codes that follow
        // the 8-bit ones.
        for (int s = 0; s < kMaxHuffmanSymbols; ++s) fixed.literalLengths[s] = static_cast<std::uint8_t>(FixedLength(s));
        fixed.distanceLengths.fill(5);
    }
    CanonicalCodes(codes.literalLengths.data(), kMaxHuffmanSymbols, codes.literal.data());
    CanonicalCodes(codes.distanceLengths.data(), kDistanceSymbols, codes.distance.data());

    Bits(last ? 1 : 0, 1);
    Bits(useFixed ? 1 : 2, 2);
    if (!useFixed) {
        // The counts are sent less their minimum of 257, 1 and 4, which is why the trimming above
        // stops there.
        Bits(static_cast<std::uint32_t>(literalCount - 257), 5);
        Bits(static_cast<std::uint32_t>(distanceCount - 1), 5);
        Bits(static_cast<std::uint32_t>(orderCount - 4), 4);
        for (int i = 0; i < orderCount; ++i) Bits(runLengths[kCodeLengthOrder[i]], 3);
        for (int i = 0; i < runs.count; ++i) {
            const LengthRuns::Run& run = runs.runs[i];
            Bits(runCodes[run.symbol], runLengths[run.symbol]);
            if (ExtraBitsOfRun(run.symbol) > 0) Bits(run.extra, ExtraBitsOfRun(run.symbol));
        }
    }
    // A match goes out as length code, length extra bits, distance code, distance extra bits; a
    // decoder relies on that order.
    for (std::uint32_t token : tokens_) {
        if (token < 256) {
            Bits(codes.literal[token], codes.literalLengths[token]);
            continue;
        }
        const LengthCode& length = kLengths.of[token >> 16];
        Bits(codes.literal[length.symbol], codes.literalLengths[length.symbol]);
        if (length.extraBits > 0) Bits(length.extra, length.extraBits);
        const DistanceCode distance = DistanceCodeOf(token & 0xFFFF);
        Bits(codes.distance[distance.symbol], codes.distanceLengths[distance.symbol]);
        if (distance.extraBits > 0) Bits(distance.extra, distance.extraBits);
    }
    Bits(codes.literal[kEndOfBlock], codes.literalLengths[kEndOfBlock]);
    // Clearing keeps the capacity, so the next block allocates nothing.
    tokens_.clear();
}

bool ZlibWriter::Start() {
    // Deflate with a 32 KiB window, no dictionary; 0x7801 is a multiple of 31.
    Bits(0x78, 8);
    Bits(0x01, 8);
    return Drain(false);
}

// The order within a slice matters: Compress takes position_ as the end of the data, so the bytes
// must be stored and position_ advanced before it runs.
bool ZlibWriter::Bytes(const unsigned char* bytes, std::size_t length) {
    adler_.Update(bytes, length);
    while (length > 0 && !failed_) {
        const std::size_t take = length < slice_ ? length : slice_;
        for (std::size_t i = 0; i < take; ++i) window_[(position_ + i) & ringMask_] = bytes[i];
        position_ += take;
        Compress(take);
        bytes += take;
        length -= take;
    }
    return !failed_;
}

// Skips the match search: a count of 1000 becomes four tokens at distance 1, three of 258 and one
// of 226. Requires an earlier byte, as it reads the one before position_.
bool ZlibWriter::RepeatLast(std::uint64_t count) {
    const unsigned char byte = window_[(position_ - 1) & ringMask_];
    adler_.UpdateRepeated(byte, count);
    if (count < static_cast<std::uint64_t>(kMinMatch)) {
        for (std::uint64_t i = 0; i < count; ++i) Token(byte);
    } else {
        Matches(count, 1);
    }
    // Into the window, as far back as matches reach; no hashes: a run is
    // found again at its start.
    const std::uint64_t kept = count < reach_ ? count : reach_;
    for (std::uint64_t i = count - kept; i < count; ++i) window_[(position_ + i) & ringMask_] = byte;
    position_ += count;
    return !failed_;
}

// The last block is written even with no tokens waiting, because a decoder needs the final flag.
// The checksum starts on a byte boundary, so a partial byte is filled with zero bits, and it goes
// out most significant byte first, against the bit order of the blocks.
bool ZlibWriter::Finish() {
    EmitBlock(true);
    if (bitCount_ > 0) Bits(0, 8 - bitCount_);
    const std::uint32_t adler = adler_.Value();
    for (int shift = 24; shift >= 0; shift -= 8) Bits((adler >> shift) & 0xFF, 8);
    return Drain(true);
}

}  // namespace pcd
