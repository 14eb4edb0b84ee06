#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "writers.h"

namespace {

// Readers refuse larger images by default (libpng's own user limit).
constexpr std::int64_t kMaxPngSide = 1000000;

// One picture row, 1 bit per pixel, most significant bit first, 1 = white.
class PixelRow {
public:
    explicit PixelRow(std::int64_t width) : width_(width), bytes_((width + 7) / 8, 0) {}

    void Fill(bool dark) { std::memset(bytes_.data(), dark ? 0x00 : 0xFF, bytes_.size()); }

    void SetDark(std::int64_t from, std::int64_t count) {
        for (std::int64_t x = from; x < from + count && x < width_; ++x)
            bytes_[x / 8] &= static_cast<unsigned char>(~(0x80u >> (x % 8)));
    }

    png_bytep data() { return bytes_.data(); }

private:
    std::int64_t width_;
    std::vector<png_byte> bytes_;
};

void BuildSymbolRow(const Pdf417Symbol& symbol, const DrawStyle& style, int row,
                    PixelRow* pixels) {
    pixels->Fill(false);
    int quiet = style.quiet;
    for (int column = -quiet; column < symbol.moduleColumns + quiet; ++column) {
        if (IsDark(symbol, style, row, column))
            pixels->SetDark(static_cast<std::int64_t>(column + quiet) * style.moduleWidth,
                            style.moduleWidth);
    }
}

struct PngFailure {
    std::jmp_buf jump;
    char message[200];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

png_uint_32 PixelsPerMetre(int dpi) {
    return static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
}

}  // namespace

bool WritePng(const Pdf417Symbol& symbol, const DrawStyle& style, std::FILE* stream,
              std::string* error) {
    PictureSize size = PictureSizeOf(symbol, style);
    if (size.width > kMaxPngSide || size.height > kMaxPngSide) {
        *error = "a png of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                 " pixels is too large; each side may be at most " + std::to_string(kMaxPngSide);
        return false;
    }
    // Everything the rows need exists before setjmp, so a jump back from
    // libpng skips no destructor.
    PixelRow quietRow(size.width);
    quietRow.Fill(style.invert);
    PixelRow symbolRow(size.width);
    PngFailure failure;
    failure.message[0] = '\0';

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError,
                                              OnPngWarning);
    if (png == nullptr) {
        *error = "cannot start the png writer";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *error = "cannot start the png writer";
        return false;
    }
    if (setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        *error = std::string("png: ") + failure.message;
        return false;
    }
    png_init_io(png, stream);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.width),
                 static_cast<png_uint_32>(size.height), 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (style.xDpi > 0 && style.yDpi > 0)
        png_set_pHYs(png, info, PixelsPerMetre(style.xDpi), PixelsPerMetre(style.yDpi),
                     PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (std::int64_t y = 0; y < size.quietPixels; ++y) png_write_row(png, quietRow.data());
    for (int row = 0; row < symbol.rowCount; ++row) {
        BuildSymbolRow(symbol, style, row, &symbolRow);
        for (int y = 0; y < style.moduleHeight; ++y) png_write_row(png, symbolRow.data());
    }
    for (std::int64_t y = 0; y < size.quietPixels; ++y) png_write_row(png, quietRow.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
