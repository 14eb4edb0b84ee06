#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

enum class Opt { Input, Output, Format, Columns, Rows, Level, Module, Quiet, Invert, Dpi,
                 Calibration, Help };

struct KnownOption {
    const char* longName;
    char shortName;  // 0: long form only
    bool takesValue;
    Opt id;
};

constexpr KnownOption kOptions[] = {
    {"input", 'i', true, Opt::Input},        {"output", 'o', true, Opt::Output},
    {"format", 'f', true, Opt::Format},      {"columns", 'c', true, Opt::Columns},
    {"rows", 'r', true, Opt::Rows},          {"level", 'l', true, Opt::Level},
    {"module", 'm', true, Opt::Module},      {"quiet", 'q', true, Opt::Quiet},
    {"invert", 0, false, Opt::Invert},       {"dpi", 0, true, Opt::Dpi},
    {"calibration", 0, true, Opt::Calibration}, {"help", 'h', false, Opt::Help},
};

const KnownOption* FindLong(const std::string& name) {
    for (const KnownOption& known : kOptions)
        if (name == known.longName) return &known;
    return nullptr;
}

const KnownOption* FindShort(char name) {
    for (const KnownOption& known : kOptions)
        if (known.shortName != 0 && known.shortName == name) return &known;
    return nullptr;
}

