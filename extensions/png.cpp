// pcd_write_png and pcd_render_png: PNG files written by the library itself,
// row by row from the raster's own rows, compressed by deflate.h.
#include <pellicorde/pcd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "record_init.h"
#include "block.h"
#include "checksums.h"
#include "deflate.h"
#include "picture.h"
#include "picture_rows.h"

namespace {

using pcd::Failure;

constexpr std::size_t kIdatBytes = 32768;  // image data per chunk
constexpr unsigned char kFilterNone = 0;
constexpr unsigned char kFilterUp = 2;  // a row equal to the one above is all zeros
constexpr double kMetresPerInch = 0.0254;
constexpr double kMaxPixelsPerMetre = 2147483647.0;  // PNG's four-byte integers

void PutBigEndian(std::uint32_t value, unsigned char* at) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Chunks to the caller's callback, each in one call.
class ChunkWriter : public pcd::ByteSink {
public:
    // Chunks of up to `largest` bytes of data.
    ChunkWriter(pcd_write_fn write, void* context, std::size_t largest)
        : write_(write), context_(context) {
        chunk_.reserve(largest + 12);
    }

    bool Raw(const unsigned char* bytes, std::size_t length) {
        return write_(context_, bytes, length) == 0;
    }

    // Length, type, data and the CRC of type and data; length within the
    // largest.
    bool Chunk(const char* type, const unsigned char* data, std::size_t length) {
        chunk_.resize(length + 12);  // within the reserved capacity
        PutBigEndian(static_cast<std::uint32_t>(length), chunk_.data());
        std::memcpy(chunk_.data() + 4, type, 4);
        if (length > 0) std::memcpy(chunk_.data() + 8, data, length);
        PutBigEndian(pcd::Crc32(chunk_.data() + 4, length + 4), chunk_.data() + 8 + length);
        return Raw(chunk_.data(), chunk_.size());
    }

