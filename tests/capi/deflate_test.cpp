// The PNG writer's own deflate (extensions/deflate.h, huffman.h) against
// zlib's inflate: streams of literals, runs, repeats and matches near the
// edge of the window, across block boundaries and around the window's ring,
// come back byte for byte with their Adler-32; codes stay within deflate's
// length limits, and a refusing sink stops the writer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "deflate.h"
#include "huffman.h"

namespace {

// Round-trips byte sequences through pcd::ZlibWriter and zlib, and checks pcd::HuffmanLengths on
// its own. A list of Steps describes the input: Compress feeds it to the writer, which hands
// pieces to a Collect, while Expected builds the same bytes plainly for comparison with what
// Inflate returns. The writer is called in the order Start, then Bytes or RepeatLast, then Finish.
// Collect counts a refused piece but does not store it, so tests can see how often the writer
// called.
struct Collect : pcd::ByteSink {
    std::string bytes;
    std::size_t largestPiece = 0;
    int refuseAt = 0;  // 1-based piece to refuse; 0: none
    int pieces = 0;
    bool Put(const unsigned char* data, std::size_t length) override {
        ++pieces;
        if (pieces == refuseAt) return false;
        bytes.append(reinterpret_cast<const char*>(data), length);
        if (length > largestPiece) largestPiece = length;
        return true;
    }
};

// zlib's inflate of a whole stream; "(error N)" when it refuses.
std::string Inflate(const std::string& stream) {
    // A zero-initialised z_stream makes zlib use its default allocators. inflateInit expects the
    // zlib wrapper, so inflate also checks the header and the Adler-32.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "(no inflate)";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    char buffer[65536];
    int status;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    } while (status == Z_OK);
    // A truncated stream ends the loop with Z_BUF_ERROR, since inflate can make no progress. Bytes
    // left after the end also count as failure: status is then Z_STREAM_END (1) and the result
    // reads "(error 1)".
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? out : "(error " + std::to_string(status) + ")";
}

// One step of a stream: bytes, or (bytes empty) a repeat of the last byte.
struct Step {
    std::string bytes;
    // Ignored when bytes is not empty.
    std::uint64_t repeat;
};

std::string Expected(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& step : steps) {
        // out.back() needs a byte already written, so a repeat may not come first in the list.
        if (!step.bytes.empty()) out += step.bytes;
        else out.append(static_cast<std::size_t>(step.repeat), out.back());
    }
    return out;
}

// `expected` sizes the writer's buffers; any value must work.
std::string Compress(const std::vector<Step>& steps, Collect* sink, std::size_t piece,
                     std::uint64_t expected) {
    // The sink keeps what it held before, so a fresh Collect is needed for each stream if the
    // returned bytes are to be one stream.
    pcd::ZlibWriter writer(sink, piece, expected);
    EXPECT_TRUE(writer.Start());
    for (const Step& step : steps) {
        if (!step.bytes.empty()) {
            EXPECT_TRUE(writer.Bytes(reinterpret_cast<const unsigned char*>(step.bytes.data()),
                                     step.bytes.size()));
        } else {
            EXPECT_TRUE(writer.RepeatLast(step.repeat));
        }
    }
    EXPECT_TRUE(writer.Finish());
    return sink->bytes;
}

std::string RandomBytes(std::mt19937& random, std::size_t n, int alphabet) {
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random() % alphabet);
    return out;
}

// The last run is not cut, so the result is a whole number of units and may pass n by up to 40 *
// unit - 1 bytes: at most 30119 for n = 30000 and unit = 3.
std::string Runs(std::mt19937& random, std::size_t n, std::size_t unit) {
    std::string out;
    while (out.size() < n) {
        const std::string pixel = RandomBytes(random, unit, 256);
        for (unsigned k = 1 + random() % 40; k > 0; --k) out += pixel;
    }
    return out;
}

