// pcd_render_raster: the symbol as 8-bit grey or RGB pixels.
#include <pellicorde/pcd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "record_init.h"
#include "block.h"
#include "picture.h"
#include "picture_rows.h"

namespace {

using pcd::Failure;
using pcd::Picture;

// The result handed out when memory has run out. It is static, so reporting the failure needs no
// allocation, and pcd_raster_free knows it by its address.
const pcd_raster kOutOfMemory = {PCD_ERR_MEMORY, "out of memory", 0, 0, 0, 0, nullptr};

pcd_raster* OutOfMemory() { return const_cast<pcd_raster*>(&kOutOfMemory); }

// Puts the record and its message into a single malloc block, so that one free releases both. The
// record has to start the block, because pcd_raster_free hands the raster pointer itself to free.
pcd_raster* FailureRaster(const Failure& failure) {
    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_raster));
    const std::size_t message = layout.Add(failure.message.size() + 1);
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    auto* raster = new (block + head) pcd_raster{};
    raster->status = failure.status;
    raster->message = pcd::PlaceString(block, message, failure.message);
    return raster;
}

// The options (NULL: the defaults) and the picture they draw; false with
// *failure set when either is refused.
bool PictureOf(const pcd_symbol* symbol, const pcd_raster_options* options,
               pcd_raster_options* o, Picture* picture, Failure* failure) {
    pcd_raster_options_init(o);
    if (options != nullptr) {
        // The assignment below copies a full pcd_raster_options, so the size must match first: a
        // shorter record would be read past its end.
        if (options->size != sizeof(pcd_raster_options))
            return pcd::Fail(failure, PCD_ERR_ARGUMENT,
                             "raster options.size is " + std::to_string(options->size) +
                                 "; this library takes " + std::to_string(sizeof(pcd_raster_options)) +
                                 " (set by pcd_raster_options_init)");
        *o = *options;
    }
    const pcd::PictureStyle style{o->module_width, o->module_height, o->quiet,
                                  o->dark,         o->light,         o->rotation};
    return pcd::MakePicture(symbol, style, picture, failure);
}

pcd_status WriteRows(const pcd_symbol* symbol, const pcd_raster_options* options, pcd_row_fn row,
                     void* context) {
    pcd_raster_options o;
    Picture picture;
    Failure failure;
    if (row == nullptr) return PCD_ERR_ARGUMENT;
    if (!PictureOf(symbol, options, &o, &picture, &failure)) return failure.status;
    const int channels = o.rgb ? 3 : 1;
    pcd::PictureRows rows(picture, channels);
    // One buffer serves the whole picture, and out.pixels points at it throughout. A callback that
    // needs a row later must copy it, since the next band overwrites it.
    std::vector<unsigned char> pixels(rows.RowBytes());
    pcd_raster_row out{static_cast<int>(rows.Width()), static_cast<int>(rows.Height()), channels,
                       0, pixels.data()};
    // Each band is painted once and handed on row by row.
    for (std::int64_t y = 0; y < rows.Height();) {
        rows.Paint(y, pixels.data());
        // The end is taken once, before y moves. If BandEnd(0) is 6, the callback gets the same
        // pixels with y 0 to 5, and painting resumes at 6.
        for (const std::int64_t end = rows.BandEnd(y); y < end; ++y) {
            out.y = static_cast<int>(y);
            if (row(context, &out) != 0) return PCD_ERR_WRITE;
        }
    }
    return PCD_OK;
}

pcd_raster* Render(const pcd_symbol* symbol, const pcd_raster_options* options) {
    pcd_raster_options o;
    Picture picture;
    Failure failure;
    if (!PictureOf(symbol, options, &o, &picture, &failure)) return FailureRaster(failure);

    const std::size_t channels = o.rgb ? 3 : 1;
    const std::size_t width = static_cast<std::size_t>(picture.width);
    const std::size_t height = static_cast<std::size_t>(picture.height);
    // Each side is at most PCD_MAX_IMAGE_SIDE, so this product fits 64 bits.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * channels;
    // Tested before the cast to size_t, which could cut the value where size_t has 32 bits; half
    // the range leaves room for the record and message. There 2,700,000,000 bytes are refused,
    // being above 2,147,483,647.
    if (bytes > SIZE_MAX / 2) return OutOfMemory();

    // The painter first: what it takes is freed should the block not be.
    pcd::PictureRows rows(picture, static_cast<int>(channels));
    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_raster));
    // Room for the terminating zero of the empty success message.
    const std::size_t message = layout.Add(1);
    const std::size_t pixels = layout.Add(static_cast<std::size_t>(bytes));
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    auto* raster = new (block + head) pcd_raster{};
    raster->status = PCD_OK;
    raster->message = pcd::PlaceString(block, message, std::string());
    // The rows are laid out by these sides, while the pixel area was sized from picture.width and
    // picture.height. Both pairs must have the same product: 300 by 100 turned to 100 by 300 still
    // takes 30000 pixels.
    raster->width = static_cast<int>(picture.OutWidth());
    raster->height = static_cast<int>(picture.OutHeight());
    raster->channels = static_cast<int>(channels);
    raster->stride = static_cast<std::size_t>(raster->width) * channels;
    raster->pixels = block + pixels;

    // Each band is painted once and copied down.
    for (std::int64_t y = 0; y < rows.Height();)
        y = rows.PaintBand(y, raster->pixels + static_cast<std::size_t>(y) * raster->stride);
    return raster;
}

}  // namespace

extern "C" {

void pcd_raster_options_init_sized(pcd_raster_options* options, size_t size) {
    pcd_raster_options o;
    std::memset(&o, 0, sizeof o);  // the padding too
    // What is not set here stays zero, so rgb is off and the default is one grey channel.
    o.module_width = 2;
    o.module_height = 6;
    o.quiet = 2;
    o.dark = 0x000000;
    o.light = 0xFFFFFF;
    pcd::InitRecord(options, size, o);
}

// The record's first size: what programs built with its first header pass.
void (pcd_raster_options_init)(pcd_raster_options* options) {
    pcd_raster_options_init_sized(options, sizeof(pcd_raster_options));
}

pcd_raster* pcd_render_raster(const pcd_symbol* symbol, const pcd_raster_options* options) {
    try {
        return Render(symbol, options);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

pcd_status pcd_write_raster(const pcd_symbol* symbol, const pcd_raster_options* options,
                            pcd_row_fn row, void* context) {
    try {
        return WriteRows(symbol, options, row, context);
    } catch (const std::bad_alloc&) {
        return PCD_ERR_MEMORY;
    }
}

void pcd_raster_free(pcd_raster* raster) {
    // The constant did not come from malloc and must not reach free. In other results the message
    // and pixels lie in the raster's own block and go with it, so a caller must not free them
    // separately.
    if (raster == nullptr || raster == &kOutOfMemory) return;
    std::free(raster);
}

}  // extern "C"
