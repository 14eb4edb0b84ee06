// The tool's PNG: the library's raster rows, one at a time, through libpng,
// so that no whole picture is held whatever its size.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <png.h>

#include "writers.h"

namespace {

// The match is exact: white on black, or a near-black foreground, goes the RGB way.
bool IsBlackOnWhite(const DrawStyle& style) {
    return Rgb(style.foreground) == 0x000000 && Rgb(style.background) == 0xFFFFFF;
}

// Rounds to nearest: 300 dpi is 11811.02 per metre and gives 11811.
png_uint_32 PixelsPerMetre(int dpi) {
    return static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
}

// Everything one PNG needs, in memory rather than in locals of the frames
// that call setjmp, so that a jump back from libpng finds it intact.
struct PngJob {
    const ContentWrite* write = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump;
    char message[200] = "";
    bool writeFailed = false;  // the content's write failed (its errno is kept there)
    bool oneBit = true;
    png_uint_32 xPixelsPerMetre = 0;  // 0: no pHYs chunk
    png_uint_32 yPixelsPerMetre = 0;
    std::vector<png_byte> packed;  // a 1-bit row
    std::vector<unsigned char> grey;  // the grey row it was packed from
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    // libpng's "Out of memory" in the words of the tool's other messages.
    const bool memory = std::strcmp(message, "Out of memory") == 0;
    std::snprintf(job->message, sizeof job->message, "%s", memory ? "out of memory" : message);
    std::longjmp(job->jump, 1);
}

// Replaces libpng's default, which prints warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

void WriteOut(png_structp png, png_bytep data, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (!(*job->write)(reinterpret_cast<const char*>(data), length)) {
        job->writeFailed = true;
        png_error(png, "write failed");
    }
}

// A null flush function would select libpng's stdio one, which takes the io pointer for a FILE*.
void NoFlush(png_structp) {}

// Eight grey pixels as eight bits, the first one highest (1 = 128 or more).
unsigned PackEight(const unsigned char* grey) {
    std::uint64_t pixels = 0;
    for (int i = 0; i < 8; ++i) pixels = pixels << 8 | grey[i];  // the first in the top byte
    // Each byte's top bit, gathered into the top byte in the same order.
    return static_cast<unsigned>(((pixels & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56);
}

// A grey row as libpng takes it at 1 bit: packed most significant bit first
// (1 = white). The bits past the last pixel are white unless the whole row
// is dark, as they have always been in the tool's files.
void Pack(const unsigned char* grey, int width, std::vector<png_byte>* packed) {
    png_byte* out = packed->data();
    bool allDark = true;
    int x = 0;
    for (; x + 8 <= width; x += 8, ++out) {
        const unsigned byte = PackEight(grey + x);
        *out = static_cast<png_byte>(byte);
        allDark = allDark && byte == 0;
    }
    if (x < width) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte = byte << 1 | (x + bit >= width || grey[x + bit] >= 128 ? 1u : 0u);
        const unsigned tail = 0xFFu >> (width - x);  // the bits past the last pixel
        allDark = allDark && (byte & ~tail & 0xFFu) == 0;
        *out = static_cast<png_byte>(allDark ? byte & ~tail : byte);
    }
}

// The header at the first row, then each row; 1 stops the raster on a
// libpng error or a failed write.
int OnRow(void* context, const pcd_raster_row* row) {
    auto* job = static_cast<PngJob*>(context);
    if (setjmp(job->jump)) return 1;
    if (row->y == 0) {
        png_set_IHDR(job->png, job->info, static_cast<png_uint_32>(row->width),
                     static_cast<png_uint_32>(row->height), job->oneBit ? 1 : 8,
                     job->oneBit ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (job->xPixelsPerMetre > 0)
            png_set_pHYs(job->png, job->info, job->xPixelsPerMetre, job->yPixelsPerMetre,
                         PNG_RESOLUTION_METER);
        png_write_info(job->png, job->info);
    }
    if (job->oneBit) {
        if (row->y == 0) {
            try {
                job->packed.resize((static_cast<std::size_t>(row->width) + 7) / 8);
                job->grey.resize(static_cast<std::size_t>(row->width));
            } catch (const std::bad_alloc&) {
                std::snprintf(job->message, sizeof job->message, "out of memory");
                return 1;
            }
        }
        // The rows of a module are alike: packed once.
        const std::size_t width = static_cast<std::size_t>(row->width);
        if (row->y == 0 || std::memcmp(job->grey.data(), row->pixels, width) != 0) {
            std::memcpy(job->grey.data(), row->pixels, width);
            Pack(row->pixels, row->width, &job->packed);
        }
        png_write_row(job->png, job->packed.data());
    } else {
        png_write_row(job->png, row->pixels);
    }
    return 0;
}

std::string TooLarge(const pcd_symbol& symbol, const DrawStyle& style) {
    std::int64_t quiet = static_cast<std::int64_t>(style.quiet) * style.moduleWidth;
    std::int64_t width = static_cast<std::int64_t>(symbol.module_columns) * style.moduleWidth + 2 * quiet;
    std::int64_t height = static_cast<std::int64_t>(symbol.rows) * style.moduleHeight + 2 * quiet;
    if (style.rotate % 180 != 0) std::swap(width, height);
    return "a png of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is too large; each side may be at most " + std::to_string(PCD_MAX_IMAGE_SIDE);
}

// libpng's part of a job already set up: the raster's status, or
// kPngJumped when libpng gave up. The frame that calls setjmp holds no C++
// object, so that nothing in it is left half-made by the jump back.
constexpr int kPngJumped = -1;

int RunPng(const pcd_symbol& symbol, const pcd_raster_options& options, PngJob* job) {
    if (setjmp(job->jump)) return kPngJumped;
    png_set_write_fn(job->png, job, WriteOut, NoFlush);
    const pcd_status status = pcd_write_raster(&symbol, &options, OnRow, job);
    if (status == PCD_OK) png_write_end(job->png, nullptr);
    return status;
}

// The file through libpng, from a job already set up.
bool Stream(const pcd_symbol& symbol, const DrawStyle& style, const pcd_raster_options& options,
            PngJob* job, std::string* error) {
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
    job->info = job->png == nullptr ? nullptr : png_create_info_struct(job->png);
    if (job->info == nullptr) {
        *error = "cannot start the png writer";
        return false;
    }
    switch (RunPng(symbol, options, job)) {
        case PCD_OK:
            return true;
        case kPngJumped:
        case PCD_ERR_WRITE:  // libpng gave up within a row
            if (!job->writeFailed) *error = std::string("png: ") + job->message;
            return false;
        case PCD_ERR_IMAGE_SIZE:
            *error = TooLarge(symbol, style);
            return false;
        case PCD_ERR_MEMORY:
            *error = "cannot draw the png: out of memory";
            return false;
        default:
            *error = "cannot draw the png: the options were refused";
            return false;
    }
}

}  // namespace

bool WritePng(const pcd_symbol& symbol, const DrawStyle& style, const ContentWrite& write,
              std::string* error) {
    const bool oneBit = IsBlackOnWhite(style);
    pcd_raster_options options;
    pcd_raster_options_init(&options);
    SetCommonLooks(style, &options);
    options.rgb = oneBit ? 0 : 1;
    PngJob job;
    job.write = &write;
    job.oneBit = oneBit;
    if (style.xDpi > 0 && style.yDpi > 0) {
        // A quarter turn puts the symbol's vertical resolution across.
        const bool across = style.rotate % 180 != 0;
        job.xPixelsPerMetre = PixelsPerMetre(across ? style.yDpi : style.xDpi);
        job.yPixelsPerMetre = PixelsPerMetre(across ? style.xDpi : style.yDpi);
    }
    const bool ok = Stream(symbol, style, options, &job, error);
    png_destroy_write_struct(&job.png, &job.info);
    return ok;
}

bool PngFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error) {
    file->clear();
    return WritePng(symbol, style,
                    [file](const char* data, std::size_t size) {
                        file->append(data, size);
                        return true;
                    },
                    error);
}
