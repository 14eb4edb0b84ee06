// UTF-8 checks for input declared as UTF-8 text.
#ifndef PELLICORDE_VARIANTS_UTF8_H
#define PELLICORDE_VARIANTS_UTF8_H

#include <cstddef>
#include <string>

namespace pcd {
namespace variants {

// Where a UTF-8 check failed.
struct Utf8Fault {
    std::size_t offset;   // the first byte that cannot start or continue a character there
    unsigned char value;  // that byte
    bool cutShort;        // it starts a character that the end of the input cuts off
};

// True when bytes[0, length) is well-formed UTF-8 (RFC 3629: no overlong
// forms, no surrogates U+D800..U+DFFF, nothing above U+10FFFF); otherwise
// false with *fault set.
bool IsValidUtf8(const unsigned char* bytes, std::size_t length, Utf8Fault* fault);

// "input is not valid UTF-8: byte 0xC3 at offset 5 ..." for a failed check.
std::string Utf8ErrorMessage(const Utf8Fault& fault);

// True when some byte is above 0x7F, i.e. the text is not plain ASCII.
bool HasNonAsciiByte(const unsigned char* bytes, std::size_t length);

// True when a split at `offset` (0..length) leaves every character whole:
// bytes[offset] is no continuation byte, or offset is the end.
inline bool IsUtf8Boundary(const unsigned char* bytes, std::size_t length, std::size_t offset) {
    return offset >= length || (bytes[offset] & 0xC0) != 0x80;
}

}  // namespace variants
}  // namespace pcd

#endif