    bool Put(const unsigned char* bytes, std::size_t length) override {
        return Chunk("IDAT", bytes, length);
    }

private:
    pcd_write_fn write_;
    void* context_;
    std::vector<unsigned char> chunk_;
};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Pixels per metre for dpi, or 0 when dpi is out of range.
std::uint32_t PixelsPerMetre(double dpi) {
    const double perMetre = std::floor(dpi / kMetresPerInch + 0.5);
    if (!(perMetre >= 1 && perMetre <= kMaxPixelsPerMetre)) return 0;
    return static_cast<std::uint32_t>(perMetre);
}

// options->size first: a record of another size is not read any further.
bool CheckOptions(const pcd_png_options* options, pcd_write_fn write, Failure* failure) {
    if (options->size != sizeof(pcd_png_options))
        return pcd::Fail(failure, PCD_ERR_ARGUMENT,
                         "png options.size is " + std::to_string(options->size) +
                             "; this library takes " + std::to_string(sizeof(pcd_png_options)) +
                             " (set by pcd_png_options_init)");
    if (options->raster.size != sizeof(pcd_raster_options))
        return pcd::Fail(failure, PCD_ERR_ARGUMENT,
                         "png options.raster.size is " + std::to_string(options->raster.size) +
                             "; this library takes " + std::to_string(sizeof(pcd_raster_options)) +
                             " (set by pcd_png_options_init)");
    if (write == nullptr) return pcd::Fail(failure, PCD_ERR_ARGUMENT, "write is NULL");
    return true;
}

bool CheckResolution(double x, double y, Failure* failure) {
    if (x == 0 && y == 0) return true;
    if (PixelsPerMetre(x) > 0 && PixelsPerMetre(y) > 0) return true;
    return pcd::Fail(failure, PCD_ERR_OPTION,
                     "resolution " + Number(x) + " x " + Number(y) +
                         " dpi: both must be 0 (none) or both from 0.0127 to 54546084 dpi");
}

// 1-bit grey packed most significant bit first, 1 = white (luma 128 and
// up); the bits past the last pixel are white unless the whole row is dark,
// as in the tool's files.
void Pack(const unsigned char* grey, std::size_t width, unsigned char* packed, std::size_t bytes) {
    bool allDark = true;
    for (std::size_t x = 0; x < width && allDark; ++x) allDark = grey[x] < 128;
    std::memset(packed, allDark ? 0x00 : 0xFF, bytes);
    for (std::size_t x = 0; x < width; ++x)
        if (grey[x] < 128) packed[x / 8] &= static_cast<unsigned char>(~(0x80u >> (x % 8)));
}

bool BlackAndWhite(const pcd_raster_options& o) {
    return (o.dark == 0x000000 && o.light == 0xFFFFFF) || (o.dark == 0xFFFFFF && o.light == 0x000000);
}

pcd_status Write(const pcd_symbol* symbol, const pcd_png_options* given, pcd_write_fn write,
                 void* context, Failure* failure) {
    pcd_png_options options;
    pcd_png_options_init(&options);
    if (given != nullptr) {
        if (!CheckOptions(given, write, failure)) return failure->status;
        options = *given;
    } else if (!CheckOptions(&options, write, failure)) {
        return failure->status;
    }
    const pcd_raster_options& o = options.raster;
    pcd::Picture picture;
    const pcd::PictureStyle style{o.module_width, o.module_height, o.quiet,
                                  o.dark,         o.light,         o.rotation};
    if (!pcd::MakePicture(symbol, style, &picture, failure)) return failure->status;
    if (!CheckResolution(options.dpi_x, options.dpi_y, failure)) return failure->status;

    // Every buffer is taken before the first byte goes out.
    const bool oneBit = BlackAndWhite(o);
    pcd::PictureRows painter(picture, oneBit ? 1 : 3);
    const std::size_t width = static_cast<std::size_t>(painter.Width());
    const std::size_t rowBytes = oneBit ? (width + 7) / 8 : painter.RowBytes();
    std::vector<unsigned char> painted(oneBit ? painter.RowBytes() : 0);
    std::vector<unsigned char> row(rowBytes), above(rowBytes);
    // Buffers for the stream's length: a small picture takes little memory.
    const std::uint64_t streamBytes = static_cast<std::uint64_t>(painter.Height()) * (rowBytes + 1);
    const std::size_t piece =
        streamBytes < kIdatBytes ? static_cast<std::size_t>(streamBytes / 2 + 512) : kIdatBytes;
    ChunkWriter out(write, context, piece);
    pcd::ZlibWriter zlib(&out, piece, streamBytes);

    const auto stopped = [failure] {
        failure->status = PCD_ERR_WRITE;
        failure->message = "the write callback stopped the png";
        return PCD_ERR_WRITE;
    };
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!out.Raw(kSignature, sizeof kSignature)) return stopped();
    unsigned char header[13];
    PutBigEndian(static_cast<std::uint32_t>(width), header);
    PutBigEndian(static_cast<std::uint32_t>(painter.Height()), header + 4);
    header[8] = oneBit ? 1 : 8;  // bit depth
    header[9] = oneBit ? 0 : 2;  // greyscale, or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
    if (!out.Chunk("IHDR", header, sizeof header)) return stopped();
    if (options.dpi_x > 0) {
        // The resolutions follow the symbol's axes through a quarter turn.
        const bool turned = o.rotation % 180 != 0;
        unsigned char physical[9];
        PutBigEndian(PixelsPerMetre(turned ? options.dpi_y : options.dpi_x), physical);
        PutBigEndian(PixelsPerMetre(turned ? options.dpi_x : options.dpi_y), physical + 4);
        physical[8] = 1;  // the unit is the metre
        if (!out.Chunk("pHYs", physical, sizeof physical)) return stopped();
    }

