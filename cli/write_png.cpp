/*
 * Turns a symbol into PNG bytes held in a string: the library rasterises it, the rows are repacked
 * for libpng, and libpng's output is appended to the caller's string. The colours decide the
 * format once, and that choice must agree in the raster options, the packing and the PNG header.
 * libpng reports errors by a long jump, so everything with a destructor is prepared in a job
 * before the writing function arms its jump point.
 */
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "writers.h"

namespace {

// The match is exact: white on black, or a near-black foreground, goes the RGB way.
bool IsBlackOnWhite(const DrawStyle& style) {
    return Rgb(style.foreground) == 0x000000 && Rgb(style.background) == 0xFFFFFF;
}

// Owns a pcd_raster.
struct Raster {
    explicit Raster(pcd_raster* raster) : raster(raster) {}
    ~Raster() { pcd_raster_free(raster); }
    // A copy would free the same raster twice.
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    pcd_raster* raster;
};

// Lives in WritePng's frame, which is still active whenever libpng reports an error, so the jump
// target stays valid.
struct PngFailure {
    std::jmp_buf jump;
    char message[200];
};

// libpng requires that an error handler never returns. The text is copied, cut to 199 characters
// if longer, before the jump abandons libpng's frames.
void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

// Replaces libpng's default, which prints warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// A null flush function would select libpng's stdio one, which takes the io pointer for a FILE*.
void NoFlush(png_structp) {}

// Rounds to nearest: 300 dpi is 11811.02 per metre and gives 11811.
png_uint_32 PixelsPerMetre(int dpi) {
    return static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
}

// The rows as libpng takes them: 1-bit grey packed most significant bit
// first (1 = white), or the raster's own RGB rows.
std::vector<png_byte> PackRows(const pcd_raster& raster, bool oneBit, std::size_t* rowBytes) {
    *rowBytes = oneBit ? (static_cast<std::size_t>(raster.width) + 7) / 8 : raster.stride;
    if (!oneBit)
        return std::vector<png_byte>(raster.pixels, raster.pixels + raster.stride * raster.height);
    std::vector<png_byte> packed(*rowBytes * raster.height, 0);
    for (int y = 0; y < raster.height; ++y) {
        const unsigned char* from = raster.pixels + raster.stride * y;
        png_byte* to = packed.data() + *rowBytes * y;
        // The bits past the last pixel are white unless the whole row is
        // dark, as they have always been in the tool's files.
        bool allDark = true;
        for (int x = 0; x < raster.width && allDark; ++x) allDark = from[x] < 128;
        // The row starts out white, so the loop below only clears bits. For x = 10 it clears 0x20
        // in byte 1.
        std::memset(to, allDark ? 0x00 : 0xFF, *rowBytes);
        for (int x = 0; x < raster.width; ++x)
            if (from[x] < 128) to[x / 8] &= static_cast<png_byte>(~(0x80u >> (x % 8)));
    }
    return packed;
}

// What the libpng calls need, made before setjmp so that a jump back from
// libpng skips no destructor and finds nothing of its own in registers.
struct PngJob {
    std::vector<png_byte> rows;
    // Distance between row starts in rows; must match how PackRows laid them out.
    std::size_t rowBytes = 0;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool oneBit = true;
    png_uint_32 xPixelsPerMetre = 0;  // 0: no pHYs chunk
    png_uint_32 yPixelsPerMetre = 0;
};

// After a libpng error *file may hold the start of a PNG, so its content counts only when this
// returns true.
bool WritePng(const PngJob& job, std::string* file, std::string* error) {
    PngFailure failure;
    failure.message[0] = '\0';
    file->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError,
                                              OnPngWarning);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    // One test covers both failed creations; the destroy call accepts a null png.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *error = "cannot start the png writer";
        return false;
    }
    // Returns 0 when armed and 1 when OnPngError jumps here. png and info are not changed after
    // this point, so their values are still defined after the jump.
    if (setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        *error = std::string("png: ") + failure.message;
        return false;
    }
    png_set_write_fn(png, file, AppendToString, NoFlush);
    png_set_IHDR(png, info, job.width, job.height, job.oneBit ? 1 : 8,
                 job.oneBit ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.xPixelsPerMetre > 0) {
        png_set_pHYs(png, info, job.xPixelsPerMetre, job.yPixelsPerMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < job.height; ++y) png_write_row(png, job.rows.data() + job.rowBytes * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool PngFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error) {
    bool oneBit = IsBlackOnWhite(style);
    pcd_raster_options options;
    // Must come before the style's values, which overwrite these defaults.
    pcd_raster_options_init(&options);
    SetCommonLooks(style, &options);
    options.rgb = oneBit ? 0 : 1;
    Raster owned(pcd_render_raster(&symbol, &options));
    const pcd_raster& raster = *owned.raster;
    if (raster.status == PCD_ERR_IMAGE_SIZE) {
        // Widened to 64 bits before multiplying, since the refused size may not fit an int. With
        // 103 module columns, 10 rows, 2 x 6 pixel modules and quiet 2, the margin is 4 pixels and
        // the size 214 x 68, or 68 x 214 after a quarter turn.
        std::int64_t quiet = static_cast<std::int64_t>(style.quiet) * style.moduleWidth;
        std::int64_t width = static_cast<std::int64_t>(symbol.module_columns) * style.moduleWidth + 2 * quiet;
        std::int64_t height = static_cast<std::int64_t>(symbol.rows) * style.moduleHeight + 2 * quiet;
        if (style.rotate % 180 != 0) std::swap(width, height);
        *error = "a png of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is too large; each side may be at most " +
                 std::to_string(PCD_MAX_IMAGE_SIDE);
        return false;
    }
    if (raster.status != PCD_OK) {
        *error = std::string("cannot draw the png: ") + raster.message;
        return false;
    }
    PngJob job;
    job.rows = PackRows(raster, oneBit, &job.rowBytes);
    job.width = static_cast<png_uint_32>(raster.width);
    job.height = static_cast<png_uint_32>(raster.height);
    job.oneBit = oneBit;
    job.xPixelsPerMetre = job.yPixelsPerMetre = 0;
    if (style.xDpi > 0 && style.yDpi > 0) {
        // A quarter turn puts the symbol's vertical resolution across.
        bool across = style.rotate % 180 != 0;
        // With 203 dpi across and 300 down, a 90 degree turn stores 11811 for x and 7992 for y.
        job.xPixelsPerMetre = PixelsPerMetre(across ? style.yDpi : style.xDpi);
        job.yPixelsPerMetre = PixelsPerMetre(across ? style.xDpi : style.yDpi);
    }
    return WritePng(job, file, error);
}
