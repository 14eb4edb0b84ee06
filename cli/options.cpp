#include "options.h"

#include <sys/stat.h>

#include "escapes.h"
#include "option_values.h"

namespace {

// One option as the user wrote it: `spelled` is "--columns" or "-c".
struct Given {
    std::string spelled;
    std::string value;
};

bool Bad(const Given& given, const std::string& expected, std::string* error) {
    *error = given.spelled + " '" + given.value + "': expected " + expected;
    return false;
}

// Each option stores its value through one of these; false sets *error.
using Apply = bool (*)(const Given& given, Options* options, std::string* error);

bool ApplyInput(const Given& given, Options* options, std::string* error) {
    if (given.value.empty()) return Bad(given, "a file name, or '-' for standard input", error);
    options->haveInput = true;
    options->inputPath = given.value;
    return true;
}

bool ApplyOutput(const Given& given, Options* options, std::string* error) {
    if (given.value.empty()) return Bad(given, "a file name, or '-' for standard output", error);
    options->haveOutput = true;
    options->outputPath = given.value;
    return true;
}

bool ApplyFormat(const Given& given, Options* options, std::string* error) {
    if (ParseFormatName(given.value, &options->format)) return true;
    return Bad(given, "png, svg, matrix, codewords or bmp", error);
}

bool ApplyColumns(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 1, 30, &options->columns)) return true;
    return Bad(given, "a number " + Range(1, 30), error);
}

bool ApplyRows(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 3, 90, &options->rows)) return true;
    return Bad(given, "a number " + Range(3, 90), error);
}

bool ApplyLevel(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 0, 8, &options->level)) return true;
    return Bad(given, "a number " + Range(0, 8), error);
}

bool ApplyModule(const Given& given, Options* options, std::string* error) {
    if (!ParsePair(given.value, 1, kMaxModulePixels, false, &options->moduleWidth,
                   &options->moduleHeight))
        return Bad(given, "WxH, each " + Range(1, kMaxModulePixels) + " pixels", error);
    options->haveModule = true;
    return true;
}

bool ApplyQuiet(const Given& given, Options* options, std::string* error) {
    if (!ParseRanged(given.value, 0, kMaxQuietModules, &options->quiet))
        return Bad(given, "a number " + Range(0, kMaxQuietModules), error);
    options->haveQuiet = true;
    return true;
}

bool ApplyOptimal(const Given&, Options* options, std::string*) {
    options->optimal = true;
    return true;
}

bool ApplyVerify(const Given&, Options* options, std::string*) {
    options->verify = true;
    return true;
}

bool ApplyInvert(const Given&, Options* options, std::string*) {
    options->invert = true;
    return true;
}

bool ApplyForeground(const Given& given, Options* options, std::string* error) {
    if (!ParseColour(given.value, &options->foreground))
        return Bad(given, "a colour RRGGBB of six hex digits", error);
    options->haveForeground = true;
    return true;
}

bool ApplyBackground(const Given& given, Options* options, std::string* error) {
    if (!ParseColour(given.value, &options->background))
        return Bad(given, "a colour RRGGBB of six hex digits", error);
    options->haveBackground = true;
    return true;
}

bool ApplyRotate(const Given& given, Options* options, std::string* error) {
    int degrees = -1;
    if (!ParseRanged(given.value, 0, 270, &degrees) || degrees % 90 != 0)
        return Bad(given, "0, 90, 180 or 270 (degrees clockwise)", error);
    options->rotate = degrees;
    options->haveRotate = true;
    return true;
}

bool ApplyDpi(const Given& given, Options* options, std::string* error) {
    if (!ParsePair(given.value, kMinDpi, kMaxDpi, true, &options->xDpi, &options->yDpi))
        return Bad(given, "X or XxY, each " + Range(kMinDpi, kMaxDpi), error);
    options->haveDpi = true;
    return true;
}

