// Command-line options of the pellicorde tool, parsed and checked.
//
// The parser is a library function (pellicorde_cli_core) that never exits
// or prints, so that it can be tested and fuzzed on its own.
#ifndef PELLICORDE_CLI_OPTIONS_H
#define PELLICORDE_CLI_OPTIONS_H

#include <string>
#include <vector>

#include <pellicorde/pcd.h>

enum class OutputFormat { Unset, Png, Svg, Matrix, Codewords, Bmp, Pdf, Eps, Zpl, EscPos };

struct Colour {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    bool isCmyk = false;          // C,M,Y,K percentages instead (pdf and eps)
    double cmyk[4] = {0, 0, 0, 0};
};

inline bool operator==(const Colour& a, const Colour& b) {
    if (a.isCmyk != b.isCmyk) return false;
    if (a.isCmyk)
        return a.cmyk[0] == b.cmyk[0] && a.cmyk[1] == b.cmyk[1] && a.cmyk[2] == b.cmyk[2] &&
               a.cmyk[3] == b.cmyk[3];
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A length as typed (--xdim 10mil): the number and unit as given, and mm.
struct Length {
    std::string number;
    std::string unit;  // "mm", "mil" or "in"
    double mm = 0;
};

struct Options {
    bool showHelp = false;     // --help
    bool showVersion = false;  // --version

    // Exactly one of text (the TEXT argument) or inputPath (-i) is the input.
    bool haveText = false;
    std::string text;  // as given; escapes are decoded later, with --esc
    bool haveInput = false;
    std::string inputPath;  // "-" is standard input
    bool escapes = false;   // --esc: backslash sequences in TEXT and batch lines
    bool batch = false;     // --batch: one symbol per line of the input
    bool names = false;     // --names: batch lines are NAME, a tab, the data; '~' is NAME
    int jobs = 0;           // -j: worker threads for --batch, 1..kMaxJobs; 0 = DefaultJobs()
    bool trace = false;     // --trace: the segment trace on standard error
    bool sync = false;      // --sync: each output file reaches the disk before the next step

    bool haveOutput = false;
    std::string outputPath;  // "-" is standard output
    OutputFormat format = OutputFormat::Unset;  // never Unset after a successful parse

    int columns = 0;  // 1..30, 0 = not given
    int rows = 0;     // 3..90, 0 = not given
    int level = -1;   // 0..8, -1 = automatic
    bool optimal = false;  // --optimal: the fewest data codewords
    bool verify = false;   // --verify: each symbol decoded and compared before it is written

    bool haveModule = false;
    int moduleWidth = 2;   // pixels, 1..kMaxModulePixels
    int moduleHeight = 6;
    bool haveQuiet = false;
    int quiet = 2;  // quiet zone on every side, in module widths, 0..kMaxQuietModules
    bool invert = false;
    bool haveForeground = false;
    Colour foreground{0, 0, 0};  // --fg: the bars
    bool haveBackground = false;
    Colour background{255, 255, 255};  // --bg: the spaces and the quiet zone
    bool haveRotate = false;
    int rotate = 0;  // clockwise degrees: 0, 90, 180 or 270

    // Symbol variants.
    bool compact = false;     // --compact: compact PDF417 rows
    bool micro = false;       // --micro: MicroPDF417; --columns and --rows pick an exact size
    bool readerInit = false;  // --reader-init: codeword 921
    int eci = -1;             // --eci: 0..kMaxEci, -1 = none
    bool utf8 = false;        // --utf8: UTF-8 input, ECI 26 when not plain ASCII
    bool macro = false;       // --macro: a Macro PDF417 sequence; '~' is the symbol number
    bool haveMacroId = false;
    std::string macroId;      // --macro-id: checked digits
    bool haveMacroName = false;
    std::string macroName;    // --macro-name: not empty
    std::string charset;      // --charset: a set's name or "auto" ("" = none)
    // The Macro optional fields: -1 none, -2 auto (the library computes it).
    long long macroTime = -1;       // --macro-time: seconds since 1970 UTC
    bool haveMacroSender = false;
    std::string macroSender;        // --macro-sender: not empty
    bool haveMacroAddressee = false;
    std::string macroAddressee;     // --macro-addressee: not empty
    long long macroFileSize = -1;   // --macro-file-size: a number or auto
    int macroChecksum = -1;         // --macro-checksum: 0..65535 or auto
    int macroIndex = -1;            // --macro-index: one symbol of a sequence split by hand
    int macroCount = -1;            // --macro-count: that sequence's symbols

    // --decode: read a matrix file back instead of encoding; --json: its
    // details as JSON. `encodingOption` is the first option given that
    // only encoding takes ("" when none), for the usage error.
    bool decode = false;
    bool json = false;
    std::string encodingOption;

    bool haveDpi = false;
    int xDpi = 0;  // 1..8999 when haveDpi
    int yDpi = 0;
    bool haveCalibration = false;
    std::string calibrationPath;  // "" = no file

    // Printing at a size in dots (all in the dots of xDpi by yDpi).
    bool haveXdim = false;
    Length xdim;               // --xdim: the module width asked for
    bool haveRowHeight = false;
    double rowHeight = 3;      // --row-height: module height in module widths
    bool haveFit = false;      // --fit WxH: the box, in mm, as drawn
    double fitWidthMm = 0;
    double fitHeightMm = 0;
    std::string fitText;       // as typed, for messages
    int xdimDots = 0;          // with --xdim, after the checks: the module in dots
    int rowDots = 0;
    bool haveAspect = false;
    float aspect = 0.5f;       // --aspect: height / width of the symbol
    bool exactShape = false;   // --exact-shape: exactly --rows x --columns
    bool haveZplOrigin = false;
    int zplOriginX = 0;        // --zpl-origin X,Y in dots
    int zplOriginY = 0;
    bool haveEscPosWidth = false;
    int escPosWidth = 576;     // --escpos-width: printable dots

    // Said before the run (without "pellicorde: note: "): the size actually used.
    std::vector<std::string> notes;

    // Said before the run (without "pellicorde: warning: "): a combination
    // that works but is likely a slip.
    std::vector<std::string> warnings;
};

constexpr int kMaxModulePixels = 1000;
constexpr int kMaxQuietModules = 100;
constexpr int kDefaultLabelDpi = 203;  // zpl and escpos without --dpi
constexpr int kMaxJobs = 1024;
// The library's, from pcd.h.
constexpr int kMinDpi = PCD_MIN_DPI;
constexpr int kMaxDpi = PCD_MAX_DPI;
constexpr int kMaxEci = PCD_MAX_ECI;
constexpr int kMaxMacroIdDigits = PCD_MAX_MACRO_ID_DIGITS;

enum class ParseResult { Run, Help, Version, UsageError };

// Parses argv (GNU style: options and the TEXT argument in any order, "--"
// ends the options, "--name=value" and "-xVALUE" accepted) and checks the
// combination. On UsageError, *error is a one-line message naming the
// option. Reads argv[0..argc-1] only (argc may be 0); the only outside
// look is a stat() of an output name without a known extension.
ParseResult ParseOptions(int argc, const char* const* argv, Options* options,
                         std::string* error);

// The module height in dots for a module width of xDots under options'
// --row-height and --dpi: round(R x X x yDpi / 25.4), at least 1.
int RowDots(const Options& options, int xDots);

// The --help text.
const char* UsageText();

// "pellicorde X.Y.Z\n", the --version text.
const char* VersionText();

// The name of a format as --format spells it.
const char* FormatName(OutputFormat format);

#endif
