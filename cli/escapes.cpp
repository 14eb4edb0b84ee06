/*
 * Expands backslash sequences into bytes in a single pass from left to right. DecodeEscapes copies
 * ordinary characters, tries Simple for the one-letter sequences and then Number for those with
 * digits; a sequence that fits neither is quoted in the error through Shown. ShowControlBytes is
 * separate and hands its text to the routine shared with the library's messages.
 */
#include "escapes.h"

#include "shown/shown_bytes.h"

namespace {

// The base is applied last, so '9' in base 8 and 'f' in base 10 both give -1, like a character
// that is no digit at all.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// The value of exactly `count` digits of `base` at text[at], at most `max`;
// -1 when they are not there or too large.
int Number(const std::string& text, std::size_t at, int count, int base, int max) {
    // Checked once for all the digits, so the loop can index without a test of its own.
    if (at + static_cast<std::size_t>(count) > text.size()) return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        int digit = DigitValue(text[at + static_cast<std::size_t>(i)], base);
        if (digit < 0) return -1;
        value = value * base + digit;
    }
    // The limit applies to the finished number: \o377 is 255 and passes, \o400 is 256 and gives
    // -1. With at most three digits the value cannot overflow.
    return value <= max ? value : -1;
}

// The "no match" value cannot be 0, because \0 yields that byte.
char Simple(char name) {
    switch (name) {
        case '\\': return '\\';
        case '0': return '\0';
        case 'a': return '\a';
        case 'b': return '\b';
        case 't': return '\t';
        case 'n': return '\n';
        case 'v': return '\v';
        case 'f': return '\f';
        case 'r': return '\r';
        case 'e': return '\x1b';
        case 'G': return '\x1d';
        case 'R': return '\x1e';
        default: return 1;  // not a simple escape (0x01 has none)
    }
}

// substr stops at the end of the text, so a sequence cut short is shown as far as it goes.
std::string Shown(const std::string& text, std::size_t at, std::size_t length) {
    std::string shown;
    for (char c : text.substr(at, length)) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes of 0x80 and
        // above.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown.push_back(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown.push_back(kHex[byte >> 4]);
            shown.push_back(kHex[byte & 15]);
        }
    }
    return shown;
}

}  // namespace

bool DecodeEscapes(const std::string& text, std::string* bytes, std::string* error) {
    // The output is cleared first, so bytes must not point to text itself. After a failure it
    // holds what was decoded up to the bad sequence.
    bytes->clear();
    bytes->reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes->push_back(text[i]);
            continue;
        }
        std::size_t at = i;
        auto bad = [&](std::size_t length, const char* expected) {
            *error = "--esc: bad escape '" + Shown(text, at, length) + "' at position " +
                     std::to_string(at + 1) + expected;
            return false;
        };
        // Must come before text[i + 1] is used as the name of the sequence.
        if (i + 1 >= text.size()) return bad(1, ": a backslash ends the text (write \\\\)");
        char name = text[i + 1];
        char simple = Simple(name);
        if (simple != 1) {
            bytes->push_back(simple);
            i += 1;
            continue;
        }
        int count = 0, base = 0, max = 255;
        const char* expected = "";
        if (name == 'x') {
            count = 2, base = 16, expected = ": \\x takes exactly 2 hex digits";
        } else if (name == 'd') {
            count = 3, base = 10, expected = ": \\d takes exactly 3 decimal digits, up to 255";
        } else if (name == 'o') {
            count = 3, base = 8, expected = ": \\o takes exactly 3 octal digits, up to 377";
        } else {
            return bad(2, " (known: \\\\ \\0 \\a \\b \\t \\n \\v \\f \\r \\e \\G \\R \\xHH \\dNNN \\oNNN)");
        }
        int value = Number(text, i + 2, count, base, max);
        if (value < 0) return bad(2 + static_cast<std::size_t>(count), expected);
        bytes->push_back(static_cast<char>(value));
        // Skips the letter and the digits, and the loop's own step passes the backslash: for \x41
        // that is 3 + 1 = 4 characters.
        i += 1 + static_cast<std::size_t>(count);
    }
    return true;
}

std::string ShowControlBytes(const std::string& text) { return pcdtext::ShowBytes(text); }
