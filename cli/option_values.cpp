/*
 * Turns the text of one option value into a number, a pair, a colour or an output format, and
 * reports failure only by returning false, so that the caller words the error. ParsePair applies
 * ParseRanged to each half, and both name lookups walk a small table without regard to case.
 */
#include "option_values.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no hex digit; 'b' gives 98 - 97 + 10 = 11.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseRanged(const std::string& text, long low, long high, int* value) {
    const char* start = text.c_str();
    // strtol itself would skip leading spaces and accept '+', so the first character is checked
    // here.
    if (text.empty() || !(*start == '-' || IsDigit(*start))) return false;
    // strtol would stop at an embedded zero byte and accept the rest.
    if (text.find('\0') != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(start, &end, 10);
    // errno catches a number too large for long; a lone "-" converts nothing, so end still points
    // at the '-'.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool ParsePair(const std::string& text, long low, long high, bool allowSingle, int* first,
               int* second) {
    // The first x splits, so "2x3x4" leaves "3x4" as the second part and fails.
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        if (!allowSingle || !ParseRanged(text, low, high, first)) return false;
        *second = *first;
        return true;
    }
    return ParseRanged(text.substr(0, x), low, high, first) &&
           ParseRanged(text.substr(x + 1), low, high, second);
}

bool ParseColour(const std::string& text, Colour* colour) {
    std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (digits.size() != 6) return false;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        int high = HexValue(digits[2 * i]), low = HexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // "1A" gives 1 * 16 + 10 = 26.
        channel[i] = high * 16 + low;
    }
    colour->red = static_cast<unsigned char>(channel[0]);
    colour->green = static_cast<unsigned char>(channel[1]);
    colour->blue = static_cast<unsigned char>(channel[2]);
    return true;
}

std::string Range(long low, long high) {
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

bool ParseFormatName(const std::string& name, OutputFormat* format) {
    static const struct { const char* name; OutputFormat format; } kNames[] = {
        {"png", OutputFormat::Png},         {"svg", OutputFormat::Svg},
        {"matrix", OutputFormat::Matrix},   {"codewords", OutputFormat::Codewords},
        {"bmp", OutputFormat::Bmp},
    };
    // strcasecmp stops at a zero byte and would match only the part before it.
    if (name.find('\0') != std::string::npos) return false;
    for (const auto& entry : kNames) {
        if (strcasecmp(name.c_str(), entry.name) == 0) {
            *format = entry.format;
            return true;
        }
    }
    return false;
}

bool FormatFromExtension(const std::string& path, OutputFormat* format) {
    static const struct { const char* extension; OutputFormat format; } kExtensions[] = {
        {".png", OutputFormat::Png}, {".svg", OutputFormat::Svg},
        {".txt", OutputFormat::Matrix}, {".bmp", OutputFormat::Bmp},
    };
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "out.d/image" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot);
    for (const auto& entry : kExtensions) {
        if (strcasecmp(extension.c_str(), entry.extension) == 0) {
            *format = entry.format;
            return true;
        }
    }
    return false;
}
