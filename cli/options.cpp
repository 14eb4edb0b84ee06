/*
 * Turns a command line into a filled Options, or into a usage error with its message.
 * ParseArguments matches each word with a row of kOptions and calls that row's Apply function,
 * which parses the value and stores it without looking at the other options. Once the words are
 * read, --help and --version are answered, RuleDecode settles --decode, and otherwise the
 * functions in kRules run in order. Those rules refuse options that do not go together, but some
 * also fill in values, such as the format, the dpi or the row height, that later rules read, so
 * their order matters. ParseOptions wraps the whole and makes control bytes in the messages
 * visible.
 */
#include "options.h"

#include <sys/stat.h>

#include <pellicorde/pcd.h>

#include <cmath>
#include <cstdio>

#include "escapes.h"
#include "option_values.h"

// Converts the row height from module widths to printer dots by way of millimetres, because the
// two resolutions may differ. With rowHeight 3 and a module of 2 dots at 300 dpi across and 600
// dpi down, 3 * 2 * 25.4 / 300 is 0.508 mm, which is 12 dots down. xDpi divides here, so a
// resolution must be set before the call.
int RowDots(const Options& options, int xDots) {
    const int dots = pcd_dots_for_mm(options.rowHeight * xDots * 25.4 / options.xDpi, options.yDpi);
    // A negative count has to be caught before the clamp below, which would turn it into a row of
    // one dot.
    if (dots < 0) return PCD_MAX_IMAGE_SIDE + 1;  // refused as too large when drawn
    return dots < 1 ? 1 : dots;
}

namespace {

// One option as the user wrote it: `spelled` is "--columns" or "-c".
struct Given {
    // For a long option this is the part before '='; for a short one it is '-' and the letter,
    // even when it was typed inside a bundle.
    std::string spelled;
    // Stays empty for flags. An option that takes a value can also get an empty one, as in
    // "--input=", so the Apply functions for free text test for it.
    std::string value;
};

// Returns false in every case, so that a caller can set the message and fail in one return
// statement. The value is quoted as typed; ParseOptions makes its control bytes visible later.
bool Bad(const Given& given, const std::string& expected, std::string* error) {
    *error = given.spelled + " '" + given.value + "': expected " + expected;
    return false;
}

// Each option stores its value through one of these; false sets *error.
using Apply = bool (*)(const Given& given, Options* options, std::string* error);

// A repeated --input overwrites the earlier one. "-" is stored as it stands, not resolved here.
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

// A format set here takes precedence over the file extension, since RuleFormat only looks at the
// extension while the format is still Unset.
bool ApplyFormat(const Given& given, Options* options, std::string* error) {
    if (ParseFormatName(given.value, &options->format)) return true;
    return Bad(given, "png, svg, matrix, codewords, bmp, pdf, eps, zpl or escpos", error);
}

// No flag records that the option was given; the rules read columns == 0 as not given, and rows
// likewise.
bool ApplyColumns(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, PCD_MIN_COLUMNS, PCD_MAX_COLUMNS, &options->columns)) return true;
    return Bad(given, "a number " + Range(PCD_MIN_COLUMNS, PCD_MAX_COLUMNS), error);
}

bool ApplyRows(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, PCD_MIN_ROWS, PCD_MAX_ROWS, &options->rows)) return true;
    return Bad(given, "a number " + Range(PCD_MIN_ROWS, PCD_MAX_ROWS), error);
}

// Level 0 is a real choice, so the rules take a level of 0 or more as given and a negative one as
// automatic.
bool ApplyLevel(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 0, PCD_MAX_LEVEL, &options->level)) return true;
    return Bad(given, "a number " + Range(0, PCD_MAX_LEVEL), error);
}

// The pair needs both parts: "2x6" is accepted, "2" alone is not. haveModule is set only after a
// successful parse, and the rules use it to tell a typed size from the default one.
bool ApplyModule(const Given& given, Options* options, std::string* error) {
    if (!ParsePair(given.value, 1, kMaxModulePixels, false, &options->moduleWidth,
                   &options->moduleHeight))
        return Bad(given, "WxH, each " + Range(1, kMaxModulePixels) + " pixels", error);
    options->haveModule = true;
    return true;
}

// A quiet zone of 0 is valid, so only haveQuiet can tell the rules that the user chose it.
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

constexpr const char* kColourForms =
    "a colour RRGGBB of six hex digits, or C,M,Y,K percentages (pdf and eps)";

// The hex form is tried first and the percentages second; a comma can occur only in the second, so
// no text fits both. CMYK is accepted here for any format, because --format may come later on the
// line; RuleDrawing refuses it where it does not apply.
bool ApplyForeground(const Given& given, Options* options, std::string* error) {
    if (!ParseColour(given.value, &options->foreground) &&
        !ParseCmyk(given.value, &options->foreground))
        return Bad(given, kColourForms, error);
    options->haveForeground = true;
    return true;
}