// Whole-string decimal integer; no sign other than '-', no spaces.
bool ParseInt(const char* text, long* value) {
    if (*text == '\0' || !(*text == '-' || (*text >= '0' && *text <= '9'))) return false;
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

bool ParseRanged(const std::string& text, long low, long high, int* value) {
    long parsed = 0;
    if (!ParseInt(text.c_str(), &parsed) || parsed < low || parsed > high) return false;
    *value = static_cast<int>(parsed);
    return true;
}

// "AxB" with both parts in low..high; with allowSingle, "A" alone means "AxA".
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

std::string Range(long low, long high) {
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

bool ParseFormatName(const std::string& name, OutputFormat* format) {
    static const struct { const char* name; OutputFormat format; } kNames[] = {
        {"png", OutputFormat::Png},         {"svg", OutputFormat::Svg},
        {"matrix", OutputFormat::Matrix},   {"codewords", OutputFormat::Codewords},
        {"bmp", OutputFormat::Bmp},
    };
    for (const auto& entry : kNames) {
        if (name == entry.name) {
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

const char* FormatName(OutputFormat format) {
    switch (format) {
        case OutputFormat::Png: return "png";
        case OutputFormat::Svg: return "svg";
        case OutputFormat::Matrix: return "matrix";
        case OutputFormat::Codewords: return "codewords";
        case OutputFormat::Bmp: return "bmp";
        case OutputFormat::Unset: break;
    }
    return "?";
}

// Stores one option's value; `spelled` is the option as the user wrote it.
bool ApplyOption(const KnownOption& known, const std::string& spelled, const std::string& value,
                 Options* options, bool* help, std::string* error) {
    auto bad = [&](const std::string& expected) {
        *error = spelled + " '" + value + "': expected " + expected;
        return false;
    };
    switch (known.id) {
        case Opt::Input:
            options->haveInput = true;
            options->inputPath = value;
            return true;
        case Opt::Output:
            if (value.empty()) return bad("a file name");
            options->haveOutput = true;
            options->outputPath = value;
            return true;
        case Opt::Format:
            if (!ParseFormatName(value, &options->format))
                return bad("png, svg, matrix, codewords or bmp");
            return true;
        case Opt::Columns:
            if (!ParseRanged(value, 1, 30, &options->columns)) return bad("a number " + Range(1, 30));
            return true;
        case Opt::Rows:
            if (!ParseRanged(value, 3, 90, &options->rows)) return bad("a number " + Range(3, 90));
            return true;
        case Opt::Level:
            if (!ParseRanged(value, 0, 8, &options->level)) return bad("a number " + Range(0, 8));
            return true;
        case Opt::Module:
            if (!ParsePair(value, 1, kMaxModulePixels, false, &options->moduleWidth,
                           &options->moduleHeight))
                return bad("WxH, each " + Range(1, kMaxModulePixels) + " pixels");
            options->haveModule = true;
            return true;
        case Opt::Quiet:
            if (!ParseRanged(value, 0, kMaxQuietModules, &options->quiet))
                return bad("a number " + Range(0, kMaxQuietModules));
            options->haveQuiet = true;
            return true;
        case Opt::Dpi:
            if (!ParsePair(value, kMinDpi, kMaxDpi, true, &options->xDpi, &options->yDpi))
                return bad("X or XxY, each " + Range(kMinDpi, kMaxDpi));
            options->haveDpi = true;
            return true;
        case Opt::Calibration:
            options->haveCalibration = true;
            options->calibrationPath = value;
            return true;
        case Opt::Invert:
            options->invert = true;
            return true;
        case Opt::Help:
            *help = true;
            return true;
    }
    return false;
}

bool IsImage(OutputFormat format) {
    return format == OutputFormat::Png || format == OutputFormat::Svg ||
           format == OutputFormat::Bmp;
}

// Checks that the options make sense together and settles the format.
bool CheckCombination(Options* options, std::string* error) {
    if (!options->haveText && !options->haveInput) {
        *error = "no input: give TEXT or --input FILE";
        return false;
    }
    if (options->haveText && options->haveInput) {
        *error = "--input '" + options->inputPath + "' and a TEXT argument both given; give one";
        return false;
    }
    bool toStdout = !options->haveOutput || options->outputPath == "-";
    if (options->format == OutputFormat::Unset) {
        if (toStdout) {
            *error = "no output format: give --format, or --output with a .png, .svg, .txt or .bmp name";
            return false;
        }
        if (!FormatFromExtension(options->outputPath, &options->format)) {
            *error = "--output '" + options->outputPath +
                     "': no known extension (.png, .svg, .txt, .bmp); give --format";
            return false;
        }
    }
    const char* name = FormatName(options->format);
    if (IsImage(options->format) && toStdout) {
        // Standard output carries the segment trace, so an image never goes there.
        *error = std::string("--format ") + name + " needs --output FILE";
        return false;
    }
    bool drawn = options->format == OutputFormat::Png || options->format == OutputFormat::Svg;
    if (options->haveModule && !drawn) {
        *error = std::string("--module applies to png and svg, not to ") + name;
        return false;
    }
    if (options->haveQuiet && !drawn) {
        *error = std::string("--quiet applies to png and svg, not to ") + name;
        return false;
    }
    if (options->invert && !(drawn || options->format == OutputFormat::Matrix)) {
        *error = std::string("--invert applies to png, svg and matrix, not to ") + name;
        return false;
    }
    if (options->haveDpi && !IsImage(options->format)) {
        *error = std::string("--dpi applies to png, svg and bmp, not to ") + name;
        return false;
    }
    if (options->haveDpi && options->haveModule) {
        *error = "--module and --dpi both set the module size; give one";
        return false;
    }
    if (options->haveCalibration && !options->haveDpi) {
        *error = "--calibration '" + options->calibrationPath + "' needs --dpi";
        return false;
    }
    return true;
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    bool help = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (options->haveText) {
                *error = "unexpected argument '" + arg + "': TEXT was already given";
                return ParseResult::UsageError;
            }
            options->haveText = true;
            options->text = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            std::size_t equals = arg.find('=');
            std::string spelled = arg.substr(0, equals);
            const KnownOption* known = FindLong(spelled.substr(2));
            if (known == nullptr) {
                *error = "unknown option '" + spelled + "'";
                return ParseResult::UsageError;
            }
            std::string value;
            if (equals != std::string::npos) {
                if (!known->takesValue) {
                    *error = spelled + " takes no value";
                    return ParseResult::UsageError;
                }
                value = arg.substr(equals + 1);
            } else if (known->takesValue) {
                if (i + 1 >= argc) {
                    *error = spelled + " needs a value";
                    return ParseResult::UsageError;
                }
                value = argv[++i];
            }
            if (!ApplyOption(*known, spelled, value, options, &help, error))
                return ParseResult::UsageError;
            continue;
        }
        // Short options; flags may be bundled, a value may follow directly.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            std::string spelled = std::string("-") + arg[k];
            const KnownOption* known = FindShort(arg[k]);
            if (known == nullptr) {
                *error = "unknown option '" + spelled + "'";
                return ParseResult::UsageError;
            }
            std::string value;
            if (known->takesValue) {
                if (k + 1 < arg.size()) {
                    value = arg.substr(k + 1);
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    *error = spelled + " needs a value";
                    return ParseResult::UsageError;
                }
                k = arg.size();
            }
            if (!ApplyOption(*known, spelled, value, options, &help, error))
                return ParseResult::UsageError;
        }
    }
    if (help) return ParseResult::Help;
    return CheckCombination(options, error) ? ParseResult::Run : ParseResult::UsageError;
}
