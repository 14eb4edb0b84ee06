// How messages quote text that may hold any byte (paths, input lines, a
// macro_id), so that they stay one line a terminal shows as it is: bytes
// 0x00 to 0x1F and 0x7F become \xHH (lower-case hex); a byte of 0x80 and
// above stays only as part of a valid UTF-8 character, other than
// U+0080..U+009F (the C1 controls, 0x9B among them, which a terminal takes
// as a control sequence introducer), whose two bytes become \xc2\x..; every
// other such byte becomes \xHH. UTF-8 names and characters stay readable;
// applying it twice changes nothing more. The C interface's messages and
// the tool's use this one rule.
#ifndef PELLICORDE_SHOWN_BYTES_H
#define PELLICORDE_SHOWN_BYTES_H

#include <cstddef>
#include <string>

namespace pcdtext {

// Bytes of the valid UTF-8 character at text[at] (a byte of 0x80 or more),
// or 0.
inline std::size_t Utf8CharacterLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byte(at);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) return 0;
    return length;
}

inline std::string ShowBytes(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    const auto hex = [&](unsigned char byte) {
        shown += "\\x";
        shown.push_back(kHex[byte >> 4]);
        shown.push_back(kHex[byte & 15]);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte >= 0x20 && byte != 0x7F)
                shown.push_back(text[i]);
            else
                hex(byte);
            ++i;
            continue;
        }
        const std::size_t length = Utf8CharacterLength(text, i);
        if (length == 0) {
            hex(byte);
            ++i;
        } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            hex(byte);
            hex(static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    return shown;
}

}  // namespace pcdtext

#endif
