#include "utf8.h"

#include <cstdio>

namespace pcd {
namespace variants {

namespace {

// Length of the character that `lead` starts, with the allowed range of the
// byte after it (which is where overlong forms, surrogates and values above
// U+10FFFF show); 0 for a byte that starts no character.
struct LeadRule {
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

LeadRule RuleFor(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead < 0xC2) return {0, 0, 0};  // continuation byte, or overlong 2-byte form
    if (lead < 0xE0) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (lead < 0xF0) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead < 0xF4) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};  // up to U+10FFFF
    return {0, 0, 0};
}

}  // namespace

bool IsValidUtf8(const unsigned char* bytes, std::size_t length, Utf8Fault* fault) {
    std::size_t i = 0;
    while (i < length) {
        const LeadRule rule = RuleFor(bytes[i]);
        if (rule.length == 0) {
            *fault = Utf8Fault{i, bytes[i], false};
            return false;
        }
        for (int k = 1; k < rule.length; ++k) {
            if (i + k >= length) {
                *fault = Utf8Fault{i, bytes[i], true};
                return false;
            }
            const unsigned char low = k == 1 ? rule.secondLow : 0x80;
            const unsigned char high = k == 1 ? rule.secondHigh : 0xBF;
            if (bytes[i + k] < low || bytes[i + k] > high) {
                *fault = Utf8Fault{i + k, bytes[i + k], false};
                return false;
            }
        }
        i += rule.length;
    }
    return true;
}

std::string Utf8ErrorMessage(const Utf8Fault& fault) {
    char text[120];
    std::snprintf(
        text, sizeof text, "input is not valid UTF-8: byte 0x%02X at offset %zu %s", fault.value,
        fault.offset,
        fault.cutShort ? "starts a character that the input cuts short" : "is not allowed there");
    return text;
}

bool HasNonAsciiByte(const unsigned char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (bytes[i] > 0x7F) return true;
    return false;
}

}  // namespace variants
}  // namespace pcd
