// Files the tool writes, read back for the tests: PNG and BMP headers and
// pixels, SVG geometry.
#ifndef PELLICORDE_TESTS_CLI_IMAGE_FILES_H
#define PELLICORDE_TESTS_CLI_IMAGE_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "decode.h"

namespace clitest {

std::string ReadFile(const std::string& path);  // "" when missing
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

struct PngFile {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = -1;  // 0 = greyscale
    bool hasPhys = false;
    std::uint32_t xPixelsPerMetre = 0;
    std::uint32_t yPixelsPerMetre = 0;
    pellicorde_test::GreyImage image;  // 0 black, 255 white
    std::vector<std::uint8_t> rgb;     // the same pixels as R, G, B bytes
};

// False with *error set when path is no readable PNG.
bool ReadPng(const std::string& path, PngFile* png, std::string* error);

struct BmpFile {
    int width = 0;
    int height = 0;  // as stored: positive for bottom-up rows
    int bitsPerPixel = 0;
    int compression = -1;
    std::uint32_t pixelOffset = 0;
    std::string bytes;  // the whole file
};

bool ReadBmp(const std::string& path, BmpFile* bmp, std::string* error);

struct SvgFile {
    long long width = 0;
    long long height = 0;
    std::string viewBox;
    int paths = 0;
    int whiteBackgrounds = 0;  // <rect> elements filled white over the whole picture
    pellicorde_test::GreyImage image;  // the path's rectangles drawn black on white
};

// Reads a PDF417 symbol in any of the four quarter turns (zxing-cpp).
pellicorde_test::Decoded DecodeAnyTurn(const pellicorde_test::GreyImage& image);

// Reads the subset of SVG the tool writes: one white <rect>, <path> data
// made of "MxyhWvHh-Wz" rectangles.
bool ReadSvg(const std::string& path, SvgFile* svg, std::string* error);

}  // namespace clitest

#endif
