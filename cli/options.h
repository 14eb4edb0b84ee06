// Command-line options of the pellicorde tool, parsed and checked.
#ifndef PELLICORDE_CLI_OPTIONS_H
#define PELLICORDE_CLI_OPTIONS_H

#include <string>

enum class OutputFormat { Unset, Png, Svg, Matrix, Codewords, Bmp };

struct Options {
    // Exactly one of text (the TEXT argument) or inputPath (-i) is the input.
    bool haveText = false;
    std::string text;
    bool haveInput = false;
    std::string inputPath;  // "-" is standard input

    bool haveOutput = false;
    std::string outputPath;  // "-" is standard output (text formats only)
    OutputFormat format = OutputFormat::Unset;  // never Unset after a successful parse

    int columns = 0;  // 1..30, 0 = not given
    int rows = 0;     // 3..90, 0 = not given
    int level = -1;   // 0..8, -1 = automatic

    bool haveModule = false;
    int moduleWidth = 2;   // pixels, 1..kMaxModulePixels
    int moduleHeight = 6;
    bool haveQuiet = false;
    int quiet = 2;  // quiet zone on every side, in module widths, 0..kMaxQuietModules
    bool invert = false;

    bool haveDpi = false;
    int xDpi = 0;  // 1..8999 when haveDpi
    int yDpi = 0;
    bool haveCalibration = false;
    std::string calibrationPath;  // "" = no file
};

constexpr int kMaxModulePixels = 1000;
constexpr int kMaxQuietModules = 100;
constexpr int kMinDpi = 1;
constexpr int kMaxDpi = 8999;

enum class ParseResult { Run, Help, UsageError };

// Parses argv (GNU style: options and the TEXT argument in any order, "--"
// ends the options, "--name=value" and "-xVALUE" accepted) and checks the
// combination. On UsageError, *error is a one-line message naming the option.
ParseResult ParseOptions(int argc, char** argv, Options* options, std::string* error);

// The --help text.
const char* UsageText();

#endif
