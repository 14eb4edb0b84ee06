// The PNG writer's own deflate (extensions/deflate.h, huffman.h) against
// zlib's inflate: streams of literals, runs and repeats across block
// boundaries come back byte for byte with their Adler-32, codes stay within
// deflate's length limits, and a refusing sink stops the writer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "deflate.h"
#include "huffman.h"

namespace {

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
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? out : "(error " + std::to_string(status) + ")";
}

// One step of a stream: bytes with a period, or a repeat of the last byte.
struct Step {
    std::string bytes;
    std::size_t period;
    std::uint64_t repeat;  // used when bytes is empty
};

std::string Expected(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& step : steps) {
        if (!step.bytes.empty()) out += step.bytes;
        else out.append(static_cast<std::size_t>(step.repeat), out.back());
    }
    return out;
}

std::string Compress(const std::vector<Step>& steps, Collect* sink, std::size_t piece) {
    pcd::ZlibWriter writer(sink, piece);
    EXPECT_TRUE(writer.Start());
    for (const Step& step : steps) {
        if (!step.bytes.empty()) {
            EXPECT_TRUE(writer.Bytes(reinterpret_cast<const unsigned char*>(step.bytes.data()),
                                     step.bytes.size(), step.period));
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
    const Case kCases[] = {
        {"nothing", {}},
        {"one byte", {{"x", 1, 0}}},
        {"random bytes over several blocks", {{RandomBytes(random, 3 * block + 17, 256), 0, 0}}},
        {"few byte values", {{RandomBytes(random, 50000, 5), 1, 0}}},
        {"runs of bytes", {{Runs(random, 40000, 1), 1, 0}}},
        {"runs of pixels", {{Runs(random, 40000, 3), 3, 0}}},
        {"runs of four bytes", {{Runs(random, 40000, 4), 4, 0}}},
        {"a period beyond the matches", {{Runs(random, 5000, 5), 5, 0}}},
        {"short repeats", {{"a", 1, 0}, {"", 0, 0}, {"", 0, 1}, {"", 0, 2}, {"b", 1, 0}, {"", 0, 3}}},
        {"repeats at the split of 258",
         {{"c", 1, 0}, {"", 0, 258}, {"", 0, 259}, {"", 0, 260}, {"", 0, 261}, {"", 0, 516}}},
        {"a long repeat", {{"\x02\x00", 1, 0}, {"", 0, 3000000}}},
        {"exactly one block of literals", {{RandomBytes(random, block, 256), 0, 0}}},
        {"rows and repeated rows",
         {{RandomBytes(random, 700, 16), 1, 0}, {"", 0, 699}, {Runs(random, 2100, 3), 3, 0}, {"", 0, 2100}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{32768}}) {
            if (piece < 32768 && Expected(c.steps).size() > 100000) continue;
            Collect sink;
            const std::string stream = Compress(c.steps, &sink, piece);
            EXPECT_EQ(Inflate(stream), Expected(c.steps)) << "pieces of " << piece;
            EXPECT_LE(sink.largestPiece, piece);
        }
    }
}

TEST(Deflate, RunsAndRepeatsCompress) {
    std::mt19937 random(15438);
    Collect pixels, repeat;
    const std::string runs = Runs(random, 30000, 3);
    Compress({{runs, 3, 0}}, &pixels, 32768);
    Compress({{"\x00", 1, 0}, {"", 0, 1000000}}, &repeat, 32768);
    EXPECT_LT(pixels.bytes.size(), runs.size() / 10);
    EXPECT_LT(repeat.bytes.size(), 1000000u / 500);
}

TEST(Deflate, ARefusingSinkStopsTheWriter) {
    std::mt19937 random(7);
    const std::string bytes = RandomBytes(random, 100000, 256);
    for (int refuse = 1; refuse <= 4; ++refuse) {
        Collect sink;
        sink.refuseAt = refuse;
        pcd::ZlibWriter writer(&sink, 1000);
        bool ok = writer.Start();
        ok = ok && writer.Bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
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
            EXPECT_TRUE(c.frequencies[s] == 0 || lengths[s] > 0) << "symbol " << s;
            if (lengths[s] > 0) kraft += 1.0 / (1u << lengths[s]);
        }
        EXPECT_DOUBLE_EQ(kraft, 1.0);  // complete: every bit string decodes
    }
}

}  // namespace