    if (!zlib.Start()) return stopped();
    static const unsigned char kRepeated[2] = {kFilterUp, 0};
    std::int64_t bandEnd = 0;
    for (std::int64_t y = 0; y < painter.Height(); ++y) {
        bool repeated = y < bandEnd;
        if (!repeated) {
            bandEnd = painter.BandEnd(y);
            row.swap(above);
            if (oneBit) {
                painter.Paint(y, painted.data());
                Pack(painted.data(), width, row.data(), rowBytes);
            } else {
                painter.Paint(y, row.data());
            }
            repeated = y > 0 && row == above;
        }
        bool ok;
        if (repeated) {
            ok = zlib.Bytes(kRepeated, 2) && zlib.RepeatLast(rowBytes - 1);
        } else {
            ok = zlib.Bytes(&kFilterNone, 1) && zlib.Bytes(row.data(), rowBytes);
        }
        if (!ok) return stopped();
    }
    if (!zlib.Finish() || !out.Chunk("IEND", nullptr, 0)) return stopped();
    return PCD_OK;
}

// ---- pcd_render_png: the file in one block, the record first ----

const pcd_png kOutOfMemory = {PCD_ERR_MEMORY, "out of memory", nullptr, 0};

pcd_png* OutOfMemory() { return const_cast<pcd_png*>(&kOutOfMemory); }

pcd_png* FailurePng(const Failure& failure) {
    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_png));
    const std::size_t message = layout.Add(failure.message.size() + 1);
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    auto* png = new (block + head) pcd_png{};
    png->status = failure.status;
    png->message = pcd::PlaceString(block, message, failure.message);
    return png;
}

// A block that grows as the file comes in: the record, "", then the bytes.
struct Growing {
    unsigned char* block = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
    std::size_t start = 0;  // where the bytes begin
};

int Append(void* context, const void* bytes, std::size_t length) {
    auto* file = static_cast<Growing*>(context);
    if (length > file->capacity - file->used) {
        std::size_t capacity = file->capacity * 2;
        if (capacity < file->used + length) capacity = file->used + length;
        void* grown = std::realloc(file->block, capacity);
        if (grown == nullptr) return 1;
        file->block = static_cast<unsigned char*>(grown);
        file->capacity = capacity;
    }
    std::memcpy(file->block + file->used, bytes, length);
    file->used += length;
    return 0;
}

pcd_png* Render(const pcd_symbol* symbol, const pcd_png_options* options) {
    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_png));
    const std::size_t message = layout.Add(1);
    Growing file;
    file.start = layout.Add(0);
    file.capacity = file.start + 4096;
    file.block = static_cast<unsigned char*>(std::malloc(file.capacity));
    if (file.block == nullptr) return OutOfMemory();
    file.used = file.start;
    Failure failure;
    pcd_status status;
    try {
        status = Write(symbol, options, Append, &file, &failure);
    } catch (const std::bad_alloc&) {
        status = PCD_ERR_MEMORY;
    }
    if (status != PCD_OK) {
        std::free(file.block);
        // Here the callback refuses only when memory runs out.
        if (status == PCD_ERR_WRITE || status == PCD_ERR_MEMORY) return OutOfMemory();
        return FailurePng(failure);
    }
    auto* png = new (file.block + head) pcd_png{};
    png->status = PCD_OK;
    png->message = pcd::PlaceString(file.block, message, std::string());
    png->bytes = file.block + file.start;
    png->length = file.used - file.start;
    return png;
}

}  // namespace

extern "C" {

void pcd_png_options_init_sized(pcd_png_options* options, size_t size) {
    pcd_png_options o;
    std::memset(&o, 0, sizeof o);  // the padding too
    pcd_raster_options_init(&o.raster);
    pcd::InitRecord(options, size, o);
}

// The record's first size: what programs built with its first header pass.
void (pcd_png_options_init)(pcd_png_options* options) {
    pcd_png_options_init_sized(options, sizeof(pcd_png_options));
}

pcd_status pcd_write_png(const pcd_symbol* symbol, const pcd_png_options* options,
                         pcd_write_fn write, void* context) {
    Failure failure;
    try {
        return Write(symbol, options, write, context, &failure);
    } catch (const std::bad_alloc&) {
        return PCD_ERR_MEMORY;
    }
}

pcd_png* pcd_render_png(const pcd_symbol* symbol, const pcd_png_options* options) {
    try {
        return Render(symbol, options);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

void pcd_png_free(pcd_png* png) {
    if (png == nullptr || png == &kOutOfMemory) return;
    std::free(png);
}

}  // extern "C"
