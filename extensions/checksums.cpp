/*
 * Computes three checksums, with a table built at compile time as the one thing shared between
 * calls. The CRC-32 takes a byte at a time through that table, Adler-32 keeps two running sums in
 * its object, and the 16-bit CRC works bit by bit over one complete buffer. The first two accept
 * their input in parts.
 */
#include "checksums.h"

#include <array>

namespace pcd {

namespace {

constexpr std::uint32_t kCrcPolynomial = 0xEDB88320u;  // reflected 0x04C11DB7

// Entry n is byte n after eight shift steps: 128 falls to 1 in seven, and the eighth leaves the
// polynomial, so table[128] is 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr std::uint32_t kAdlerBase = 65521;  // the largest prime below 2^16
// Bytes summed before a reduction: the most for which b stays in 32 bits.
constexpr std::size_t kAdlerRun = 5552;

}  // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
    // Undoes the final inversion of the previous call; a crc of 0 becomes the all-ones preset.
    crc ^= 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) crc = kCrcTable[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Adler32::Update(const unsigned char* bytes, std::size_t length) {
    while (length > 0) {
        const std::size_t run = length < kAdlerRun ? length : kAdlerRun;
        for (std::size_t i = 0; i < run; ++i) {
            a_ += bytes[i];
            b_ += a_;
        }
        a_ %= kAdlerBase;
        b_ %= kAdlerBase;
        bytes += run;
        length -= run;
    }
}

void Adler32::UpdateRepeated(unsigned char byte, std::uint64_t count) {
    // After n copies of v: a + n v, and b + n a + v n (n + 1) / 2.
    const std::uint64_t n = count % kAdlerBase;
    // n is below 65521, so the product fits easily; halving survives the reduction of count
    // because the modulus is odd.
    const std::uint64_t triangle = (n * (n + 1) / 2) % kAdlerBase;
    const std::uint64_t a = a_, b = b_;
    a_ = static_cast<std::uint32_t>((a + n * byte) % kAdlerBase);
    b_ = static_cast<std::uint32_t>((b + n * a + triangle * byte) % kAdlerBase);
}

std::uint16_t MacroCrc16(const unsigned char* bytes, std::size_t length) {
    std::uint32_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return static_cast<std::uint16_t>(crc);
}

}  // namespace pcd