bool ApplyCalibration(const Given& given, Options* options, std::string* error) {
    if (given.value.empty()) return Bad(given, "a file name", error);
    options->haveCalibration = true;
    options->calibrationPath = given.value;
    return true;
}

bool ApplyEscapes(const Given&, Options* options, std::string*) {
    options->escapes = true;
    return true;
}

bool ApplyBatch(const Given&, Options* options, std::string*) {
    options->batch = true;
    return true;
}

bool ApplyNames(const Given&, Options* options, std::string*) {
    options->names = true;
    return true;
}

bool ApplyJobs(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 1, kMaxJobs, &options->jobs)) return true;
    return Bad(given, "a number of threads " + Range(1, kMaxJobs), error);
}

bool ApplyTrace(const Given&, Options* options, std::string*) {
    options->trace = true;
    return true;
}

bool ApplySync(const Given&, Options* options, std::string*) {
    options->sync = true;
    return true;
}

bool ApplyCompact(const Given&, Options* options, std::string*) {
    options->compact = true;
    return true;
}

bool ApplyReaderInit(const Given&, Options* options, std::string*) {
    options->readerInit = true;
    return true;
}

bool ApplyEci(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 0, kMaxEci, &options->eci)) return true;
    return Bad(given, "an ECI number " + Range(0, kMaxEci), error);
}

bool ApplyUtf8(const Given&, Options* options, std::string*) {
    options->utf8 = true;
    return true;
}

bool ApplyMacro(const Given&, Options* options, std::string*) {
    options->macro = true;
    return true;
}

// Digits in groups of three, each group one codeword 000..899.
bool ApplyMacroId(const Given& given, Options* options, std::string* error) {
    const std::string& id = given.value;
    const std::string expected = "3 to " + std::to_string(kMaxMacroIdDigits) +
                                 " digits, a multiple of 3, each group of three 000 to 899";
    if (id.empty() || id.size() % 3 != 0 ||
        id.size() > static_cast<std::size_t>(kMaxMacroIdDigits) ||
        id.find_first_not_of("0123456789") != std::string::npos)
        return Bad(given, expected, error);
    for (std::size_t i = 0; i < id.size(); i += 3) {
        if (id.compare(i, 3, "899") > 0) {
            *error = given.spelled + " '" + id + "': triplet '" + id.substr(i, 3) +
                     "' is above 899; expected " + expected;
            return false;
        }
    }
    options->haveMacroId = true;
    options->macroId = id;
    return true;
}

bool ApplyMacroName(const Given& given, Options* options, std::string* error) {
    if (given.value.empty()) return Bad(given, "a file name of at least one character", error);
    options->haveMacroName = true;
    options->macroName = given.value;
    return true;
}

bool ApplyCharset(const Given& given, Options* options, std::string* error) {
    if (given.value.empty()) return Bad(given, "a character set's name, or auto", error);
    options->charset = given.value;  // the library knows the names
    return true;
}

bool ApplyMacroTime(const Given& given, Options* options, std::string* error) {
    if (ParseTimestamp(given.value, &options->macroTime)) return true;
    return Bad(given, "seconds since 1970 or an ISO 8601 date-time such as 2027-01-01T12:00:00Z", error);
}

bool ApplyMacroSender(const Given& given, Options* options, std::string* error) {
    if (given.value.empty()) return Bad(given, "a sender of at least one character", error);
    options->haveMacroSender = true;
    options->macroSender = given.value;
    return true;
}

bool ApplyMacroAddressee(const Given& given, Options* options, std::string* error) {
    if (given.value.empty()) return Bad(given, "an addressee of at least one character", error);
    options->haveMacroAddressee = true;
    options->macroAddressee = given.value;
    return true;
}

bool ApplyMacroFileSize(const Given& given, Options* options, std::string* error) {
    if (given.value == "auto") {
        options->macroFileSize = -2;
        return true;
    }
    if (ParseCount(given.value, 999999999999999999LL, &options->macroFileSize)) return true;
    return Bad(given, "a number of bytes up to 18 digits, or auto", error);
}

