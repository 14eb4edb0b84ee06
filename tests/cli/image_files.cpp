/*
 * Reads the tool's image files back into plain structs that the tests can compare. PNG and BMP
 * headers are taken from fixed byte offsets, so that the tests see what is stored in the file, and
 * libpng supplies the PNG pixels. SVG is handled by text search, and its path is painted into a
 * grey image of the same kind as the PNG's, which lets the two be compared pixel by pixel. The
 * readers fill in a struct passed by the caller and expect it to be fresh, since fields that are
 * not found keep their earlier values.
 */
#include "image_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <png.h>
#include <ZXing/ReadBarcode.h>

namespace clitest {

namespace {

// Most significant byte first, as PNG stores numbers: 00 00 01 2C gives 300. The cast to unsigned
// char keeps bytes from 0x80 up from turning negative. The caller makes sure that four bytes are
// there.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// Starts at the last byte, which is the most significant: 36 00 00 00 gives 54. The size may be at
// most 4, the width of the result.
std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The value of attribute `name` in the first element that starts with `element`.
bool Attribute(const std::string& text, const std::string& element, const std::string& name,
               std::string* value) {
    std::size_t start = text.find(element);
    if (start == std::string::npos) return false;
    std::size_t end = text.find('>', start);
    std::string tag = text.substr(start, end - start);
    // The leading space and the =" after the name demand a whole attribute name, so "width" does
    // not match inside "stroke-width".
    std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return false;
    // Skips the space, the name, the equals sign and the opening quote: 4 characters for "d".
    at += name.size() + 3;
    *value = tag.substr(at, tag.find('"', at) - at);
    return true;
}

int Count(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

}  // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Earlier content is replaced. The stream is closed on return, so a tool started next sees the
// whole file.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool ReadPng(const std::string& path, PngFile* png, std::string* error) {
    std::string bytes = ReadFile(path);
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the signature (8) and a complete IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum), which covers the fixed offsets read below.
    if (bytes.size() < 33 || bytes.compare(0, 8, kSignature, 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        *error = "'" + path + "' is no PNG";
        return false;
    }
    png->width = static_cast<int>(BigEndian32(bytes, 16));
    png->height = static_cast<int>(BigEndian32(bytes, 20));
    png->bitDepth = static_cast<unsigned char>(bytes[24]);
    png->colorType = static_cast<unsigned char>(bytes[25]);
    // Walk the chunks for pHYs.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        std::uint32_t length = BigEndian32(bytes, at);
        if (bytes.compare(at + 4, 4, "pHYs") == 0 && length == 9) {
            png->hasPhys = true;
            png->xPixelsPerMetre = BigEndian32(bytes, at + 8);
            png->yPixelsPerMetre = BigEndian32(bytes, at + 12);
        }
        // Length, type and checksum take 12 bytes besides the data. IHDR with 13 data bytes moves
        // the position from 8 to 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    // libpng's simplified interface requires a zeroed struct with the version set before reading
    // begins.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *error = std::string("libpng: ") + image.message;
        return false;
    }
    // Asks for one byte per pixel whatever the file's depth, so the pixels of a 1-bit file arrive
    // as 0 and 255.
    image.format = PNG_FORMAT_GRAY;
    png->image.width = static_cast<int>(image.width);
    png->image.height = static_cast<int>(image.height);
    png->image.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, png->image.pixels.data(), 0, nullptr)) {
        *error = std::string("libpng: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // Finishing a read releases libpng's state, so the second pixel format needs a new read from
    // the start.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *error = std::string("libpng: ") + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    png->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, png->rgb.data(), 0, nullptr)) {
        *error = std::string("libpng: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// Differs from a plain upright read by setTryRotate. Downscaling is off, so the symbol has to be
// readable at the size it was drawn.
pellicorde_test::Decoded DecodeAnyTurn(const pellicorde_test::GreyImage& image) {
    pellicorde_test::Decoded decoded;
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height,
                                ZXing::ImageFormat::Lum);
    const auto hints = ZXing::DecodeHints()
                           .setFormats(ZXing::BarcodeFormat::PDF417)
                           .setTryHarder(true)
                           .setTryRotate(true)
                           .setTryDownscale(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        // The result may be invalid without carrying an error, when nothing was detected at all.
        // The fixed text keeps failure messages from being empty.
        decoded.error = result.error() ? ZXing::ToString(result.error()) : "no PDF417 symbol found";
        return decoded;
    }
    decoded.found = true;
    decoded.bytes.assign(result.bytes().begin(), result.bytes().end());
    return decoded;
}

bool ReadBmp(const std::string& path, BmpFile* bmp, std::string* error) {
    bmp->bytes = ReadFile(path);
    const std::string& bytes = bmp->bytes;
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the reads up to offset
    // 33 stay inside.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) {
        *error = "'" + path + "' is no BMP";
        return false;
    }
    bmp->pixelOffset = LittleEndian(bytes, 10, 4);
    bmp->width = static_cast<int>(LittleEndian(bytes, 18, 4));
    // The stored height is signed. The cast turns the unsigned value back into a negative number
    // for a bitmap with its top row first.
    bmp->height = static_cast<int>(LittleEndian(bytes, 22, 4));
    bmp->bitsPerPixel = static_cast<int>(LittleEndian(bytes, 28, 2));
    bmp->compression = static_cast<int>(LittleEndian(bytes, 30, 4));
    return true;
}

bool ReadSvg(const std::string& path, SvgFile* svg, std::string* error) {
    std::string text = ReadFile(path);
    std::string width, height, data;
    if (!Attribute(text, "<svg", "width", &width) || !Attribute(text, "<svg", "height", &height) ||
        !Attribute(text, "<svg", "viewBox", &svg->viewBox) ||
        !Attribute(text, "<path", "d", &data)) {
        *error = "'" + path + "' lacks the svg size or the path";
        return false;
    }
    svg->width = std::atoll(width.c_str());
    svg->height = std::atoll(height.c_str());
    svg->paths = Count(text, "<path");
    std::string fill, rectWidth, rectHeight;
    // The first rectangle has to be white and as large as the picture, otherwise the count stays
    // 0. All rectangles are counted then, so a further one shows up as 2.
    if (Attribute(text, "<rect", "fill", &fill) && Attribute(text, "<rect", "width", &rectWidth) &&
        Attribute(text, "<rect", "height", &rectHeight) && fill == "#fff" &&
        rectWidth == width && rectHeight == height)
        svg->whiteBackgrounds = Count(text, "<rect");

    svg->image.width = static_cast<int>(svg->width);
    svg->image.height = static_cast<int>(svg->height);
    // Starts out white; the path below sets its pixels to black.
    svg->image.pixels.assign(static_cast<std::size_t>(svg->width * svg->height), 255);
    // Each rectangle is "M x y h w v h h -w z".
    const char* at = data.c_str();
    for (;;) {
        while (*at == '\n' || *at == ' ') ++at;
        if (*at == '\0') break;
        long long x, y, w, h, back;
        int used = 0;
        // %n is not counted in the result of 5 and is stored only once the closing z has matched,
        // so used == 0 reveals a missing z. "M4 6h2v3h-2z" gives x 4, y 6, w 2, h 3, back 2 and
        // used 12, and paints columns 4 and 5 in rows 6 to 8. The bounds are checked here because
        // the loops below index the pixels directly.
        if (std::sscanf(at, "M%lld %lldh%lldv%lldh-%lldz%n", &x, &y, &w, &h, &back, &used) != 5 ||
            used == 0 || back != w || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > svg->width ||
            y + h > svg->height) {
            *error = std::string("unexpected path data at '") + std::string(at).substr(0, 40) + "'";
            return false;
        }
        for (long long row = y; row < y + h; ++row)
            for (long long column = x; column < x + w; ++column)
                svg->image.pixels[static_cast<std::size_t>(row * svg->width + column)] = 0;
        at += used;
    }
    return true;
}

}  // namespace clitest
