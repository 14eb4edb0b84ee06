// pcd_render_raster: the symbol as 8-bit grey or RGB pixels.
#include <pellicorde/pcd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "block.h"
#include "picture.h"

namespace {

using pcd::Failure;
using pcd::Picture;

// Serves when no block can be had; pcd_raster_free tells it apart by address, so it must stay a
// single object.
const pcd_raster kOutOfMemory = {PCD_ERR_MEMORY, "out of memory", 0, 0, 0, 0, nullptr};

pcd_raster* OutOfMemory() { return const_cast<pcd_raster*>(&kOutOfMemory); }

struct Pixel {
    unsigned char bytes[3];
};

// Splits a 0xRRGGBB colour into bytes for RGB, or weighs it into one grey byte. The weights add up
// to 1000, so white stays 255, and the 500 rounds to nearest: pure red gives (76245 + 500) / 1000
// = 76. In grey only bytes[0] has meaning.
Pixel PixelOf(std::uint32_t colour, int channels) {
    const unsigned r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    if (channels == 3) return Pixel{{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                     static_cast<unsigned char>(b)}};
    return Pixel{{static_cast<unsigned char>((299 * r + 587 * g + 114 * b + 500) / 1000), 0, 0}};
}

// Converts both colours once, then draws the whole picture from top to bottom. It keeps a
// reference to the picture, which must outlive it, and reads the symbol's modules through that.
class Painter {
public:
    Painter(const Picture& picture, int channels)
        : picture_(picture), channels_(static_cast<std::size_t>(channels)),
          dark_(PixelOf(picture.style.dark, channels)), light_(PixelOf(picture.style.light, channels)) {}

    // The unrotated picture into out (width x height pixels, no padding).
    void Paint(unsigned char* out) const {
        // Sizes without rotation, even if the style asks for one: the buffer must hold height rows
        // of this stride, and Rotate turns it afterwards.
        const std::size_t width = static_cast<std::size_t>(picture_.width);
        const std::size_t stride = width * channels_;
        const std::size_t quiet = static_cast<std::size_t>(picture_.quietPixels);
        const pcd_symbol& symbol = *picture_.symbol;
        const std::size_t moduleWidth = static_cast<std::size_t>(picture_.style.moduleWidth);
        unsigned char* line = out;
        for (std::size_t y = 0; y < quiet; ++y, line += stride)
            Fill(line, width, picture_.quietDark);
        for (int row = 0; row < symbol.rows; ++row) {
            unsigned char* first = line;
            Fill(first, quiet, picture_.quietDark);
            // Each module becomes a run of moduleWidth pixels behind the left quiet zone. With a
            // quiet zone of 4 pixels and width 2, column 3 starts at pixel 4 + 3 * 2 = 10, which
            // is byte 30 in RGB.
            for (int column = 0; column < symbol.module_columns; ++column)
                Fill(first + (quiet + column * moduleWidth) * channels_, moduleWidth,
                     pcd_module(&symbol, row, column) == 1);
            Fill(first + (width - quiet) * channels_, quiet, picture_.quietDark);
            line += stride;
            // Only the first pixel line of a row is drawn module by module; the rest are copies of
            // it, so the loop starts at 1 and a module height of 1 copies nothing. `line` ends at
            // the start of the next row.
            for (int copy = 1; copy < picture_.style.moduleHeight; ++copy, line += stride)
                std::memcpy(line, first, stride);
        }
        for (std::size_t y = 0; y < quiet; ++y, line += stride)
            Fill(line, width, picture_.quietDark);
    }

private:
    void Fill(unsigned char* at, std::size_t count, bool dark) const {
        const Pixel& pixel = dark ? dark_ : light_;
        // Grey needs one byte per pixel, so memset can fill the run at once. The loop below relies
        // on channels being 3 otherwise.
        if (channels_ == 1) {
            std::memset(at, pixel.bytes[0], count);
            return;
        }
        for (std::size_t i = 0; i < count; ++i, at += 3) std::memcpy(at, pixel.bytes, 3);
    }

    const Picture& picture_;
    std::size_t channels_;
    Pixel dark_;
    Pixel light_;
};

// Copies the unrotated picture `from` (w x h) into `to`, turned clockwise.
void Rotate(const unsigned char* from, std::size_t w, std::size_t h, std::size_t channels,
            int rotation, unsigned char* to) {
    // A quarter turn swaps the sides, a half turn keeps them.
    const std::size_t outWidth = rotation == 180 ? w : h;
    const std::size_t outHeight = rotation == 180 ? h : w;
    // Walks the output in order and looks up the source pixel for each position, so every output
    // pixel is written exactly once. The two buffers must not overlap, since a pixel could be
    // overwritten before it is read.
    for (std::size_t y = 0; y < outHeight; ++y) {
        unsigned char* out = to + y * outWidth * channels;
        for (std::size_t x = 0; x < outWidth; ++x, out += channels) {
            std::size_t sx, sy;
            // For a source 3 wide and 2 high, output pixel (0, 0) comes from (0, 1), the bottom
            // left, at 90 degrees; from (2, 1), the bottom right, at 180; and from (2, 0), the top
            // right, at 270. The last branch takes any other value as 270, which holds because
            // MakePicture admits no more and 0 never gets here.
            if (rotation == 90) {
                sx = y;
                sy = h - 1 - x;
            } else if (rotation == 180) {
                sx = w - 1 - x;
                sy = h - 1 - y;
            } else {
                sx = w - 1 - y;
                sy = x;
            }
            std::memcpy(out, from + (sy * w + sx) * channels, channels);
        }
    }
}

pcd_raster* FailureRaster(const Failure& failure) {
    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_raster));
    const std::size_t message = layout.Add(failure.message.size() + 1);
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    // The braces zero the struct, so a failed raster has null pixels and sizes of 0. It lies at
    // the start of the block, as pcd_raster_free requires.
    auto* raster = new (block + head) pcd_raster{};
    raster->status = failure.status;
    raster->message = pcd::PlaceString(block, message, failure.message);
    return raster;
}