bool ApplyMacroChecksum(const Given& given, Options* options, std::string* error) {
    if (given.value == "auto") {
        options->macroChecksum = -2;
        return true;
    }
    if (ParseRanged(given.value, 0, 65535, &options->macroChecksum)) return true;
    return Bad(given, "a checksum " + Range(0, 65535) + ", or auto", error);
}

bool ApplyMacroIndex(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 0, 99998, &options->macroIndex)) return true;
    return Bad(given, "a segment index " + Range(0, 99998), error);
}

bool ApplyMacroCount(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 1, 99999, &options->macroCount)) return true;
    return Bad(given, "a segment count " + Range(1, 99999), error);
}

bool ApplyDecode(const Given&, Options* options, std::string*) {
    options->decode = true;
    return true;
}

bool ApplyJson(const Given&, Options* options, std::string*) {
    options->json = true;
    return true;
}

// Answered before the combination is checked, whatever else is given.
bool ApplyHelp(const Given&, Options* options, std::string*) {
    options->showHelp = true;
    return true;
}

bool ApplyVersion(const Given&, Options* options, std::string*) {
    options->showVersion = true;
    return true;
}

struct OptionRow {
    const char* longName;
    char shortName;  // 0: long form only
    bool takesValue;
    Apply apply;
};

// Adding an option: a field in Options, an Apply function, a row here, a
// line in UsageText and, when it combines with others, a rule in kRules.
constexpr OptionRow kOptions[] = {
    {"input", 'i', true, ApplyInput},
    {"output", 'o', true, ApplyOutput},
    {"format", 'f', true, ApplyFormat},
    {"esc", 0, false, ApplyEscapes},
    {"batch", 0, false, ApplyBatch},
    {"names", 0, false, ApplyNames},
    {"jobs", 'j', true, ApplyJobs},
    {"trace", 0, false, ApplyTrace},
    {"sync", 0, false, ApplySync},
    {"columns", 'c', true, ApplyColumns},
    {"rows", 'r', true, ApplyRows},
    {"level", 'l', true, ApplyLevel},
    {"optimal", 0, false, ApplyOptimal},
    {"verify", 0, false, ApplyVerify},
    {"module", 'm', true, ApplyModule},
    {"quiet", 'q', true, ApplyQuiet},
    {"invert", 0, false, ApplyInvert},
    {"fg", 0, true, ApplyForeground},
    {"bg", 0, true, ApplyBackground},
    {"rotate", 0, true, ApplyRotate},
    {"compact", 0, false, ApplyCompact},
    {"reader-init", 0, false, ApplyReaderInit},
    {"eci", 0, true, ApplyEci},
    {"utf8", 0, false, ApplyUtf8},
    {"macro", 0, false, ApplyMacro},
    {"macro-id", 0, true, ApplyMacroId},
    {"macro-name", 0, true, ApplyMacroName},
    {"macro-time", 0, true, ApplyMacroTime},
    {"macro-sender", 0, true, ApplyMacroSender},
    {"macro-addressee", 0, true, ApplyMacroAddressee},
    {"macro-file-size", 0, true, ApplyMacroFileSize},
    {"macro-checksum", 0, true, ApplyMacroChecksum},
    {"macro-index", 0, true, ApplyMacroIndex},
    {"macro-count", 0, true, ApplyMacroCount},
    {"charset", 0, true, ApplyCharset},
    {"decode", 0, false, ApplyDecode},
    {"json", 0, false, ApplyJson},
    {"dpi", 0, true, ApplyDpi},
    {"calibration", 0, true, ApplyCalibration},
    {"help", 'h', false, ApplyHelp},
    {"version", 0, false, ApplyVersion},
};

