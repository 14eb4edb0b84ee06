/*
 * Module matrices and 5-5-5 bitmaps are both brought to one greyscale form, which a single routine
 * passes to the ZXing reader. A symbol goes through the matrix renderer first and its image is
 * then given to the decoder by the caller, while a bitmap is converted and decoded in one call.
 * Failures come back as a result with its found flag unset and an error text. Nothing is kept
 * between calls.
 */
#include "decode.h"

#include "symbol.h"

#include <ZXing/ReadBarcode.h>

#include <cstdio>

namespace pellicorde_test {

GreyImage RenderModules(const unsigned char* matrix, int moduleColumns, int rows,
                        int moduleWidth, int moduleHeight, int quietModules) {
    GreyImage image;
    // Rounds up to whole bytes: 86 modules take 85 / 8 + 1 = 11 bytes, the last of them partly
    // used.
    const int rowBytes = (moduleColumns - 1) / 8 + 1;
    const int left = quietModules * moduleWidth;
    const int top = quietModules * moduleHeight;
    image.width = (moduleColumns + 2 * quietModules) * moduleWidth;
    image.height = (rows + 2 * quietModules) * moduleHeight;
    // Everything starts white, margin included, so only dark modules need drawing.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 255);
    for (int r = 0; r < rows; ++r) {
        const unsigned char* row = matrix + static_cast<size_t>(r) * rowBytes;
        for (int m = 0; m < moduleColumns; ++m) {
            // Module 10, for example, is in byte 1 under the mask 0x80 >> 2 = 0x20.
            if (!(row[m / 8] & (0x80 >> (m % 8)))) continue;
            for (int y = 0; y < moduleHeight; ++y) {
                std::uint8_t* line = &image.pixels[static_cast<size_t>(top + r * moduleHeight + y) *
                                                   image.width];
                for (int x = 0; x < moduleWidth; ++x) line[left + m * moduleWidth + x] = 0;
            }
        }
    }
    return image;
}

GreyImage RenderSymbol(const Pdf417Symbol& symbol, int moduleWidth, int moduleHeight,
                       int quietModules) {
    return RenderModules(symbol.matrix, symbol.moduleColumns, symbol.rowCount, moduleWidth,
                         moduleHeight, quietModules);
}

Decoded DecodeGrey(const GreyImage& image) {
    Decoded decoded;
    // The view below gets a bare pointer with the dimensions, so the buffer must match them before
    // the reader walks over it.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        decoded.error = "empty or inconsistent image";
        return decoded;
    }
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height,
                                ZXing::ImageFormat::Lum);
    // Generated images are upright and undistorted; rotation and downscaling
    // only add chances of a misread.
    const auto hints = ZXing::DecodeHints()
                           .setFormats(ZXing::BarcodeFormat::PDF417)
                           .setTryHarder(true)
                           .setTryRotate(false)
                           .setTryDownscale(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        // An invalid result without an error means that no symbol was located; otherwise the
        // reader's own reason is passed on.
        decoded.error = result.error() ? ZXing::ToString(result.error()) : "no PDF417 symbol found";
        return decoded;
    }
    const ZXing::ByteArray& bytes = result.bytes();
    decoded.found = true;
    decoded.bytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    decoded.text = result.text();
    decoded.hasEci = result.hasECI();
    decoded.readerInit = result.readerInit();
    decoded.sequenceIndex = result.sequenceIndex();
    decoded.sequenceSize = result.sequenceSize();
    decoded.sequenceId = result.sequenceId();
    return decoded;
}

Decoded DecodeBitmap555(int width, int height, int bytesPerRow, bool bottomUp,
                        const void* pixels, int quietPixels) {
    GreyImage image;
    image.width = width + 2 * quietPixels;
    image.height = height + 2 * quietPixels;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 255);
    const auto* base = static_cast<const unsigned char*>(pixels);
    for (int y = 0; y < height; ++y) {
        // With height 10 and bottomUp set, output row 0 comes from stored row 9.
        const int sourceRow = bottomUp ? height - 1 - y : y;
        const unsigned char* row = base + static_cast<size_t>(sourceRow) * bytesPerRow;
        std::uint8_t* out =
            &image.pixels[static_cast<size_t>(y + quietPixels) * image.width + quietPixels];
        for (int x = 0; x < width; ++x) {
            // The low byte comes first; bit 15 belongs to no channel and is dropped by the masks
            // below.
            const unsigned value = row[2 * x] | (row[2 * x + 1] << 8);
            // Widen each 5-bit channel to 8 bits, then weigh as luminance.
            const unsigned red = ((value >> 10) & 0x1F) * 255 / 31;
            const unsigned green = ((value >> 5) & 0x1F) * 255 / 31;
            const unsigned blue = (value & 0x1F) * 255 / 31;
            // The weights add up to 1000, so full white, 31 in each channel, gives exactly 255 and
            // the result always fits a byte.
            out[x] = static_cast<std::uint8_t>((red * 299 + green * 587 + blue * 114) / 1000);
        }
    }
    return DecodeGrey(image);
}

std::string Escape(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        // An opening bracket is escaped as well, to [5B], so that it cannot be mistaken for the
        // start of an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '[') {
            out += static_cast<char>(c);
        } else {
            // Room for two brackets, two digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "[%02X]", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace pellicorde_test