bool ApplyBackground(const Given& given, Options* options, std::string* error) {
    if (!ParseColour(given.value, &options->background) &&
        !ParseCmyk(given.value, &options->background))
        return Bad(given, kColourForms, error);
    options->haveBackground = true;
    return true;
}

// The range check alone would let 45 through; 45 % 90 is 45, so it is refused, while 270 % 90 is
// 0. The number goes into a local first, so options->rotate changes only when the angle is valid.
bool ApplyRotate(const Given& given, Options* options, std::string* error) {
    int degrees = -1;
    if (!ParseRanged(given.value, 0, 270, &degrees) || degrees % 90 != 0)
        return Bad(given, "0, 90, 180 or 270 (degrees clockwise)", error);
    options->rotate = degrees;
    options->haveRotate = true;
    return true;
}

// One number sets both axes: "203" means 203 dots per inch across and down, "203x300" sets them
// apart.
bool ApplyDpi(const Given& given, Options* options, std::string* error) {
    if (!ParsePair(given.value, kMinDpi, kMaxDpi, true, &options->xDpi, &options->yDpi))
        return Bad(given, "X or XxY, each " + Range(kMinDpi, kMaxDpi), error);
    options->haveDpi = true;
    return true;
}

// The error text in ApplyXdim spells this limit out as "100 mm", so the two have to change
// together.
constexpr double kMaxXdimMm = 100;

// The empty default unit makes a bare "0.25" an error, and the tiny lower bound keeps zero out.
// Whether the length reaches one dot cannot be judged yet, as --dpi may still follow; SnapXdim
// does that.
bool ApplyXdim(const Given& given, Options* options, std::string* error) {
    if (!ParseLength(given.value, 1e-6, kMaxXdimMm, "", &options->xdim))
        return Bad(given, "a length with its unit, mm, mil or in (0.25mm, 10mil, 0.01in), up to 100 mm", error);
    options->haveXdim = true;
    return true;
}

// The number counts module widths, not millimetres; RowDots turns it into dots once the module is
// known.
bool ApplyRowHeight(const Given& given, Options* options, std::string* error) {
    if (!ParseDecimal(given.value, 1, 100, &options->rowHeight))
        return Bad(given, "the row height in module widths, from 1 to 100 (decimals allowed)", error);
    options->haveRowHeight = true;
    return true;
}

// The bounds are in millimetres, so 10000 is the 10 m of the message. Besides the two converted
// sides, the text is kept as the user typed it.
bool ApplyFit(const Given& given, Options* options, std::string* error) {
    if (!ParseBox(given.value, 1e-3, 10000, &options->fitWidthMm, &options->fitHeightMm))
        return Bad(given, "a box WxH in mm or in (40x15mm, 1.5x0.6in), each side up to 10 m", error);
    options->haveFit = true;
    options->fitText = given.value;
    return true;
}

// Parsed as a double and narrowed to the float that Options holds only after the range check has
// passed.
bool ApplyAspect(const Given& given, Options* options, std::string* error) {
    double aspect = 0;
    if (!ParseDecimal(given.value, 0.001, 1000, &aspect))
        return Bad(given, "a height / width ratio from 0.001 to 1000", error);
    options->aspect = static_cast<float>(aspect);
    options->haveAspect = true;
    return true;
}

bool ApplyExactShape(const Given&, Options* options, std::string*) {
    options->exactShape = true;
    return true;
}

// Splits at the first comma, so in "10,20,5" the second part is "20,5", which is not a whole
// number and is refused. X may already be stored when Y fails; haveZplOrigin is set only when both
// are good, and parsing stops at the error.
bool ApplyZplOrigin(const Given& given, Options* options, std::string* error) {
    const std::size_t comma = given.value.find(',');
    if (comma == std::string::npos ||
        !ParseRanged(given.value.substr(0, comma), 0, 32000, &options->zplOriginX) ||
        !ParseRanged(given.value.substr(comma + 1), 0, 32000, &options->zplOriginY))
        return Bad(given, "X,Y in dots, each " + Range(0, 32000), error);
    options->haveZplOrigin = true;
    return true;
}