const OptionRow* FindLong(const std::string& name) {
    for (const OptionRow& row : kOptions)
        if (name == row.longName) return &row;
    return nullptr;
}

const OptionRow* FindShort(char name) {
    for (const OptionRow& row : kOptions)
        if (row.shortName != 0 && row.shortName == name) return &row;
    return nullptr;
}

bool IsDrawn(OutputFormat format) {
    return format == OutputFormat::Png || format == OutputFormat::Svg;
}

bool IsImage(OutputFormat format) { return IsDrawn(format) || format == OutputFormat::Bmp; }

bool ToStdout(const Options& options) {
    return !options.haveOutput || options.outputPath == "-";
}

bool NotFor(const char* option, const char* applies, const Options& options, std::string* error) {
    *error = std::string(option) + " applies to " + applies + ", not to " +
             FormatName(options.format);
    return false;
}

// The combination rules, checked in order once every option is read; each
// is false with *error set when the options do not go together.
using Rule = bool (*)(Options* options, std::string* error);

bool RuleInput(Options* options, std::string* error) {
    if (options->batch) {
        if (options->haveText) {
            *error = "--batch reads the lines of --input or standard input, not TEXT '" +
                     options->text + "'";
            return false;
        }
        if (!options->haveInput) {
            options->haveInput = true;
            options->inputPath = "-";
        }
        return true;
    }
    if (!options->haveText && !options->haveInput) {
        *error = "no input: give TEXT or --input FILE";
        return false;
    }
    if (options->haveText && options->haveInput) {
        *error = "--input '" + options->inputPath + "' and a TEXT argument both given; give one";
        return false;
    }
    if (options->escapes && options->haveInput) {
        *error = "--esc applies to TEXT and --batch lines, not to --input '" +
                 options->inputPath + "'";
        return false;
    }
    if (options->jobs != 0) {
        *error = "--jobs applies to --batch only";
        return false;
    }
    return true;
}

