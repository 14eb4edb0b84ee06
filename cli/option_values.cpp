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

bool ParseRanged(const std::string& text, long low, long high, int* value) {
    const char* start = text.c_str();
    if (text.empty() || !(*start == '-' || IsDigit(*start))) return false;
    // strtol would stop at an embedded zero byte and accept the rest.
    if (text.find('\0') != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(start, &end, 10);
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
    if (!(parsed >= low && parsed <= high)) return false;
    *value = parsed;
    return true;
}

bool ParseCmyk(const std::string& text, Colour* colour) {
    double values[4];
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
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
