/*
 * Decodes PNG data through libpng, either whole from memory or piece by piece as the bytes arrive.
 * Both ways share TakeHeader, which records the header and asks for 8-bit samples before the row
 * size is read. A libpng error stores its message in an ErrorJump and jumps back to the setjmp of
 * the function that called libpng. When streaming, libpng's callbacks find their State through the
 * progressive pointer and pass rows straight on, so the picture is never held.
 */
#include "png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace capi_test {

namespace {

struct ErrorJump {
    std::jmp_buf jump;
    std::string message;
};

// libpng requires that an error handler does not return. The message is copied before the jump, as
// its text need not outlive it.
void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorJump*>(png_get_error_ptr(png));
    error->message = message;
    std::longjmp(error->jump, 1);
}

// Warnings do not fail a decode; with no handler given, libpng would print them to stderr.
void OnWarning(png_structp, png_const_charp) {}

struct MemoryInput {
    const unsigned char* bytes;
    std::size_t length;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // Compares with what is left, so no sum can overflow: with 10 bytes and at = 8, a request for
    // 4 exceeds 2. png_error does not return, so the copy is skipped.
    if (length > input->length - input->at) png_error(png, "read past the end of the file");
    std::memcpy(out, input->bytes + input->at, length);
    input->at += length;
}

// The header fields, and the transformations to 8 bits a sample.
void TakeHeader(png_structp png, png_infop info, DecodedPng* out) {
    png_uint_32 width, height;
    int depth, colour, interlace;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    out->width = width;
    out->height = height;
    // Depth and colour type are kept as the file has them, before the transformations below.
    out->bitDepth = depth;
    out->colourType = colour;
    png_uint_32 x, y;
    int unit;
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
        out->hasPhys = true;
        out->physX = x;
        out->physY = y;
        out->physUnit = unit;
    }
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (depth == 16) png_set_strip_16(png);
    // The colour bit is set for palette images too, which matches their expansion to RGB.
    out->channels = (colour & PNG_COLOR_MASK_COLOR) ? 3 : 1;
    // Must follow the transformations and precede png_get_rowbytes: a 10-pixel row of 1-bit grey
    // then counts 10 bytes, not 2.
    png_read_update_info(png, info);
}

}  // namespace

DecodedPng DecodePng(const void* bytes, std::size_t length) {
    DecodedPng out;
    ErrorJump error;
    MemoryInput input{static_cast<const unsigned char*>(bytes), length, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // A libpng error below returns here a second time. png and info are not reassigned after this
    // point, so both can still be destroyed, and a fresh result carries only the message.
    if (setjmp(error.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        DecodedPng failed;
        failed.error = error.message;
        return failed;
    }
    png_set_read_fn(png, &input, ReadFromMemory);
    png_read_info(png, info);
    TakeHeader(png, info, &out);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    out.pixels.resize(rowBytes * out.height);
    rows.resize(out.height);
    // The pointers are taken after pixels has its final size, since a later resize could move the
    // buffer.
    for (std::uint32_t y = 0; y < out.height; ++y) rows[y] = out.pixels.data() + rowBytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // png_read_end has read through IEND, so an offset short of length means trailing bytes; ok is
    // not set then.
    if (input.at != length) {
        out.error = "bytes after IEND";
        return out;
    }
    out.ok = true;
    return out;
}

// libpng keeps pointers to this object and to its error member, so it lives on the heap at a fixed
// address.
struct PngStreamDecoder::State {
    RowFn onRow;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ErrorJump error;
    DecodedPng header;
    bool failed = false;
    bool finished = false;
    std::size_t rowBytes = 0;
};

namespace {

void OnInfo(png_structp png, png_infop info) {
    auto* state = static_cast<PngStreamDecoder::State*>(png_get_progressive_ptr(png));
    TakeHeader(png, info, &state->header);
    state->rowBytes = png_get_rowbytes(png, info);
}

// libpng passes a null row when an interlace pass leaves that row unchanged; such calls are
// dropped.
void OnRow(png_structp png, png_bytep row, png_uint_32 y, int) {
    auto* state = static_cast<PngStreamDecoder::State*>(png_get_progressive_ptr(png));
    if (row != nullptr) state->onRow(y, row, state->rowBytes);
}

void OnEnd(png_structp png, png_infop) {
    static_cast<PngStreamDecoder::State*>(png_get_progressive_ptr(png))->finished = true;
}

}  // namespace

PngStreamDecoder::PngStreamDecoder(RowFn onRow) : state_(new State) {
    state_->onRow = std::move(onRow);
    state_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state_->error, OnError, OnWarning);
    state_->info = png_create_info_struct(state_->png);
    png_set_progressive_read_fn(state_->png, state_.get(), OnInfo, OnRow, OnEnd);
}

// The body runs before state_ is released, so libpng's structures go while the State they point to
// still exists.
PngStreamDecoder::~PngStreamDecoder() { png_destroy_read_struct(&state_->png, &state_->info, nullptr); }

bool PngStreamDecoder::Feed(const void* bytes, std::size_t length) {
    if (state_->failed) return false;
    State* state = state_.get();
    // Set anew on each call, because a jump target is valid only while the function that called
    // setjmp is running.
    if (setjmp(state->error.jump)) {
        state->failed = true;
        return false;
    }
    png_process_data(state->png, state->info,
                     static_cast<png_bytep>(const_cast<void*>(bytes)), length);
    // True means the piece was accepted, not that the image is complete: a file cut between pieces
    // leaves finished() false.
    return true;
}

bool PngStreamDecoder::finished() const { return state_->finished; }
const std::string& PngStreamDecoder::error() const { return state_->error.message; }
const DecodedPng& PngStreamDecoder::header() const { return state_->header; }

}  // namespace capi_test
