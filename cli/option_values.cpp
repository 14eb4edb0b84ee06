/*
 * Turns the text of option values into numbers, colours, lengths, formats and times, and refuses
 * whatever does not match in full. The parsers return false for bad text and leave the wording of
 * a message to the caller. The larger ones are built on the smaller: pairs on ParseRanged, CMYK
 * colours and lengths on ParseDecimal, boxes on ParseLength, and timestamps on ParseCount, Digits
 * and DaysFromCivil. Results go out through pointers, to be used only after a true return, since a
 * pair may have its first half set when the second is refused.
 */
#include "option_values.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The first character is checked by hand because strtol would skip leading spaces and take a plus
// sign. low and high must lie within int, as the result is narrowed to it.
bool ParseRanged(const std::string& text, long low, long high, int* value) {
    const char* start = text.c_str();
    if (text.empty() || !(*start == '-' || IsDigit(*start))) return false;
    // strtol would stop at an embedded zero byte and accept the rest.
    if (text.find('\0') != std::string::npos) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(start, &end, 10);
    // A lone "-" fails here too: strtol converts nothing and leaves end at the start.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool ParsePair(const std::string& text, long low, long high, bool allowSingle, int* first,
               int* second) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        if (!allowSingle || !ParseRanged(text, low, high, first)) return false;
        *second = *first;
        return true;
    }
    // Splits at the first x, so "3x4x5" is refused: its second half, "4x5", does not end after the
    // number.
    return ParseRanged(text.substr(0, x), low, high, first) &&
           ParseRanged(text.substr(x + 1), low, high, second);
}

bool ParseColour(const std::string& text, Colour* colour) {
    std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (digits.size() != 6) return false;
    // Filled in full before *colour is touched, so a bad digit leaves the colour as it was.
    // "#ff8000" gives 255, 128 and 0.
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        int high = HexValue(digits[2 * i]), low = HexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        channel[i] = high * 16 + low;
    }
    colour->red = static_cast<unsigned char>(channel[0]);
    colour->green = static_cast<unsigned char>(channel[1]);
    colour->blue = static_cast<unsigned char>(channel[2]);
    return true;
}

bool ParseDecimal(const std::string& text, double low, double high, double* value) {
    // Plain decimals only: strtod would take "inf", "1e3", hex and spaces.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return false;
    // scale is 0 until the point is met. For "12.5" parsed goes 1, 12, and then gains 5 times 0.1.
    // "5." and ".5" are both accepted.
    double parsed = 0, scale = 0;
    for (char c : text) {
        if (c == '.') {
            scale = 1;
            continue;
        }
        if (scale > 0) {
            scale /= 10;
            parsed += (c - '0') * scale;
        } else {
            parsed = parsed * 10 + (c - '0');
        }
    }
    // A run of digits too long for a double becomes infinity and fails against a finite high.
    if (!(parsed >= low && parsed <= high)) return false;
    *value = parsed;
    return true;
}

bool ParseCmyk(const std::string& text, Colour* colour) {
    double values[4];
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth value takes all the remaining text, so a fifth one leaves a comma in it and
        // ParseDecimal refuses it. A missing comma ends the parse earlier.
        const std::size_t comma = i < 3 ? text.find(',', from) : text.size();
        if (comma == std::string::npos ||
            !ParseDecimal(text.substr(from, comma - from), 0, 100, &values[i]))
            return false;
        from = comma + 1;
    }
    colour->isCmyk = true;
    for (int i = 0; i < 4; ++i) colour->cmyk[i] = values[i];
    // What a screen shows of it, for the checks that compare colours.
    const auto channel = [&](double c) {
        // Ink and black each take away light, and 0.5 rounds to nearest. "0,50,100,20" gives red
        // 204, green 102 and blue 0.
        return static_cast<unsigned char>(255 * (1 - c / 100) * (1 - values[3] / 100) + 0.5);
    };
    colour->red = channel(values[0]);
    colour->green = channel(values[1]);
    colour->blue = channel(values[2]);
    return true;
}

namespace {

// Millimetres per unit; 0 for an unknown unit.
double UnitMm(const std::string& unit) {
    if (unit == "mm") return 1;
    if (unit == "mil") return 0.0254;
    if (unit == "in") return 25.4;
    return 0;
}

// Splits "12.5mm" into "12.5" and "mm".
void SplitUnit(const std::string& text, std::string* number, std::string* unit) {
    // With no unit, end is npos, so the whole text is the number and the unit is empty.
    const std::size_t end = text.find_first_not_of("0123456789.");
    *number = text.substr(0, end);
    *unit = end == std::string::npos ? "" : text.substr(end);
}

}  // namespace

bool ParseLength(const std::string& text, double lowMm, double highMm, const char* defaultUnit,
                 Length* length) {
    std::string number, unit;
    SplitUnit(text, &number, &unit);
    if (unit.empty()) unit = defaultUnit;
    const double perUnit = UnitMm(unit);
    double value = 0;
    // The bound of 1e9 applies to the bare number; the caller's limits are in millimetres and are
    // checked after conversion. "10mil" is tested as 0.254.
    if (perUnit == 0 || !ParseDecimal(number, 0, 1e9, &value)) return false;
    const double mm = value * perUnit;
    if (!(mm >= lowMm && mm <= highMm)) return false;
    length->number = number;
    length->unit = unit;
    length->mm = mm;
    return true;
}

