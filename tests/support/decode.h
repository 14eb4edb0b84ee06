// Test support: draws module matrices as greyscale images and reads PDF417
// symbols back with an independent decoder (zxing-cpp).
//
// Images are 8-bit greyscale, row-major, top row first, 0 = black,
// 255 = white, with no padding between rows.
#ifndef PELLICORDE_TESTS_SUPPORT_DECODE_H
#define PELLICORDE_TESTS_SUPPORT_DECODE_H

#include <cstdint>
#include <string>
#include <vector>

namespace pcdrecord {
struct Pdf417Symbol;  // encoder/symbol.h
}  // namespace pcdrecord
using pcdrecord::Pdf417Symbol;

namespace pellicorde_test {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height bytes
};

// Draws a module matrix in the encoder's layout: `rows` rows of
// (moduleColumns - 1) / 8 + 1 bytes, most significant bit = leftmost module,
// 1 = dark. Each module becomes moduleWidth x moduleHeight pixels; a white
// margin of quietModules modules surrounds the symbol on every side.
// Requires moduleColumns >= 1, rows >= 1, module sizes >= 1, quietModules >= 0.
GreyImage RenderModules(const unsigned char* matrix, int moduleColumns, int rows,
                        int moduleWidth, int moduleHeight, int quietModules);

// RenderModules over the matrix of an encoded symbol (status SYM_OK).
GreyImage RenderSymbol(const Pdf417Symbol& symbol, int moduleWidth, int moduleHeight,
                       int quietModules);

struct Decoded {
    bool found = false;  // a PDF417 symbol was read without error
    std::string bytes;   // its payload, byte for byte (may hold 0x00 and 0x80-0xFF)
    std::string error;   // why nothing was read, when found is false
    // What the reader says beside the payload.
    std::string text;        // zxing's text (UTF-8, after any ECI's character set)
    bool hasEci = false;     // an ECI designator was read
    bool readerInit = false; // a reader initialisation symbol
    int sequenceIndex = -1;  // Macro PDF417: 0-based index; -1 outside a sequence
    int sequenceSize = -1;   // symbols in the sequence (0: not given); -1 outside
    std::string sequenceId;  // the file ID as digits; "" outside a sequence
};

// Reads one PDF417 symbol. The payload is zxing's raw content (Result::bytes()),
// taken before any character set conversion, so every byte value comes back
// as it was encoded (our symbols carry no ECI).
Decoded DecodeGrey(const GreyImage& image);

// Reads one PDF417 symbol from a 16-bit 5-5-5 bitmap (bits 10-14 red, 5-9
// green, 0-4 blue, little-endian pixels), as a device-independent bitmap holds
// it: bytesPerRow >= 2 * width, rows bottom-up when bottomUp is set. A white
// margin of quietPixels pixels is added on every side before decoding, since
// the painter draws none.
Decoded DecodeBitmap555(int width, int height, int bytesPerRow, bool bottomUp,
                        const void* pixels, int quietPixels);

// Printable form of bytes for failure messages: printable ASCII as is, every
// other byte as [hh] (AB[00]CD).
std::string Escape(const std::string& bytes);

}  // namespace pellicorde_test

#endif