// haveEscPosWidth lets RuleSize refuse the option for formats other than escpos.
bool ApplyEscPosWidth(const Given& given, Options* options, std::string* error) {
    if (!ParseRanged(given.value, 8, 65535, &options->escPosWidth))
        return Bad(given, "the printable width in dots " + Range(8, 65535), error);
    options->haveEscPosWidth = true;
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

// Only sets the flag; where the lines come from is settled in RuleInput, and where the symbols go
// in RuleBatchOutput.
bool ApplyBatch(const Given&, Options* options, std::string*) {
    options->batch = true;
    return true;
}

bool ApplyNames(const Given&, Options* options, std::string*) {
    options->names = true;
    return true;
}

// The smallest accepted number is 1, which leaves 0 to mean that --jobs was not given; RuleInput
// depends on that.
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

bool ApplyMicro(const Given&, Options* options, std::string*) {
    options->micro = true;
    return true;
}

bool ApplyReaderInit(const Given&, Options* options, std::string*) {
    options->readerInit = true;
    return true;
}

// ECI 0 is accepted, so RuleVariants takes eci >= 0 as given and a negative number as absent.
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
    // The length and digit tests come first because the loop below compares whole groups of three
    // digits.
    if (id.empty() || id.size() % 3 != 0 ||
        id.size() > static_cast<std::size_t>(kMaxMacroIdDigits) ||
        id.find_first_not_of("0123456789") != std::string::npos)
        return Bad(given, expected, error);
    // Both sides of the comparison are three digits long, so text order equals number order.
    // "012899" passes as 012 and 899; "012900" is refused and the message names the triplet 900.
    for (std::size_t i = 0; i < id.size(); i += 3) {
        if (id.compare(i, 3, "899") > 0) {
            *error = given.spelled + " '" + id + "': triplet '" + id.substr(i, 3) +
                     "' is above 899; expected " + expected;
            return false;
        }
    }
    // Reached only when every group has passed, so macroId never holds a partly checked
    // identifier.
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

// Takes any text that is not empty, so a misspelt name is not noticed at this stage.
bool ApplyCharset(const Given& given, Options* options, std::string* error) {
    if (given.value.empty()) return Bad(given, "a character set's name, or auto", error);
    options->charset = given.value;  // the library knows the names
    return true;
}

// Accepted times are never negative, which lets RuleVariants read macroTime >= 0 as given.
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

// One field carries three states: -1 for not given, -2 for auto, and 0 or more for a number the
// user typed. RuleVariants relies on both negative values.
bool ApplyMacroFileSize(const Given& given, Options* options, std::string* error) {
    if (given.value == "auto") {
        options->macroFileSize = -2;
        return true;
    }
    if (ParseCount(given.value, 999999999999999999LL, &options->macroFileSize)) return true;
    return Bad(given, "a number of bytes up to 18 digits, or auto", error);
}

// Uses the same marks as the file size: -1 not given, -2 auto, otherwise the checksum itself.
bool ApplyMacroChecksum(const Given& given, Options* options, std::string* error) {
    if (given.value == "auto") {
        options->macroChecksum = -2;
        return true;
    }
    if (ParseRanged(given.value, 0, 65535, &options->macroChecksum)) return true;
    return Bad(given, "a checksum " + Range(0, 65535) + ", or auto", error);
}

// Indexes start at 0 and counts at 1, so the last of 99999 segments has index 99998. An index of 0
// is therefore a given value, and absence is a negative one.
bool ApplyMacroIndex(const Given& given, Options* options, std::string* error) {
    if (ParseRanged(given.value, 0, 99998, &options->macroIndex)) return true;
    return Bad(given, "a segment index " + Range(0, 99998), error);
}

// RuleVariants accepts a count only together with --macro-index and --macro-id.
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

// Looked at after showHelp, so "--version --help" prints the help.
bool ApplyVersion(const Given&, Options* options, std::string*) {
    options->showVersion = true;
    return true;
}

// One line of the option table. The parser needs only this to read an option, so it holds no code
// for particular options.
struct OptionRow {
    // Without the leading "--", as FindLong compares it with the name after the dashes are cut
    // off.
    const char* longName;
    char shortName;  // 0: long form only
    // Decides whether the parser consumes more text. A flag with "=value" is an error, while a
    // short option that takes a value ends its bundle.
    bool takesValue;
    // Called once for each time the option is typed, in command line order, so for most options
    // the last one wins.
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
    {"micro", 0, false, ApplyMicro},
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
    {"xdim", 0, true, ApplyXdim},
    {"row-height", 0, true, ApplyRowHeight},
    {"fit", 0, true, ApplyFit},
    {"aspect", 0, true, ApplyAspect},
    {"exact-shape", 0, false, ApplyExactShape},
    {"zpl-origin", 0, true, ApplyZplOrigin},
    {"escpos-width", 0, true, ApplyEscPosWidth},
    {"help", 'h', false, ApplyHelp},
    {"version", 0, false, ApplyVersion},
};

// The whole name has to match, case included; an abbreviation such as "--col" is not found.
// Returns a pointer into the static table, or null for an unknown name.
const OptionRow* FindLong(const std::string& name) {
    for (const OptionRow& row : kOptions)
        if (name == row.longName) return &row;
    return nullptr;
}

// Rows with shortName 0 have no short form and are passed over.
const OptionRow* FindShort(char name) {
    for (const OptionRow& row : kOptions)
        if (row.shortName != 0 && row.shortName == name) return &row;
    return nullptr;
}

// Formats drawn with the tool's module size and colours.
bool IsDrawn(OutputFormat format) {
    return format == OutputFormat::Png || format == OutputFormat::Svg ||
           format == OutputFormat::Pdf || format == OutputFormat::Eps;
}

// The formats for which RuleDrawing lets CMYK colours through.
bool IsVector(OutputFormat format) {
    return format == OutputFormat::Pdf || format == OutputFormat::Eps;
}

// Printer bitmaps at the printer's dots: no module size or colours of their own.
bool IsLabel(OutputFormat format) {
    return format == OutputFormat::Zpl || format == OutputFormat::EscPos;
}

// Leaves out matrix and codewords, the text formats, which may therefore go to standard output in
// a batch and take no --dpi.
bool IsImage(OutputFormat format) {
    return IsDrawn(format) || IsLabel(format) || format == OutputFormat::Bmp;
}

// Leaving --output out and giving "--output -" count as the same thing in the rules.
bool ToStdout(const Options& options) {
    return !options.haveOutput || options.outputPath == "-";
}

// Puts the current format's name into the message, so rules that use it have to run after
// RuleFormat; before that the name could be "?". Returns false for use in a return statement, like
// Bad.
bool NotFor(const char* option, const char* applies, const Options& options, std::string* error) {
    *error = std::string(option) + " applies to " + applies + ", not to " +
             FormatName(options.format);
    return false;
}

// The combination rules, checked in order once every option is read; each
// is false with *error set when the options do not go together.
using Rule = bool (*)(Options* options, std::string* error);

// Settles where the input comes from. With --batch the function returns early, which is what lets
// --esc and --jobs pass: the tests further down are only for a single symbol.
bool RuleInput(Options* options, std::string* error) {
    if (options->batch) {
        if (options->haveText) {
            *error = "--batch reads the lines of --input or standard input, not TEXT '" +
                     options->text + "'";
            return false;
        }
        // From here on a batch has an inputPath in either case, and "-" stands for standard input.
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
    // Neither source is preferred over the other, so giving both is an error.
    if (options->haveText && options->haveInput) {
        *error = "--input '" + options->inputPath + "' and a TEXT argument both given; give one";
        return false;
    }
    if (options->escapes && options->haveInput) {
        *error = "--esc applies to TEXT and --batch lines, not to --input '" +
                 options->inputPath + "'";
        return false;
    }
    // Any nonzero number was typed by the user, even 1, and is refused for a single symbol.
    if (options->jobs != 0) {
        *error = "--jobs applies to --batch only";
        return false;
    }
    return true;
}

// Once this returns true the format is no longer Unset, and the rules after it count on that.
// Without --format it comes from the extension of --output, so standard output has nothing to
// derive it from.
bool RuleFormat(Options* options, std::string* error) {
    if (options->format != OutputFormat::Unset) return true;
    if (ToStdout(*options)) {
        *error = "no output format: give --format, or --output with a .png, .svg, .txt, .bmp, "
                 ".pdf, .eps or .zpl name";
        return false;
    }
    if (!FormatFromExtension(options->outputPath, &options->format)) {
        // The file system is asked only after the extension lookup has failed, and only to choose
        // the clearer of two messages; the result is an error either way.
        struct stat info;
        const std::string& path = options->outputPath;
        // back() needs a path that is not empty, which ApplyOutput guarantees. A trailing '/'
        // counts as a directory even when nothing exists there, so stat is not needed for it.
        if (path.back() == '/' || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
            *error = "--output '" + path + "' is a directory; give a file name";
        else
            *error = "--output '" + path +
                     "': no known extension (.png, .svg, .txt, .bmp, .pdf, .eps, .zpl); give "
                     "--format";
        return false;
    }
    return true;
}

// An image extension that names another format than --format is a warning:
// the file would be misread by its name.
bool RuleExtension(Options* options, std::string*) {
    // Set only when FormatFromExtension succeeds, and the order of the tests keeps it from being
    // read otherwise. The rule never fails: with "--format svg --output a.png" it adds a warning
    // and the run goes on.
    OutputFormat named;
    if (ToStdout(*options) || !FormatFromExtension(options->outputPath, &named) ||
        !IsImage(named) || named == options->format)
        return true;
    options->warnings.push_back("--output '" + options->outputPath + "' has the extension of " +
                                FormatName(named) + ", but --format " +
                                FormatName(options->format) + " is written into it");
    return true;
}

// Makes sure that each line of a batch gets a place of its own. A '~' in the output path is
// replaced per line, by the line number or with --names by the line's name, so a path without it
// would give all lines the same file.
bool RuleBatchOutput(Options* options, std::string* error) {
    if (options->names && !options->batch) {
        *error = "--names applies to --batch only";
        return false;
    }
    if (!options->batch) return true;
    // Tested before the general '~' check so that the message can speak of the NAME. With --names
    // even the text formats need files.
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
    // Text formats get past this point and may write their lines one after another to standard
    // output; images may not.
    if (ToStdout(*options) && IsImage(options->format)) {
        *error = std::string("--batch with --format ") + FormatName(options->format) +
                 " needs --output with a '~' (one image per line)";
        return false;
    }
    return true;
}

// Refuses drawing options that the chosen format would not use. It looks at the have flags and not
// at the values, because the fields hold defaults when nothing was typed.
bool RuleDrawing(Options* options, std::string* error) {
    const bool drawn = IsDrawn(options->format);
    const bool placed = drawn || IsLabel(options->format);
    const char* drawnNames = "png, svg, pdf and eps";
    const char* placedNames = "png, svg, pdf, eps, zpl and escpos";
    if (options->haveModule && !drawn) return NotFor("--module", drawnNames, *options, error);
    if (options->haveQuiet && !placed) return NotFor("--quiet", placedNames, *options, error);
    if (options->haveForeground && !drawn) return NotFor("--fg", drawnNames, *options, error);
    if (options->haveBackground && !drawn) return NotFor("--bg", drawnNames, *options, error);
    if (options->haveRotate && !placed) return NotFor("--rotate", placedNames, *options, error);
    // Invert reaches one format further than the quiet zone and rotation: a matrix can be inverted
    // too.
    if (options->invert && !(placed || options->format == OutputFormat::Matrix))
        return NotFor("--invert", "png, svg, pdf, eps, zpl, escpos and matrix", *options, error);
    // Comes after the --fg and --bg checks, so for a format without colours the message names the
    // plain option; this one is left for png and svg.
    if ((options->foreground.isCmyk || options->background.isCmyk) && !IsVector(options->format))
        return NotFor(options->foreground.isCmyk ? "--fg C,M,Y,K" : "--bg C,M,Y,K", "pdf and eps",
                      *options, error);
    // Also compares a typed colour with the default of the other, so giving only --fg in the
    // background's default colour is caught.
    if (options->foreground == options->background) {
        *error = "--fg and --bg are the same colour; the bars would not show";
        return false;
    }
    return true;
}

// Checks --dpi and --calibration against the format and each other. It runs before RuleSize, so
// haveDpi still means that the user typed --dpi.
bool RuleCalibration(Options* options, std::string* error) {
    if (options->haveDpi && !IsImage(options->format))
        return NotFor("--dpi", "png, svg, bmp, pdf, eps, zpl and escpos", *options, error);
    if (options->haveDpi && options->haveModule) {
        *error = "--module and --dpi both set the module size; give one";
        return false;
    }
    // Label formats are let through without --dpi because RuleSize gives them a default resolution
    // later.
    if (options->haveCalibration && !options->haveDpi && !IsLabel(options->format)) {
        *error = "--calibration '" + options->calibrationPath + "' needs --dpi";
        return false;
    }
    return true;
}

// An automatic level is negative and passes; only an explicit 0 is refused.
bool RuleBmpLevel(Options* options, std::string* error) {
    if (options->format == OutputFormat::Bmp && options->level == 0) {
        *error = "--level 0 is not available with bmp (the bitmap's level is 1 to 8, or automatic)";
        return false;
    }
    return true;
}

// Holds the rules about macro symbols and character sets. They read only what the Apply functions
// stored, not the format.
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
    // Picks the first of these options that was given, to name it in the message. The file size
    // and checksum are compared with -1, since auto is stored as -2 and would fail a test for 0 or
    // more; the others have no auto.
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
    // Index and count must be both present or both absent, and with them an identifier is
    // required. Index 2, count 5 and ID 012 pass; index 2 alone does not. An ID without an index
    // is fine and leaves the splitting to the program.
    if ((options->macroIndex >= 0) != (options->macroCount >= 0) ||
        (options->macroIndex >= 0 && !options->haveMacroId)) {
        *error = "--macro-index I, --macro-count N and --macro-id ID go together (one symbol of a "
                 "sequence split by hand)";
        return false;
    }
    // A hand-made segment sees only its own piece of the data, so a total size or checksum has to
    // be typed as a number.
    if (options->macroIndex >= 0 && (options->macroFileSize == -2 || options->macroChecksum == -2)) {
        *error = std::string(options->macroFileSize == -2 ? "--macro-file-size" : "--macro-checksum") +
                 " auto cannot go with --macro-index: one piece cannot know the whole; give the number";
        return false;
    }
    if (!options->charset.empty() && options->utf8) {
        *error = "--charset cannot go with --utf8: --charset reads UTF-8 and writes its own ECI";
        return false;
    }
    // --utf8 already implies ECI 26, so "--utf8 --eci 26" is merely redundant and passes, while
    // another number would contradict it.
    if (options->utf8 && options->eci >= 0 && options->eci != 26) {
        *error = "--eci " + std::to_string(options->eci) +
                 " cannot go with --utf8, which is ECI 26 (UTF-8)";
        return false;
    }
    return true;
}

// MicroPDF417: 1 to 4 columns, an exact size with --rows, the error
// correction fixed by the size; a module of 2 x 4, rows of 2 X under --xdim
// and a quiet zone of one module unless given (its rows may be 2 modules
// high, PDF417's 3). Before RuleSize, which sizes the rows.
bool RuleMicro(Options* options, std::string* error) {
    // Without --micro nothing is touched. With it, the rule first refuses what does not fit and
    // then replaces defaults, never a value the user typed.
    if (!options->micro) return true;
    // The chain stops at the first conflict, so with several of these options only one is
    // reported. A level of 0 counts as given here.
    const char* refused = options->level >= 0 ? "--level (each MicroPDF417 size fixes its error correction)"
                          : options->compact  ? "--compact (MicroPDF417 has no compact rows)"
                          : options->verify   ? "--verify in this version (the decoder does not read MicroPDF417)"
                          : options->haveFit  ? "--fit in this version"
                          : options->haveAspect ? "--aspect (its sizes are fixed)"
                                              : nullptr;
    if (refused != nullptr) {
        *error = std::string("--micro cannot go with ") + refused;
        return false;
    }
    // Columns left at 0 pass and mean an automatic choice.
    if (options->columns > 4) {
        *error = "--columns " + std::to_string(options->columns) + " is outside 1..4 for --micro";
        return false;
    }
    // The reverse is allowed: --columns without --rows leaves the height open.
    if (options->rows != 0 && options->columns == 0) {
        *error = "--micro --rows " + std::to_string(options->rows) +
                 " needs --columns: together they name an exact size";
        return false;
    }
    if (!options->haveModule && !options->haveDpi) options->moduleHeight = 4;
    // haveRowHeight stays false on purpose of the next rule: RuleSize refuses a typed row height
    // without --xdim or --fit, and this default must not trigger that. SnapXdim then reads the 2
    // through RowDots.
    if (!options->haveRowHeight) options->rowHeight = 2;  // for --xdim
    if (!options->haveQuiet) options->quiet = 1;
    return true;
}

// --decode takes only where the matrix comes from and where the bytes go.
bool TakenByDecode(const OptionRow& row) {
    // A list of what is allowed: an option added to kOptions is refused with --decode unless its
    // long name is added here. Short forms are covered too, as the row is what is tested.
    const std::string name = row.longName;
    return name == "input" || name == "output" || name == "json" || name == "decode" ||
           name == "sync" || name == "help" || name == "version";
}

// Runs before kRules and, with --decode, in their place, so it has to check the input itself.
// Without --decode its one concern is a stray --json.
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
    // encodingOption holds the first option typed that decoding does not take. It is recorded
    // while reading, because --decode may come after it on the line.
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

// Formats with a fixed number of decimals for the messages. snprintf never writes past the buffer;
// a result longer than 47 characters would be cut.
std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Gives one number when both axes agree, otherwise the XxY form that --dpi accepts.
std::string DpiText(const Options& options) {
    return options.xDpi == options.yDpi
               ? std::to_string(options.xDpi)
               : std::to_string(options.xDpi) + "x" + std::to_string(options.yDpi);
}

// --xdim: the module snapped to whole dots, or refused below one dot.
bool SnapXdim(Options* options, std::string* error) {
    // At 300 dpi, 0.25 mm is 2.95 dots and becomes 3, which print as 0.254 mm. The note then reads
    // "X = 0.254 mm (3 dots at 300 dpi), asked 0.25 mm (+0.004 mm)", followed by the row height.
    // RuleSize calls this only when a resolution is set, as xDpi divides below.
    const double mm = options->xdim.mm;
    const int dots = pcd_dots_for_mm(mm, options->xDpi);
    const std::string asked = options->xdim.number + " " + options->xdim.unit;
    // The message gives both the size of one dot and the half dot from which rounding reaches it.
    // For 0.04 mm at 300 dpi it reports 0.47 dots, a smallest X of 0.085 mm, and 0.0423 mm as the
    // least that still gives one dot.
    if (dots < 1) {
        *error = "--xdim " + asked + " is " + Fixed(mm * options->xDpi / 25.4, 2) + " dots at " +
                 std::to_string(options->xDpi) + " dpi, below one dot; the smallest X at " +
                 std::to_string(options->xDpi) + " dpi is " + Fixed(25.4 / options->xDpi, 3) +
                 " mm (1 dot), which any --xdim from " + Fixed(12.7 / options->xDpi, 4) +
                 " mm gives";
        return false;
    }
    options->xdimDots = dots;
    // Has to follow the snapping: the rows are sized from the whole dots really used, not from the
    // length asked for. With a row height of 3 and 3 dots at 300 dpi both ways, this is 9.
    options->rowDots = RowDots(*options, dots);
    const double used = dots * 25.4 / options->xDpi;
    // A difference that shows as 0.000 is no loss: no "-0.000".
    const double difference = std::fabs(used - mm) < 0.0005 ? 0 : used - mm;
    // The sign is written by hand so that a gain shows a "+"; the number itself is passed as an
    // absolute value. 0.26 mm at 300 dpi also gives 3 dots and shows as -0.006 mm.
    options->notes.push_back("X = " + Fixed(used, 3) + " mm (" + std::to_string(dots) +
                             (dots == 1 ? " dot" : " dots") + " at " + DpiText(*options) +
                             " dpi), asked " + asked + " (" + (difference < 0 ? "-" : "+") +
                             Fixed(difference < 0 ? -difference : difference, 3) +
                             " mm); rows " + std::to_string(options->rowDots) + " dots high");
    return true;
}

// The printed size: --xdim, --fit, --row-height and the label printers'
// resolution; the shape options beside them.
bool RuleSize(Options* options, std::string* error) {
    // Conflicts come first, then the default resolution for labels, then the demand for --dpi, and
    // last the snapping, which needs that resolution.
    const OutputFormat format = options->format;
    const bool sized = options->haveXdim || options->haveFit;
    if (options->haveXdim && options->haveModule) {
        *error = "--module and --xdim both set the module size; give one";
        return false;
    }
    if (options->haveFit && (options->haveModule || options->haveXdim)) {
        *error = std::string(options->haveXdim ? "--xdim" : "--module") +
                 " and --fit both set the module size; give one";
        return false;
    }
    // bmp is among the formats refused here, although it accepts --dpi.
    if (sized && !(IsDrawn(format) || IsLabel(format)))
        return NotFor(options->haveXdim ? "--xdim" : "--fit", "png, svg, pdf, eps, zpl and escpos",
                      *options, error);
    if (options->haveRowHeight && !sized) {
        *error = "--row-height applies to --xdim and --fit";
        return false;
    }
    if (sized && options->haveCalibration) {
        *error = "--calibration '" + options->calibrationPath + "' applies to the calibrated " +
                 "module size, not to " + (options->haveXdim ? "--xdim" : "--fit");
        return false;
    }
    if (options->haveZplOrigin && format != OutputFormat::Zpl)
        return NotFor("--zpl-origin", "zpl", *options, error);
    if (options->haveEscPosWidth && format != OutputFormat::EscPos)
        return NotFor("--escpos-width", "escpos", *options, error);
    // A shape ratio only has meaning while the columns and rows are still open, and --fit makes
    // its own demand on the shape.
    if (options->haveAspect && (options->columns != 0 || options->rows != 0 || options->haveFit)) {
        *error = std::string("--aspect chooses the shape; it cannot go with ") +
                 (options->haveFit ? "--fit" : options->columns != 0 ? "--columns" : "--rows");
        return false;
    }
    if (options->exactShape && (options->columns == 0 || options->rows == 0)) {
        *error = "--exact-shape needs both --columns and --rows";
        return false;
    }
    if (options->haveFit && options->macro) {
        *error = "--fit sizes one symbol; it cannot go with --macro";
        return false;
    }
    // Must come before the --dpi test below, so that "--format zpl --xdim 0.25mm" works without
    // --dpi. Setting haveDpi makes later code treat the default as a given resolution, and the
    // note tells the user about it.
    if (IsLabel(format) && !options->haveDpi) {
        options->haveDpi = true;
        options->xDpi = options->yDpi = kDefaultLabelDpi;
        options->notes.push_back(std::string(FormatName(format)) + " at " +
                                 std::to_string(kDefaultLabelDpi) + " dpi (no --dpi given)");
    }
    if (sized && !options->haveDpi) {
        *error = std::string(options->haveXdim ? "--xdim" : "--fit") +
                 " needs --dpi, the printer's dots per inch";
        return false;
    }
    // Only --xdim is turned into dots here; for --fit the box stays in millimetres in Options.
    return !options->haveXdim || SnapXdim(options, error);
}

// The order is part of the logic: RuleFormat precedes the rules that read the format,
// RuleCalibration sees haveDpi before RuleSize may set it, and RuleMicro sets the row height that
// RuleSize uses. As the first failure ends the run, the order also decides which message the user
// sees.
constexpr Rule kRules[] = {
    RuleInput, RuleFormat, RuleExtension, RuleBatchOutput, RuleDrawing, RuleCalibration, RuleBmpLevel,
    RuleVariants, RuleMicro, RuleSize,
};

// Reads one option and its value from argv; advances *i past a separate value.
bool ReadLong(int argc, const char* const* argv, int* i, const OptionRow** found, Given* given,
              std::string* error) {
    // The caller has checked that the word starts with "--", which the substr(2) below depends on.
    std::string arg = argv[*i];
    // Only the first '=' separates, so "--macro-name=a=b" gives the value "a=b". Without one,
    // equals is npos and substr takes the whole word.
    std::size_t equals = arg.find('=');
    given->spelled = arg.substr(0, equals);
    const OptionRow* row = FindLong(given->spelled.substr(2));
    if (row == nullptr) {
        *error = "unknown option '" + given->spelled + "'";
        return false;
    }
    if (equals != std::string::npos) {
        // Even an empty value, as in "--batch=", is refused for a flag.
        if (!row->takesValue) {
            *error = given->spelled + " takes no value";
            return false;
        }
        given->value = arg.substr(equals + 1);
    } else if (row->takesValue) {
        // Checked before the index moves, so argv is not read beyond its last argument.
        if (*i + 1 >= argc) {
            *error = given->spelled + " needs a value";
            return false;
        }
        // The next word is taken whatever it looks like. That allows "--output -", and it also
        // means that "--input --batch" names a file called "--batch".
        given->value = argv[++*i];
    }
    *found = row;
    return true;
}

}  // namespace

// Leaves the switch without a default, so compilers that check enum switches can point out a
// format that was added but not named here. Unset ends up at "?".
const char* FormatName(OutputFormat format) {
    switch (format) {
        case OutputFormat::Png: return "png";
        case OutputFormat::Svg: return "svg";
        case OutputFormat::Matrix: return "matrix";
        case OutputFormat::Codewords: return "codewords";
        case OutputFormat::Bmp: return "bmp";
        case OutputFormat::Pdf: return "pdf";
        case OutputFormat::Eps: return "eps";
        case OutputFormat::Zpl: return "zpl";
        case OutputFormat::EscPos: return "escpos";
        case OutputFormat::Unset: break;
    }
    return "?";
}

namespace {

// Reads the words from left to right and stops at the first error; only when all are read does it
// look at combinations. argv[0], the program name, is skipped.
ParseResult ParseArguments(int argc, const char* const* argv, Options* options,
                           std::string* error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" and an empty argument are too short to be options and count as TEXT. Since
        // TEXT may be empty, haveText and not the string tells whether it was given.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (options->haveText) {
                *error = "unexpected argument '" + arg + "': TEXT was already given";
                return ParseResult::UsageError;
            }
            options->haveText = true;
            options->text = arg;
            continue;
        }
        // Only the first "--" ends the options; a second one is taken as TEXT by the test above.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            const OptionRow* row = nullptr;
            Given given;
            // The || keeps apply from being called when ReadLong fails, in which case row is still
            // null. ReadLong may move i past a value.
            if (!ReadLong(argc, argv, &i, &row, &given, error) || !row->apply(given, options, error))
                return ParseResult::UsageError;
            // Only the first such option is kept, since RuleDecode names a single one in its
            // message.
            if (!TakenByDecode(*row) && options->encodingOption.empty())
                options->encodingOption = given.spelled;
            continue;
        }
        // Short options; flags may be bundled, a value may follow directly.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            // Made anew for each letter, so a value cannot carry over from one option in a bundle
            // to the next.
            Given given;
            given.spelled = std::string("-") + arg[k];
            const OptionRow* row = FindShort(arg[k]);
            if (row == nullptr) {
                // The whole word, and a hint when it could be a TEXT typed
                // without "--" in front.
                *error = "unknown option '" + given.spelled + "'";
                // For a word of one letter the addition would only repeat the option just named.
                if (arg.size() > 2) *error += " in '" + arg + "'";
                if (!options->haveText) *error += " (put -- before a TEXT that starts with -)";
                return ParseResult::UsageError;
            }
            // The rest of the word is the value if there is any, otherwise the next argument.
            // "-c5" and "-c 5" both give "5", and in "-hc5" the h is applied first.
            if (row->takesValue) {
                if (k + 1 < arg.size()) {
                    given.value = arg.substr(k + 1);
                } else if (i + 1 < argc) {
                    given.value = argv[++i];
                } else {
                    *error = given.spelled + " needs a value";
                    return ParseResult::UsageError;
                }
                // The remaining letters were the value, so this ends the loop before they are read
                // as options.
                k = arg.size();
            }
            if (!row->apply(given, options, error)) return ParseResult::UsageError;
            if (!TakenByDecode(*row) && options->encodingOption.empty())
                options->encodingOption = given.spelled;
        }
    }
    // Placed after the loop, so a wrong option anywhere on the line is still a usage error, but a
    // bad combination or missing input does not stand in the way of the help.
    if (options->showHelp) return ParseResult::Help;
    if (options->showVersion) return ParseResult::Version;
    if (!RuleDecode(options, error)) return ParseResult::UsageError;
    // Skips kRules, whose first rules would demand an output format that decoding does not need.
    if (options->decode) return ParseResult::Run;
    for (Rule rule : kRules)
        if (!rule(options, error)) return ParseResult::UsageError;
    return ParseResult::Run;
}

}  // namespace

// The entry point. Options is not reset here, so the caller has to pass one that still holds its
// defaults; values left from an earlier call would count as given.
ParseResult ParseOptions(int argc, const char* const* argv, Options* options,
                         std::string* error) {
    // ParseArguments has many places where it returns; going through this one call means that each
    // of them passes the clean-up below.
    const ParseResult result = ParseArguments(argc, argv, options, error);
    // The messages quote arguments, which may hold any byte.
    if (result == ParseResult::UsageError) *error = ShowControlBytes(*error);
    // Warnings can quote the output path and are treated like the error text. This runs for every
    // result, also when a later rule failed after a warning had been added.
    for (std::string& warning : options->warnings) warning = ShowControlBytes(warning);
    for (std::string& note : options->notes) note = ShowControlBytes(note);
    return result;
}