bool ParseBox(const std::string& text, double lowMm, double highMm, double* width,
              double* height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::string widthNumber, widthUnit, heightNumber, unit;
    SplitUnit(text.substr(0, x), &widthNumber, &widthUnit);
    SplitUnit(text.substr(x + 1), &heightNumber, &unit);
    // A unit on the height serves both sides, so "2x1in" is 50.8 by 25.4 mm. A width with its own
    // unit needs the same one on the height: "50mmx30" is refused, while "50x30" falls back to mm.
    if (!widthUnit.empty() && widthUnit != unit) return false;
    Length w, h;
    if (!ParseLength(widthNumber + unit, lowMm, highMm, "mm", &w) ||
        !ParseLength(heightNumber + unit, lowMm, highMm, "mm", &h))
        return false;
    *width = w.mm;
    *height = h.mm;
    return true;
}

std::string Range(long low, long high) {
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

bool ParseFormatName(const std::string& name, OutputFormat* format) {
    static const struct { const char* name; OutputFormat format; } kNames[] = {
        {"png", OutputFormat::Png},         {"svg", OutputFormat::Svg},
        {"matrix", OutputFormat::Matrix},   {"codewords", OutputFormat::Codewords},
        {"bmp", OutputFormat::Bmp},         {"pdf", OutputFormat::Pdf},
        {"eps", OutputFormat::Eps},         {"zpl", OutputFormat::Zpl},
        {"escpos", OutputFormat::EscPos},
    };
    // strcasecmp stops at a zero byte, so "png" followed by one and more text would otherwise
    // match.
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
        {".pdf", OutputFormat::Pdf}, {".eps", OutputFormat::Eps},
        {".zpl", OutputFormat::Zpl},
    };
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "out.d/symbol" has no extension.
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

bool ParseCount(const std::string& text, long long high, long long* value) {
    // Eighteen digits always fit a long long, so stoll below cannot throw. Leading zeros count
    // towards the eighteen.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long long parsed = std::stoll(text);
    if (parsed > high) return false;
    *value = parsed;
    return true;
}

namespace {

// Days from 1970-01-01 to y-m-d of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: the 153 days of five months, spread by integer division, give the 31 and
    // 30 day pattern. 1 January is day 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves day 0 to 1970-01-01. That date has era 4, yoe
    // 369 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool Digits(const std::string& text, std::size_t at, std::size_t count, int* value) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

}  // namespace

bool ParseTimestamp(const std::string& text, long long* seconds) {
    // Digits alone are seconds since 1970, so "20240101" is a count and not a date.
    if (ParseCount(text, 999999999999999999LL, seconds)) return true;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test must come before text[4] and text[7] are read.
    if (!Digits(text, 0, 4, &year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, &month) ||
        text[7] != '-' || !Digits(text, 8, 2, &day))
        return false;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before it indexes kDays. February has 29 there, so the last test
    // refuses that day outside leap years.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || (month == 2 && day == 29 && !leap))
        return false;
    std::size_t at = 10;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        if (!Digits(text, at + 1, 2, &hour) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !Digits(text, at + 4, 2, &minute))
            return false;
        at += 6;
        if (at < text.size() && text[at] == ':') {
            if (!Digits(text, at + 1, 2, &second)) return false;
            at += 3;
            if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
                // A fraction of a second must have a digit but is then dropped.
                ++at;
                const std::size_t first = at;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
                if (at == first) return false;
            }
        }
        // Second 60 admits a leap second; the sum below turns 23:59:60 into midnight of the next
        // day.
        if (hour > 23 || minute > 59 || second > 60) return false;
    }
    long long offset = 0;
    if (at < text.size()) {
        if (text[at] == 'Z' && at + 1 == text.size()) {
            at = text.size();
        } else if (text[at] == '+' || text[at] == '-') {
            int oh = 0, om = 0;
            // Offsets may be +hh:mm, +hhmm or +hh. The two empty branches have already read the
            // minutes in their conditions. Testing rest first keeps text[at + 3] within the
            // string.
            const std::size_t rest = text.size() - at - 1;
            if (!Digits(text, at + 1, 2, &oh)) return false;
            if (rest == 5 && text[at + 3] == ':' && Digits(text, at + 4, 2, &om)) {
            } else if (rest == 4 && Digits(text, at + 3, 2, &om)) {
            } else if (rest != 2) {
                return false;
            }
            if (oh > 23 || om > 59) return false;
            offset = (text[at] == '+' ? 1 : -1) * (oh * 3600LL + om * 60LL);
            at = text.size();
        } else {
            return false;
        }
    }
    // Local time is ahead of UTC by the offset, so it is subtracted: 1970-01-01T02:00+02:00 is
    // 7200 - 7200 = 0. Without a zone the time counts as UTC.
    const long long value =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        hour * 3600LL + minute * 60LL + second - offset;
    // Tested after the offset, so 1970-01-01T00:00+01:00, at -3600, is refused.
    if (value < 0) return false;
    *seconds = value;
    return true;
}