bool RuleFormat(Options* options, std::string* error) {
    if (options->format != OutputFormat::Unset) return true;
    if (ToStdout(*options)) {
        *error = "no output format: give --format, or --output with a .png, .svg, .txt or .bmp name";
        return false;
    }
    if (!FormatFromExtension(options->outputPath, &options->format)) {
        struct stat info;
        const std::string& path = options->outputPath;
        if (path.back() == '/' || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
            *error = "--output '" + path + "' is a directory; give a file name";
        else
            *error = "--output '" + path +
                     "': no known extension (.png, .svg, .txt, .bmp); give --format";
        return false;
    }
    return true;
}

// An image extension that names another format than --format is a warning:
// the file would be misread by its name.
bool RuleExtension(Options* options, std::string*) {
    OutputFormat named;
    if (ToStdout(*options) || !FormatFromExtension(options->outputPath, &named) ||
        !IsImage(named) || named == options->format)
        return true;
    options->warnings.push_back("--output '" + options->outputPath + "' has the extension of " +
                                FormatName(named) + ", but --format " +
                                FormatName(options->format) + " is written into it");
    return true;
}

bool RuleBatchOutput(Options* options, std::string* error) {
    if (options->names && !options->batch) {
        *error = "--names applies to --batch only";
        return false;
    }
    if (!options->batch) return true;
    if (options->names && (ToStdout(*options) ||
                           options->outputPath.find('~') == std::string::npos)) {
        *error = "--batch --names writes one file per line: it needs --output with a '~' "
                 "where the NAME goes";
        return false;
    }
    if (!ToStdout(*options) && options->outputPath.find('~') == std::string::npos) {
        *error = "--batch writes one file per line: --output '" + options->outputPath +
                 "' needs a '~' where the line number goes";
        return false;
    }
    if (ToStdout(*options) && IsImage(options->format)) {
        *error = std::string("--batch with --format ") + FormatName(options->format) +
                 " needs --output with a '~' (one image per line)";
        return false;
    }
    return true;
}

bool RuleDrawing(Options* options, std::string* error) {
    bool drawn = IsDrawn(options->format);
    if (options->haveModule && !drawn) return NotFor("--module", "png and svg", *options, error);
    if (options->haveQuiet && !drawn) return NotFor("--quiet", "png and svg", *options, error);
    if (options->haveForeground && !drawn) return NotFor("--fg", "png and svg", *options, error);
    if (options->haveBackground && !drawn) return NotFor("--bg", "png and svg", *options, error);
    if (options->haveRotate && !drawn) return NotFor("--rotate", "png and svg", *options, error);
    if (options->invert && !(drawn || options->format == OutputFormat::Matrix))
        return NotFor("--invert", "png, svg and matrix", *options, error);
    if (options->foreground == options->background) {
        *error = "--fg and --bg are the same colour; the bars would not show";
        return false;
    }
    return true;
}

bool RuleCalibration(Options* options, std::string* error) {
    if (options->haveDpi && !IsImage(options->format))
        return NotFor("--dpi", "png, svg and bmp", *options, error);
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

bool RuleBmpLevel(Options* options, std::string* error) {
    if (options->format == OutputFormat::Bmp && options->level == 0) {
        *error = "--level 0 is not available with bmp (the bitmap's level is 1 to 8, or automatic)";
        return false;
    }
    return true;
}

bool RuleVariants(Options* options, std::string* error) {
    if (options->macro && options->batch) {
        *error = "--macro and --batch cannot go together: --macro spreads one input over "
                 "several symbols, --batch makes one symbol per line";
        return false;
    }
    if (!options->macro && (options->haveMacroId || options->haveMacroName)) {
        *error = std::string(options->haveMacroId ? "--macro-id '" + options->macroId
                                                  : "--macro-name '" + options->macroName) +
                 "' needs --macro";
        return false;
    }
    const char* macroOnly = options->macroTime >= 0         ? "--macro-time"
                            : options->haveMacroSender      ? "--macro-sender"
                            : options->haveMacroAddressee   ? "--macro-addressee"
                            : options->macroFileSize != -1  ? "--macro-file-size"
                            : options->macroChecksum != -1  ? "--macro-checksum"
                            : options->macroIndex >= 0      ? "--macro-index"
                            : options->macroCount >= 0      ? "--macro-count"
                                                            : nullptr;
    if (!options->macro && macroOnly != nullptr) {
        *error = std::string(macroOnly) + " needs --macro";
        return false;
    }
    if ((options->macroIndex >= 0) != (options->macroCount >= 0) ||
        (options->macroIndex >= 0 && !options->haveMacroId)) {
        *error = "--macro-index I, --macro-count N and --macro-id ID go together (one symbol of a "
                 "sequence split by hand)";
        return false;
    }
    if (options->macroIndex >= 0 && (options->macroFileSize == -2 || options->macroChecksum == -2)) {
        *error = std::string(options->macroFileSize == -2 ? "--macro-file-size" : "--macro-checksum") +
                 " auto cannot go with --macro-index: one piece cannot know the whole; give the number";
        return false;
    }
    if (!options->charset.empty() && options->utf8) {
        *error = "--charset cannot go with --utf8: --charset reads UTF-8 and writes its own ECI";
        return false;
    }
    if (options->utf8 && options->eci >= 0 && options->eci != 26) {
        *error = "--eci " + std::to_string(options->eci) +
                 " cannot go with --utf8, which is ECI 26 (UTF-8)";
        return false;
    }
    return true;
}

// --decode takes only where the matrix comes from and where the bytes go.
bool TakenByDecode(const OptionRow& row) {
    const std::string name = row.longName;
    return name == "input" || name == "output" || name == "json" || name == "decode" ||
           name == "sync" || name == "help" || name == "version";
}

bool RuleDecode(Options* options, std::string* error) {
    if (!options->decode) {
        if (!options->json) return true;
        *error = "--json applies to --decode only";
        return false;
    }
    if (options->haveText) {
        *error = "--decode reads a matrix file: give --input FILE (or '-'), not TEXT '" +
                 options->text + "'";
        return false;
    }
    if (!options->encodingOption.empty()) {
        *error = options->encodingOption + " applies to encoding, not to --decode";
        return false;
    }
    if (!options->haveInput) {
        *error = "--decode needs --input FILE (or '-' for standard input)";
        return false;
    }
    return true;
}

constexpr Rule kRules[] = {
    RuleInput, RuleFormat, RuleExtension, RuleBatchOutput, RuleDrawing, RuleCalibration, RuleBmpLevel,
    RuleVariants,
};

// Reads one option and its value from argv; advances *i past a separate value.
bool ReadLong(int argc, const char* const* argv, int* i, const OptionRow** found, Given* given,
              std::string* error) {
    std::string arg = argv[*i];
    std::size_t equals = arg.find('=');
    given->spelled = arg.substr(0, equals);
    const OptionRow* row = FindLong(given->spelled.substr(2));
    if (row == nullptr) {
        *error = "unknown option '" + given->spelled + "'";
        return false;
    }
    if (equals != std::string::npos) {
        if (!row->takesValue) {
            *error = given->spelled + " takes no value";
            return false;
        }
        given->value = arg.substr(equals + 1);
    } else if (row->takesValue) {
        if (*i + 1 >= argc) {
            *error = given->spelled + " needs a value";
            return false;
        }
        given->value = argv[++*i];
    }
    *found = row;
    return true;
}

}  // namespace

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

namespace {

ParseResult ParseArguments(int argc, const char* const* argv, Options* options,
                           std::string* error) {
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
            const OptionRow* row = nullptr;
            Given given;
            if (!ReadLong(argc, argv, &i, &row, &given, error) || !row->apply(given, options, error))
                return ParseResult::UsageError;
            if (!TakenByDecode(*row) && options->encodingOption.empty())
                options->encodingOption = given.spelled;
            continue;
        }
        // Short options; flags may be bundled, a value may follow directly.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            Given given;
            given.spelled = std::string("-") + arg[k];
            const OptionRow* row = FindShort(arg[k]);
            if (row == nullptr) {
                // The whole word, and a hint when it could be a TEXT typed
                // without "--" in front.
                *error = "unknown option '" + given.spelled + "'";
                if (arg.size() > 2) *error += " in '" + arg + "'";
                if (!options->haveText) *error += " (put -- before a TEXT that starts with -)";
                return ParseResult::UsageError;
            }
            if (row->takesValue) {
                if (k + 1 < arg.size()) {
                    given.value = arg.substr(k + 1);
                } else if (i + 1 < argc) {
                    given.value = argv[++i];
                } else {
                    *error = given.spelled + " needs a value";
                    return ParseResult::UsageError;
                }
                k = arg.size();
            }
            if (!row->apply(given, options, error)) return ParseResult::UsageError;
            if (!TakenByDecode(*row) && options->encodingOption.empty())
                options->encodingOption = given.spelled;
        }
    }
    if (options->showHelp) return ParseResult::Help;
    if (options->showVersion) return ParseResult::Version;
    if (!RuleDecode(options, error)) return ParseResult::UsageError;
    if (options->decode) return ParseResult::Run;
    for (Rule rule : kRules)
        if (!rule(options, error)) return ParseResult::UsageError;
    return ParseResult::Run;
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv, Options* options,
                         std::string* error) {
    const ParseResult result = ParseArguments(argc, argv, options, error);
    // The messages quote arguments, which may hold any byte.
    if (result == ParseResult::UsageError) *error = ShowControlBytes(*error);
    for (std::string& warning : options->warnings) warning = ShowControlBytes(warning);
    return result;
}