TEST(Deflate, StreamsInflateToTheirBytes) {
    std::mt19937 random(417);
    const std::size_t block = pcd::ZlibWriter::kBlockTokens;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::string a = RandomBytes(random, 20000, 256), b = RandomBytes(random, 10000, 256);
    // The sizes sit on deflate's limits. A match covers 3 to 258 bytes, so repeats of 259 and 260
    // leave 1 and 2 bytes, too few for a second match, while 261 leaves exactly 3. The window is
    // 32768 bytes: a, b, a puts the copies 30000 apart, within reach, but a, b, b, a puts them
    // 40000 apart, out of reach.
    const Case kCases[] = {
        {"nothing", {}},
        {"one byte", {{"x", 0}}},
        {"random bytes over several blocks", {{RandomBytes(random, 3 * block + 17, 256), 0}}},
        {"few byte values", {{RandomBytes(random, 50000, 5), 0}}},
        {"runs of bytes", {{Runs(random, 40000, 1), 0}}},
        {"runs of pixels", {{Runs(random, 40000, 3), 0}}},
        {"runs of four bytes", {{Runs(random, 40000, 4), 0}}},
        {"runs of five bytes", {{Runs(random, 5000, 5), 0}}},
        {"short repeats", {{"a", 0}, {"", 0}, {"", 1}, {"", 2}, {"b", 0}, {"", 3}}},
        {"repeats at the split of 258",
         {{"c", 0}, {"", 258}, {"", 259}, {"", 260}, {"", 261}, {"", 516}}},
        {"a long repeat", {{"\x02\x00", 0}, {"", 3000000}}},
        {"exactly one block of literals", {{RandomBytes(random, block, 256), 0}}},
        {"rows and repeated rows",
         {{RandomBytes(random, 700, 16), 0}, {"", 699}, {Runs(random, 2100, 3), 0}, {"", 2100}}},
        {"a repeat from 30000 bytes back", {{a, 0}, {b, 0}, {a, 0}}},
        {"a repeat from beyond the window", {{a, 0}, {b, 0}, {b, 0}, {a, 0}}},
        {"bytes that match into a long repeat", {{"z", 0}, {"", 100000}, {std::string(5000, 'z') + a, 0}}},
        {"the window's ring many times over",
         {{Runs(random, 120000, 3) + a + Runs(random, 30000, 1) + a, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string expected = Expected(c.steps);
        // Pieces of 1 and 7 bytes; buffers for the right length, for none
        // and for far too many.
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{32768}}) {
            for (std::uint64_t hint : {std::uint64_t{expected.size()}, std::uint64_t{0}, std::uint64_t{1} << 40}) {
                // Tiny pieces mean a sink call for every byte or seven, so they run only with the
                // exact hint and up to 100000 bytes. Such a case runs five times, a larger one
                // three times with full pieces.
                if (piece < 32768 && (hint != expected.size() || expected.size() > 100000)) continue;
                Collect sink;
                const std::string stream = Compress(c.steps, &sink, piece, hint);
                EXPECT_EQ(Inflate(stream), expected) << "pieces of " << piece << ", buffers for " << hint;
                EXPECT_LE(sink.largestPiece, piece);
            }
        }
    }
}

TEST(Deflate, RunsRepeatsAndEarlierBytesCompress) {
    std::mt19937 random(15438);
    Collect pixels, repeat, again;
    const std::string runs = Runs(random, 30000, 3);
    Compress({{runs, 0}}, &pixels, 32768, runs.size());
    Compress({{"\x00", 0}, {"", 1000000}}, &repeat, 32768, 1000001);
    // Random bytes do not compress, but their second copy is one match in 258.
    const std::string a = RandomBytes(random, 20000, 256), b = RandomBytes(random, 10000, 256);
    Compress({{a + b + a, 0}}, &again, 32768, 50000);
    EXPECT_LT(pixels.bytes.size(), runs.size() / 10);
    EXPECT_LT(repeat.bytes.size(), 1000000u / 500);
    // The limit is 30600 bytes for 50000 of input. The second copy of a takes about 78 matches
    // (20000 / 258), which must fit in the 2% over the 30000 random bytes along with the block
    // headers.
    EXPECT_LT(again.bytes.size(), (a.size() + b.size()) * 102 / 100);
}

TEST(Deflate, ARefusingSinkStopsTheWriter) {
    std::mt19937 random(7);
    const std::string bytes = RandomBytes(random, 100000, 256);
    for (int refuse = 1; refuse <= 4; ++refuse) {
        Collect sink;
        sink.refuseAt = refuse;
        pcd::ZlibWriter writer(&sink, 1000, bytes.size());
        bool ok = writer.Start();
        // The && chain makes no further call once one has failed, so the count below tests the
        // writer itself: within a call it must not offer another piece after a refusal.
        ok = ok && writer.Bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        ok = ok && writer.Finish();
        EXPECT_FALSE(ok) << "refused piece " << refuse;
        EXPECT_EQ(sink.pieces, refuse) << "pieces offered after the refusal";
    }
}

TEST(Huffman, CodesAreCompleteAndWithinTheirLimit) {
    // Fibonacci frequencies give an unlimited Huffman code 30 bits deep.
    std::vector<std::uint32_t> fibonacci(31);
    fibonacci[0] = fibonacci[1] = 1;
    for (std::size_t i = 2; i < fibonacci.size(); ++i) fibonacci[i] = fibonacci[i - 1] + fibonacci[i - 2];
    struct Case {
        const char* name;
        std::vector<std::uint32_t> frequencies;
        int limit;
    };
    // Deflate allows 15 bits for literal and distance codes and 7 for the code-length code, whose
    // alphabet has 19 symbols; 286 is the literal/length alphabet. In the uniform case an optimal
    // code has 226 lengths of 8 and 60 of 9: 226/256 + 60/512 = 1.
    const Case kCases[] = {
        {"fibonacci, 15 bits", fibonacci, 15},
        {"fibonacci, 7 bits", {fibonacci.begin(), fibonacci.begin() + 19}, 7},
        {"one symbol used", {0, 0, 5, 0}, 15},
        {"none used", {0, 0, 0}, 15},
        {"uniform", std::vector<std::uint32_t>(286, 3), 15},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.frequencies.size());
        std::vector<std::uint8_t> lengths(n);
        pcd::HuffmanLengths(c.frequencies.data(), n, c.limit, lengths.data());
        double kraft = 0;
        for (int s = 0; s < n; ++s) {
            EXPECT_LE(lengths[s], c.limit);
            // The check goes one way only, because an unused symbol may get a length. With one
            // symbol used it must: that symbol adds at most 1/2 to the sum, so others have to fill
            // it up to 1.
            EXPECT_TRUE(c.frequencies[s] == 0 || lengths[s] > 0) << "symbol " << s;
            if (lengths[s] > 0) kraft += 1.0 / (1u << lengths[s]);
        }
        EXPECT_DOUBLE_EQ(kraft, 1.0);  // complete: every bit string decodes
    }
}

}  // namespace
