// pcd_render_zpl and pcd_render_escpos: the raster's own rows, one pixel a
// printer dot, packed into the bitmaps label and receipt printers print.
#include <pellicorde/pcd.h>

#include <new>
#include <string>
#include <vector>

#include "record_init.h"
#include "document.h"
#include "picture.h"
#include "picture_rows.h"

namespace {

using pcd::Failure;
using pcd::Picture;

constexpr int kMaxOrigin = 32000;       // ZPL's ^FO range
constexpr int kMaxEscPosWidth = 65535;  // GS v 0's 16-bit byte count, kept to dots
constexpr int kEscPosBand = 2303;       // rows a GS v 0 command may carry

// Packed rows of the picture: 1 = a printed (dark) dot, most significant
// bit leftmost, each row padded with 0 bits to whole bytes.
struct DotBitmap {
    // Rows lie top to bottom without gaps, so row y starts at y * rowBytes and bits holds rowBytes
    // * rows bytes.
    std::size_t rowBytes = 0;
    std::int64_t rows = 0;
    std::vector<unsigned char> bits;
};

DotBitmap Dots(const Picture& picture) {
    pcd::PictureRows painter(picture, 1);
    DotBitmap bitmap;
    const std::size_t width = static_cast<std::size_t>(painter.Width());
    // Rounds up to whole bytes: 10 dots take 2 bytes, and dot 9 is bit 0x40 of the second. The
    // bits start at 0, so the loop below sets only the dark dots and the padding stays blank.
    bitmap.rowBytes = (width + 7) / 8;
    bitmap.rows = painter.Height();
    bitmap.bits.assign(bitmap.rowBytes * static_cast<std::size_t>(bitmap.rows), 0);
    std::vector<unsigned char> grey(painter.RowBytes());
    for (std::int64_t y = 0; y < bitmap.rows; ++y) {
        painter.Paint(y, grey.data());
        unsigned char* row = bitmap.bits.data() + static_cast<std::size_t>(y) * bitmap.rowBytes;
        for (std::size_t x = 0; x < width; ++x)
            if (grey[x] < 128) row[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
    }
    return bitmap;
}

std::string Zpl(const Picture& picture, const pcd_label_options& o) {
    const DotBitmap bitmap = Dots(picture);
    static const char kHex[] = "0123456789ABCDEF";
    // ^GFA counts bitmap bytes, not the hex digits that spell them: a picture of 10 by 3 dots has
    // 2 bytes a row and a total of 6, followed by 12 digits.
    const std::string total = std::to_string(bitmap.bits.size());
    std::string text = "^XA\n^FO" + std::to_string(o.origin_x) + ',' + std::to_string(o.origin_y) +
                       "^GFA," + total + ',' + total + ',' + std::to_string(bitmap.rowBytes) + ',';
    text.reserve(text.size() + 2 * bitmap.bits.size() + 16);
    for (unsigned char byte : bitmap.bits) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text + "^FS\n^XZ\n";
}

std::string EscPos(const Picture& picture, const pcd_label_options&) {
    const DotBitmap bitmap = Dots(picture);
    std::string data;
    // A tall picture becomes several commands, each with its own header: 5000 rows go out as 2303,
    // 2303 and 394. The last band must state its true row count, because the printer takes rows
    // times row bytes of data after the header.
    for (std::int64_t top = 0; top < bitmap.rows; top += kEscPosBand) {
        const std::int64_t rows = bitmap.rows - top < kEscPosBand ? bitmap.rows - top : kEscPosBand;
        // Both counts go low byte first: 576 dots are 72 bytes, sent as 0x48 0x00, and 2303 rows
        // are sent as 0xFF 0x08. Even 65535 dots, the largest max_width, make 8192 bytes, which
        // fits the two bytes.
        const char head[8] = {0x1D, 0x76, 0x30, 0x00,
                              static_cast<char>(bitmap.rowBytes & 0xFF),
                              static_cast<char>(bitmap.rowBytes >> 8),
                              static_cast<char>(rows & 0xFF), static_cast<char>(rows >> 8)};
        // The length is passed explicitly because the header holds zero bytes, at which a C string
        // would end.
        data.append(head, sizeof head);
        data.append(reinterpret_cast<const char*>(bitmap.bits.data()) +
                        static_cast<std::size_t>(top) * bitmap.rowBytes,
                    static_cast<std::size_t>(rows) * bitmap.rowBytes);
    }
    return data;
}

bool CheckLabel(const Picture& picture, const pcd_label_options& o, bool escPos,
                Failure* failure) {
    // Origin and max_width are checked for both formats, although EscPos writes no origin and Zpl
    // is not held to max_width. Only the comparison with the picture's width depends on escPos.
    if (o.origin_x < 0 || o.origin_x > kMaxOrigin || o.origin_y < 0 || o.origin_y > kMaxOrigin)
        return pcd::Fail(failure, PCD_ERR_OPTION,
                         "origin " + std::to_string(o.origin_x) + "," + std::to_string(o.origin_y) +
                             " dots: each must be from 0 to " + std::to_string(kMaxOrigin));
    if (o.max_width < 8 || o.max_width > kMaxEscPosWidth)
        return pcd::Fail(failure, PCD_ERR_OPTION,
                         "max_width " + std::to_string(o.max_width) + " dots: must be from 8 to " +
                             std::to_string(kMaxEscPosWidth));
    if (escPos && picture.OutWidth() > o.max_width)
        return pcd::Fail(failure, PCD_ERR_IMAGE_SIZE,
                         "the symbol is " + std::to_string(picture.OutWidth()) +
                             " dots wide; the printer takes " + std::to_string(o.max_width));
    return true;
}

pcd_document* Render(const pcd_symbol* symbol, const pcd_label_options* options, bool escPos) {
    pcd_label_options o;
    pcd_label_options_init(&o);
    Failure failure;
    // Null options mean the defaults set above. Otherwise the size field is compared before the
    // record is copied, since a record of another size would be read with the wrong layout.
    if (options != nullptr) {
        if (!pcd::CheckRecordSize(options->size, sizeof(pcd_label_options), "label", &failure))
            return pcd::FailedDocument(failure);
        o = *options;
    }
    Picture picture;
    // Colours do not print: dark dots are the printed ones.
    const pcd::PictureStyle style{o.module_width, o.module_height, o.quiet,
                                  0x000000,       0xFFFFFF,        o.rotation};
    // The order matters: CheckLabel needs the finished picture for its width, and the short
    // circuit leaves in failure the first refusal, which becomes the document's message.
    if (!pcd::MakePicture(symbol, style, &picture, &failure) ||
        !CheckLabel(picture, o, escPos, &failure))
        return pcd::FailedDocument(failure);
    return pcd::MakeDocument(escPos ? EscPos(picture, o) : Zpl(picture, o));
}

}  // namespace

extern "C" {

void pcd_label_options_init_sized(pcd_label_options* options, size_t size) {
    pcd_label_options o;
    std::memset(&o, 0, sizeof o);  // the padding too
    // Fields not named here, such as the origin and the rotation, stay 0 from the memset. The
    // default max_width of 576 dots is 72 bytes a row.
    o.module_width = 2;
    o.module_height = 6;
    o.quiet = 2;
    o.max_width = 576;
    pcd::InitRecord(options, size, o);
}

// The record's first size: what programs built with its first header pass.
void (pcd_label_options_init)(pcd_label_options* options) {
    pcd_label_options_init_sized(options, sizeof(pcd_label_options));
}

pcd_document* pcd_render_zpl(const pcd_symbol* symbol, const pcd_label_options* options) {
    try {
        return Render(symbol, options, false);
    } catch (const std::bad_alloc&) {
        // An exception must not cross into C code. This record is static, so returning it needs no
        // memory, and the caller may pass it to pcd_document_free like the others.
        return pcd::OutOfMemoryDocument();
    }
}

pcd_document* pcd_render_escpos(const pcd_symbol* symbol, const pcd_label_options* options) {
    try {
        // Same path as ZPL, but the result is binary with zero bytes in it, so callers must go by
        // the document's length.
        return Render(symbol, options, true);
    } catch (const std::bad_alloc&) {
        return pcd::OutOfMemoryDocument();
    }
}

}  // extern "C"