// Runs the checks first, then takes all the memory, then paints, so nothing can fail once drawing
// begins. Null options mean the defaults.
pcd_raster* Render(const pcd_symbol* symbol, const pcd_raster_options* options) {
    pcd_raster_options o;
    pcd_raster_options_init(&o);
    Failure failure;
    if (options != nullptr) {
        // Must precede the copy below, which reads a whole struct: a caller whose struct is
        // smaller would have memory beyond it read.
        if (options->size != sizeof(pcd_raster_options)) {
            pcd::Fail(&failure, PCD_ERR_ARGUMENT,
                      "raster options.size is " + std::to_string(options->size) +
                          "; this library takes " + std::to_string(sizeof(pcd_raster_options)) +
                          " (set by pcd_raster_options_init)");
            return FailureRaster(failure);
        }
        o = *options;
    }
    Picture picture;
    // The values go by position, so their order has to match the fields of PictureStyle.
    const pcd::PictureStyle style{o.module_width, o.module_height, o.quiet,
                                  o.dark,         o.light,         o.rotation};
    if (!pcd::MakePicture(symbol, style, &picture, &failure)) return FailureRaster(failure);

    const std::size_t channels = o.rgb ? 3 : 1;
    const std::size_t width = static_cast<std::size_t>(picture.width);
    const std::size_t height = static_cast<std::size_t>(picture.height);
    // Each side is at most PCD_MAX_IMAGE_SIDE, so this product fits 64 bits.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * channels;
    // Where size_t has 32 bits the product may not fit it. Half the range as the limit keeps the
    // casts below exact and leaves room for the struct and the message in the same block.
    if (bytes > SIZE_MAX / 2) return OutOfMemory();

    // Taken before the block, so that a throwing allocation leaks nothing.
    std::vector<unsigned char> upright;
    // Rotation needs a second buffer of the same size, as Rotate cannot work in place. Without it
    // the painter writes straight into the result.
    if (o.rotation != 0) upright.resize(static_cast<std::size_t>(bytes));

    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_raster));
    const std::size_t message = layout.Add(1);
    const std::size_t pixels = layout.Add(static_cast<std::size_t>(bytes));
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    auto* raster = new (block + head) pcd_raster{};
    raster->status = PCD_OK;
    raster->message = pcd::PlaceString(block, message, std::string());
    // The drawn sides, unlike `width` and `height` above, which stay upright for Rotate. An
    // upright 214 x 68 turned by 90 degrees is reported as 68 x 214, with a stride of 68 * 3 = 204
    // bytes in RGB.
    raster->width = static_cast<int>(picture.OutWidth());
    raster->height = static_cast<int>(picture.OutHeight());
    raster->channels = static_cast<int>(channels);
    raster->stride = static_cast<std::size_t>(raster->width) * channels;
    raster->pixels = block + pixels;

    Painter painter(picture, static_cast<int>(channels));
    if (o.rotation == 0) {
        painter.Paint(raster->pixels);
    } else {
        painter.Paint(upright.data());
        Rotate(upright.data(), width, height, channels, o.rotation, raster->pixels);
    }
    return raster;
}

}  // namespace

extern "C" {

// Zeroing first leaves rgb and rotation at 0, so the default is an upright grey picture; the other
// fields need values that are not zero or are spelled out.
void pcd_raster_options_init(pcd_raster_options* options) {
    if (options == nullptr) return;
    *options = pcd_raster_options{};
    options->size = sizeof(pcd_raster_options);
    options->module_width = 2;
    options->module_height = 6;
    options->quiet = 2;
    options->dark = 0x000000;
    options->light = 0xFFFFFF;
}

// Keeps exceptions from crossing into C: a bad_alloc from the rotation buffer or a message string
// becomes the static raster.
pcd_raster* pcd_render_raster(const pcd_symbol* symbol, const pcd_raster_options* options) {
    try {
        return Render(symbol, options);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

void pcd_raster_free(pcd_raster* raster) {
    // The static raster was never allocated. For others the pixels and message share the raster's
    // block, so this one free releases them too.
    if (raster == nullptr || raster == &kOutOfMemory) return;
    std::free(raster);
}

}  // extern "C"
