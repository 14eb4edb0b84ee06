// The checksums of the zlib and PNG formats, shared by the Macro PDF417 file
// ID and the PNG writer, and the Macro PDF417 file checksum.
#ifndef PELLICORDE_EXTENSIONS_CHECKSUMS_H
#define PELLICORDE_EXTENSIONS_CHECKSUMS_H

#include <cstddef>
#include <cstdint>

namespace pcd {

// CRC-32 of zlib and PNG: polynomial 0x04C11DB7 reflected, initial value and
// final XOR 0xFFFFFFFF. Crc32Update continues from a previous Crc32 (start
// with crc 0): Crc32Update(Crc32(a), b) == Crc32(a followed by b).
std::uint32_t Crc32Update(std::uint32_t crc, const unsigned char* bytes, std::size_t length);
inline std::uint32_t Crc32(const unsigned char* bytes, std::size_t length) {
    return Crc32Update(0, bytes, length);
}

// The Macro PDF417 checksum (ISO/IEC 15438, the file checksum of the Macro
// control block): CRC-16 with the polynomial x^16 + x^12 + x^5 + 1 (0x1021),
// preset 0xFFFF, each byte most significant bit first, no final inversion.
std::uint16_t MacroCrc16(const unsigned char* bytes, std::size_t length);

// Adler-32 of zlib streams, continued byte by byte (start with 1).
class Adler32 {
public:
    void Update(const unsigned char* bytes, std::size_t length);
    // As Update with `count` copies of `byte`, in constant time.
    void UpdateRepeated(unsigned char byte, std::uint64_t count);
    std::uint32_t Value() const { return (b_ << 16) | a_; }

private:
    std::uint32_t a_ = 1;
    std::uint32_t b_ = 0;
};

}  // namespace pcd

#endif
