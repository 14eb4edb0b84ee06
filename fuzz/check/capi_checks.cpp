#include "capi_checks.h"

#include "check_support.h"
#include "fewest_codewords.h"
#include "reference.h"
#include "stages.h"

#include <pellicorde/pcd.h>
#include <png.h>

#include "symbol.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pcdfuzz {

namespace {

// What one pcd_encode call is asked to do.
struct Request {
    std::string input;
    pcd_options options;
    bool haveId = false;
    std::string macroId;
    bool haveName = false;
    std::string macroName;
    std::string trace;  // what the trace callback received
};

void CollectTrace(void* context, const char* line, std::size_t length) {
    auto* request = static_cast<Request*>(context);
    PCD_REQUIRE(line != nullptr && line[length] == '\0', "a trace line is not zero-terminated");
    request->trace.append(line, length);
}

bool ValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned c = *p++;
        if (c < 0x80) continue;
        int more;
        unsigned value, minimum;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1, value = c & 0x1F, minimum = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, value = c & 0x0F, minimum = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, value = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        for (int i = 0; i < more; ++i) {
            if (p >= end || (*p & 0xC0) != 0x80) return false;
            value = value << 6 | (*p++ & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
    }
    return true;
}

bool HasHighByte(const std::string& text) {
    for (unsigned char c : text)
        if (c > 0x7F) return true;
    return false;
}

// The file ID codewords of a well-formed macro_id; false when it is not one.
bool ParseId(const std::string& id, std::vector<Codeword>* codewords) {
    if (id.empty() || id.size() % 3 != 0 || id.size() > PCD_MAX_MACRO_ID_DIGITS) return false;
    codewords->clear();
    for (std::size_t i = 0; i < id.size(); i += 3) {
        int value = 0;
        for (std::size_t j = i; j < i + 3; ++j) {
            if (id[j] < '0' || id[j] > '9') return false;
            value = value * 10 + (id[j] - '0');
        }
        if (value > 899) return false;
        codewords->push_back(value);
    }
    return true;
}

bool AnyVariant(const pcd_options& o) {
    return o.compact || o.reader_init || o.eci != PCD_ECI_NONE || o.utf8 || o.macro || o.optimal;
}

// Which refusals the request calls for.
struct Refusals {
    bool option = false;     // an option refusal is due
    bool optionMay = false;  // one would be fair
    bool tooLong = false;
    bool utf8 = false;
    bool any() const { return option || tooLong || utf8; }
};

Refusals Expected(const Request& r) {
    const pcd_options& o = r.options;
    Refusals expected;
    std::vector<Codeword> id;
    expected.option = (o.eci != PCD_ECI_NONE && (o.eci < 0 || o.eci > PCD_MAX_ECI)) ||
                      (o.utf8 && o.eci != PCD_ECI_NONE && o.eci != 26) ||
                      (o.macro && r.haveId && !ParseId(r.macroId, &id)) ||
                      (o.exact_shape && (o.rows == 0 || o.columns == 0));
    // Fair too: a malformed ID, an empty name, or macro fields without macro.
    expected.optionMay = expected.option || (r.haveId && !ParseId(r.macroId, &id)) ||
                         (r.haveName && r.macroName.empty()) ||
                         (!o.macro && (r.haveId || r.haveName));
    expected.tooLong = r.input.size() > (o.macro ? std::size_t{PCD_MAX_MACRO_INPUT}
                                                 : std::size_t{PCD_MAX_INPUT_LENGTH});
    expected.utf8 = o.utf8 && !ValidUtf8(r.input);
    return expected;
}

// The record EncodeSymbol gets for the same wishes (the exports' mapping).
void SetRecord(const Request& r, Pdf417Symbol* record) {
    const pcd_options& o = r.options;
    InitSymbol(record);
    record->text = r.input.data();
    record->textLength = static_cast<std::int32_t>(r.input.size());
    if (o.exact_shape) {
        record->rowCount = o.rows;
        record->columnCount = o.columns;
        record->options |= SYM_SHAPE_SET;
    } else if (o.columns != 0) {
        record->columnCount = o.columns;
        record->options |= SYM_COLUMNS_SET;
    } else if (o.rows != 0) {
        record->rowCount = o.rows;
        record->options |= SYM_ROWS_SET;
    }
    if (o.level != PCD_LEVEL_AUTO) {
        record->eccLevel = o.level;
        record->options |= SYM_LEVEL_SET;
    }
    record->aspect = o.aspect;
    if (o.invert) record->options |= SYM_INVERT;
}

// The trace lines the exports print for the input: kind and bytes of each
// segment up to its end or its first zero byte.
std::string ExpectedTrace(const std::string& input) {
    Pdf417Symbol s;
    InitSymbol(&s);
    s.text = input.data();
    s.textLength = static_cast<std::int32_t>(input.size());
    CodewordCursor cursor{0, &s};
    SegmentList list;
    InitSegmentList(&list);
    SegmentInput(&cursor, &list);
    PCD_REQUIRE(!list.failed, "the segment list failed to grow");
    std::string trace;
    for (std::int32_t i = 0; i < list.count; ++i) {
        const Segment& g = list.items[i];
        trace.push_back(g.kind);
        for (std::int32_t j = g.start; j < g.end && input[j] != '\0'; ++j) trace.push_back(input[j]);
        trace.push_back('\n');
    }
    FreeSegmentList(&list);
    return trace;
}

// Shape, counts, codewords, error correction and matrix of one symbol, and
// what its data decodes to.
DecodedSymbol CheckSymbol(const pcd_symbol& s, const pcd_options& o, std::size_t index) {
    const std::string at = Format("symbol %zu: ", index);
    PCD_REQUIRE(s.rows >= 3 && s.rows <= 90 && s.columns >= 1 && s.columns <= 30,
                at + Format("shape %d x %d", s.rows, s.columns));
    PCD_REQUIRE(s.level >= 0 && s.level <= 8, at + Format("level %d", s.level));
    const bool compact = (s.flags & PCD_SYMBOL_COMPACT) != 0;
    const bool inverted = (s.flags & PCD_SYMBOL_INVERTED) != 0;
    PCD_REQUIRE(compact == (o.compact != 0), at + "compact flag against the option");
    PCD_REQUIRE(inverted == (o.invert != 0), at + "inverted flag against the option");
    PCD_REQUIRE(s.module_columns == 17 * s.columns + (compact ? 35 : 69),
                at + Format("%d module columns for %d columns", s.module_columns, s.columns));
    PCD_REQUIRE(s.row_bytes == (s.module_columns + 7) / 8, at + "row_bytes");
    PCD_REQUIRE(s.matrix != nullptr &&
                    s.matrix_bytes == static_cast<std::size_t>(s.rows) * s.row_bytes,
                at + "matrix size");
    PCD_REQUIRE(s.codewords != nullptr && s.codeword_count == s.rows * s.columns,
                at + Format("%d codewords in %d x %d", s.codeword_count, s.rows, s.columns));
    const std::int32_t ecc = 2 << s.level;
    PCD_REQUIRE(s.data_codewords >= 1 && s.pad_codewords >= 0 &&
                    s.data_codewords + s.pad_codewords + ecc == s.codeword_count,
                at + Format("data %d + pads %d + ecc %d != %d", s.data_codewords,
                            s.pad_codewords, ecc, s.codeword_count));
    for (int i = 0; i < s.codeword_count; ++i)
        PCD_REQUIRE(s.codewords[i] >= 0 && s.codewords[i] <= 928,
                    at + Format("codeword %d is %d", i, s.codewords[i]));
    const std::int32_t descriptor = s.codeword_count - ecc;
    PCD_REQUIRE(s.codewords[0] == descriptor,
                at + Format("length descriptor %d, not %d", s.codewords[0], descriptor));
    PCD_REQUIRE(EccHolds(s.codewords, s.codeword_count, s.level), at + "error correction");

    const std::vector<unsigned char> expected =
        ExpectedRows(s.codewords, s.rows, s.columns, s.level, compact, inverted);
    for (std::size_t i = 0; i < expected.size(); ++i)
        PCD_REQUIRE(s.matrix[i] == expected[i],
                    at + Format("matrix byte %zu is %02X, the layout gives %02X", i, s.matrix[i],
                                expected[i]));
    for (int r = 0; r < s.rows; r += 1 + s.rows / 7) {
        for (int c = 0; c < s.module_columns; c += 1 + s.module_columns / 11) {
            const int bit = (s.matrix[r * s.row_bytes + c / 8] >> (7 - c % 8)) & 1;
            PCD_REQUIRE(pcd_module(&s, r, c) == bit, at + Format("pcd_module(%d, %d)", r, c));
        }
    }
    PCD_REQUIRE(pcd_module(&s, -1, 0) == -1 && pcd_module(&s, s.rows, 0) == -1 &&
                    pcd_module(&s, 0, -1) == -1 && pcd_module(&s, 0, s.module_columns) == -1,
                at + "pcd_module outside the symbol");

    DecodedSymbol decoded;
    std::string error;
    PCD_REQUIRE(DecodeSymbolData(s.codewords + 1, descriptor - 1, &decoded, &error),
                at + "the data does not decode: " + error);
    PCD_REQUIRE(decoded.pads >= s.pad_codewords,
                at + Format("%d pad codewords reported, %d found", s.pad_codewords,
                            decoded.pads));
    return decoded;
}

// Everything a successful result must be for the request.
void CheckSymbols(const Request& r, const pcd_result& result) {
    const pcd_options& o = r.options;
    PCD_REQUIRE(result.symbols != nullptr && result.symbol_count >= 1, "no symbol");
    PCD_REQUIRE(o.macro || result.symbol_count == 1,
                Format("%zu symbols without macro", result.symbol_count));
    PCD_REQUIRE(result.symbol_count <= PCD_MAX_MACRO_SYMBOLS, "too many symbols");
    PCD_REQUIRE(result.message != nullptr && result.message[0] == '\0',
                "a message on success");
    std::int32_t expectedEci = o.eci;
    if (o.utf8 && expectedEci == PCD_ECI_NONE && HasHighByte(r.input)) expectedEci = 26;
    std::vector<Codeword> givenId;
    const bool idGiven = o.macro && r.haveId && ParseId(r.macroId, &givenId);

    std::size_t offset = 0;
    std::vector<Codeword> firstId;
    for (std::size_t i = 0; i < result.symbol_count; ++i) {
        const pcd_symbol& s = result.symbols[i];
        const DecodedSymbol d = CheckSymbol(s, o, i);
        const std::string at = Format("symbol %zu: ", i);
        PCD_REQUIRE(s.input_offset == offset,
                    at + Format("starts at byte %zu, the one before ended at %zu",
                                s.input_offset, offset));
        PCD_REQUIRE(s.input_length <= r.input.size() - offset, at + "part beyond the input");
        PCD_REQUIRE(d.bytes == r.input.substr(offset, s.input_length),
                    at + Format("decodes to %zu bytes that are not its %zu input bytes at %zu",
                                d.bytes.size(), s.input_length, offset));
        offset += s.input_length;
        PCD_REQUIRE(d.readerInit == (o.reader_init != 0), at + "reader initialisation");
        PCD_REQUIRE(d.eci == expectedEci, at + Format("ECI %d, not %d", d.eci, expectedEci));
        PCD_REQUIRE(d.macro == (o.macro != 0), at + "control block against the macro option");
        if (!d.macro) continue;
        PCD_REQUIRE(d.segmentIndex == static_cast<std::int32_t>(i),
                    at + Format("segment index %d", d.segmentIndex));
        if (i == 0) firstId = d.fileId;
        PCD_REQUIRE(d.fileId == firstId, at + "a file ID other than the first symbol's");
        if (idGiven) PCD_REQUIRE(d.fileId == givenId, at + "not the file ID given");
        PCD_REQUIRE(d.segmentCount == -1 ||
                        d.segmentCount == static_cast<std::int32_t>(result.symbol_count),
                    at + Format("segment count %d in a sequence of %zu", d.segmentCount,
                                result.symbol_count));
        PCD_REQUIRE(d.last == (i + 1 == result.symbol_count), at + "922 on the wrong symbol");
        if (r.haveName && !r.macroName.empty()) {
            PCD_REQUIRE(d.hasFileName && d.fileName == r.macroName, at + "file name field");
        } else if (!r.haveName) {
            PCD_REQUIRE(!d.hasFileName, at + "a file name field no one asked for");
        }
    }
    PCD_REQUIRE(offset == r.input.size(),
                Format("the symbols carry %zu of %zu input bytes", offset, r.input.size()));
}

// Without a variant option the symbol is EncodeSymbol's, trace included.
void CheckAgainstRecord(const Request& r, const pcd_result& result) {
    Pdf417Symbol record;
    SetRecord(r, &record);
    EncodeSymbol(&record);
    if (result.status == PCD_OK) {
        PCD_REQUIRE(record.status == SYM_OK, "pcd_encode succeeds where EncodeSymbol fails");
        const pcd_symbol& s = result.symbols[0];
        PCD_REQUIRE(s.rows == record.rowCount && s.columns == record.columnCount &&
                        s.level == record.eccLevel,
                    Format("%d x %d level %d, EncodeSymbol %d x %d level %d", s.rows, s.columns,
                           s.level, record.rowCount, record.columnCount, record.eccLevel));
        PCD_REQUIRE(std::memcmp(s.codewords, record.codewords,
                                sizeof(Codeword) * static_cast<std::size_t>(s.codeword_count)) == 0,
                    "codewords differ from EncodeSymbol's");
        PCD_REQUIRE(s.matrix_bytes == static_cast<std::size_t>(record.matrixBytes) &&
                        std::memcmp(s.matrix, record.matrix, s.matrix_bytes) == 0,
                    "matrix differs from EncodeSymbol's");
    } else {
        PCD_REQUIRE(record.status != SYM_OK, "pcd_encode fails where EncodeSymbol succeeds");
        PCD_REQUIRE(result.status == PCD_ERR_CAPACITY || result.status == PCD_ERR_TOO_LONG,
                    Format("status %d where EncodeSymbol gives %d", result.status,
                           record.status));
    }
    FreeSymbolMatrix(&record);
    if (r.input.size() <= PCD_MAX_INPUT_LENGTH) {
        PCD_REQUIRE(r.trace == ExpectedTrace(r.input), "the trace is not the segment list's");
    } else {
        PCD_REQUIRE(r.trace.empty(), "a trace for an input that is too long");
    }
}

// Runs the request and checks the result, whatever the status.
void EncodeAndCheck(Request* r, bool againstRecord, pcd_result** kept) {
    pcd_options o = r->options;
    o.macro_id = r->haveId ? r->macroId.c_str() : nullptr;
    o.macro_name = r->haveName ? r->macroName.c_str() : nullptr;
    o.trace = CollectTrace;
    o.trace_context = r;
    r->options = o;
    pcd_result* result = pcd_encode(r->input.empty() ? nullptr : r->input.data(),
                                    r->input.size(), &o);
    PCD_REQUIRE(result != nullptr && result->message != nullptr, "no result or no message");
    const Refusals expected = Expected(*r);
    const pcd_status status = result->status;
    PCD_REQUIRE(std::strcmp(pcd_status_name(status), "unknown") != 0,
                Format("status %d has no name", status));
    if (status == PCD_OK) {
        PCD_REQUIRE(!expected.any(), Format("accepted although refusals are due (option %d, "
                                            "too long %d, UTF-8 %d)",
                                            expected.option, expected.tooLong, expected.utf8));
        CheckSymbols(*r, *result);
    } else {
        PCD_REQUIRE(result->symbol_count == 0 && result->symbols == nullptr,
                    "symbols on failure");
        // The caller's strings it quotes included.
        PCD_REQUIRE(result->message[0] != '\0' && IsPlainTerminalLine(result->message),
                    std::string("a failure's message is not one plain line: ") + result->message);
        switch (status) {
            case PCD_ERR_OPTION:
                PCD_REQUIRE(expected.optionMay,
                            std::string("refused an option: ") + result->message);
                break;
            case PCD_ERR_TOO_LONG:
                PCD_REQUIRE(expected.tooLong, std::string("too long: ") + result->message);
                break;
            case PCD_ERR_UTF8:
                PCD_REQUIRE(expected.utf8, std::string("refused as UTF-8: ") + result->message);
                break;
            case PCD_ERR_CAPACITY:
                PCD_REQUIRE(!expected.option && !expected.utf8,
                            std::string("capacity before an option refusal: ") + result->message);
                break;
            default:
                PCD_REQUIRE(false, Format("status %d: %s", status, result->message));
        }
    }
    if (againstRecord && !AnyVariant(o) && !expected.optionMay) CheckAgainstRecord(*r, *result);
    if (kept != nullptr) {
        *kept = result;
    } else {
        pcd_result_free(result);
    }
}

// --- Pictures ------------------------------------------------------------------------

struct PictureWishes {
    int moduleWidth, moduleHeight, quiet, rotation;
    bool rgb;
    std::uint32_t dark, light;
    bool badOption;  // a module size or quiet zone out of range
};

PictureWishes ReadPictureWishes(InputReader* in) {
    const std::uint8_t a = in->Byte(), b = in->Byte(), c = in->Byte(), d = in->Byte();
    PictureWishes w;
    w.moduleWidth = 1 + a % 3;
    w.moduleHeight = 1 + (a / 3) % 6;
    w.rotation = 90 * ((a / 18) % 4);
    w.rgb = (a & 0x80) != 0;
    w.quiet = b % 5;
    w.badOption = false;
    if ((b & 0xC0) == 0xC0) {
        w.badOption = true;
        if (b & 0x20)
            w.quiet = -1;
        else
            w.moduleWidth = 0;
    }
    w.dark = (c * 0x010305u) & 0xFFFFFFu;
    w.light = 0xFFFFFFu - ((d * 0x030201u) & 0xFFFFFFu);
    return w;
}

// Whether unrotated pixel (x, y) of the picture is dark.
bool DarkAt(const pcd_symbol& s, const PictureWishes& w, long x, long y) {
    const long qx = long(w.quiet) * w.moduleWidth;
    const bool inverted = (s.flags & PCD_SYMBOL_INVERTED) != 0;
    const long sx = x - qx, sy = y - qx;
    if (sx < 0 || sy < 0 || sx >= long(s.module_columns) * w.moduleWidth ||
        sy >= long(s.rows) * w.moduleHeight)
        return inverted;
    return pcd_module(&s, int(sy / w.moduleHeight), int(sx / w.moduleWidth)) == 1;
}

// The unrotated pixel that lands on (X, Y) of a picture turned clockwise.
void Unrotate(int rotation, long width0, long height0, long X, long Y, long* x, long* y) {
    switch (rotation) {
        case 90: *x = Y, *y = height0 - 1 - X; break;
        case 180: *x = width0 - 1 - X, *y = height0 - 1 - Y; break;
        case 270: *x = width0 - 1 - Y, *y = X; break;
        default: *x = X, *y = Y; break;
    }
}

unsigned Luma(std::uint32_t rgb) {
    return (299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF) + 500) /
           1000;
}

void CheckRaster(const pcd_symbol& s, const PictureWishes& w) {
    pcd_raster_options ro;
    pcd_raster_options_init(&ro);
    ro.module_width = w.moduleWidth;
    ro.module_height = w.moduleHeight;
    ro.quiet = w.quiet;
    ro.rotation = w.rotation;
    ro.rgb = w.rgb;
    ro.dark = w.dark;
    ro.light = w.light;
    pcd_raster* raster = pcd_render_raster(&s, &ro);
    PCD_REQUIRE(raster != nullptr && raster->message != nullptr, "no raster");
    if (w.badOption) {
        PCD_REQUIRE(raster->status == PCD_ERR_OPTION && raster->pixels == nullptr,
                    Format("raster with module width %d, quiet %d: status %d", w.moduleWidth,
                           w.quiet, raster->status));
        pcd_raster_free(raster);
        return;
    }
    PCD_REQUIRE(raster->status == PCD_OK, Format("raster status %d: %s", raster->status,
                                                 raster->message));
    const long width0 = (long(s.module_columns) + 2L * w.quiet) * w.moduleWidth;
    const long height0 = long(s.rows) * w.moduleHeight + 2L * w.quiet * w.moduleWidth;
    const bool turned = w.rotation == 90 || w.rotation == 270;
    const int channels = w.rgb ? 3 : 1;
    PCD_REQUIRE(raster->width == (turned ? height0 : width0) &&
                    raster->height == (turned ? width0 : height0) &&
                    raster->channels == channels &&
                    raster->stride == static_cast<std::size_t>(raster->width) * channels &&
                    raster->pixels != nullptr,
                Format("raster %d x %d x %d for %ld x %ld turned %d", raster->width,
                       raster->height, raster->channels, width0, height0, w.rotation));
    for (long Y = 0; Y < raster->height; ++Y) {
        for (long X = 0; X < raster->width; ++X) {
            long x, y;
            Unrotate(w.rotation, width0, height0, X, Y, &x, &y);
            const std::uint32_t colour = DarkAt(s, w, x, y) ? w.dark : w.light;
            const unsigned char* p = raster->pixels + Y * raster->stride + X * channels;
            const bool ok = w.rgb ? p[0] == ((colour >> 16) & 0xFF) &&
                                        p[1] == ((colour >> 8) & 0xFF) && p[2] == (colour & 0xFF)
                                  : p[0] == Luma(colour);
            PCD_REQUIRE(ok, Format("raster pixel (%ld, %ld) turned %d is not %06X", X, Y,
                                   w.rotation, colour));
        }
    }
    pcd_raster_free(raster);
}

// The library's PNG of the same picture, read back by libpng: the colours of
// the raster check, pixel for pixel, in the colour type the colours call for.
void CheckPng(const pcd_symbol& s, const PictureWishes& w) {
    pcd_png_options po;
    pcd_png_options_init(&po);
    po.raster.module_width = w.moduleWidth;
    po.raster.module_height = w.moduleHeight;
    po.raster.quiet = w.quiet;
    po.raster.rotation = w.rotation;
    po.raster.dark = w.dark;
    po.raster.light = w.light;
    pcd_png* png = pcd_render_png(&s, &po);
    PCD_REQUIRE(png != nullptr && png->message != nullptr, "no png");
    if (w.badOption) {
        PCD_REQUIRE(png->status == PCD_ERR_OPTION && png->bytes == nullptr,
                    Format("png with module width %d, quiet %d: status %d", w.moduleWidth, w.quiet,
                           png->status));
        pcd_png_free(png);
        return;
    }
    PCD_REQUIRE(png->status == PCD_OK, Format("png status %d: %s", png->status, png->message));
    // Bit depth at byte 24 and colour type at 25: the IHDR chunk's data
    // follows the signature and the chunk's length and type.
    const bool blackAndWhite = (w.dark == 0 && w.light == 0xFFFFFF) || (w.dark == 0xFFFFFF && w.light == 0);
    PCD_REQUIRE(png->length > 26 && png->bytes[24] == (blackAndWhite ? 1 : 8) &&
                    png->bytes[25] == (blackAndWhite ? 0 : 2),
                Format("png of %06X on %06X: bit depth %d, colour type %d", w.dark, w.light,
                       png->length > 26 ? png->bytes[24] : -1, png->length > 26 ? png->bytes[25] : -1));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PCD_REQUIRE(png_image_begin_read_from_memory(&image, png->bytes, png->length) != 0,
                Format("libpng refuses the png: %s", image.message));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    PCD_REQUIRE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0,
                Format("libpng cannot read the png: %s", image.message));
    const long width0 = (long(s.module_columns) + 2L * w.quiet) * w.moduleWidth;
    const long height0 = long(s.rows) * w.moduleHeight + 2L * w.quiet * w.moduleWidth;
    const bool turned = w.rotation == 90 || w.rotation == 270;
    PCD_REQUIRE(long(image.width) == (turned ? height0 : width0) &&
                    long(image.height) == (turned ? width0 : height0),
                Format("png %u x %u for %ld x %ld turned %d", image.width, image.height, width0,
                       height0, w.rotation));
    for (long Y = 0; Y < long(image.height); ++Y) {
        for (long X = 0; X < long(image.width); ++X) {
            long x, y;
            Unrotate(w.rotation, width0, height0, X, Y, &x, &y);
            const std::uint32_t colour = DarkAt(s, w, x, y) ? w.dark : w.light;
            const unsigned char* p = pixels.data() + (Y * long(image.width) + X) * 3;
            PCD_REQUIRE(p[0] == ((colour >> 16) & 0xFF) && p[1] == ((colour >> 8) & 0xFF) &&
                            p[2] == (colour & 0xFF),
                        Format("png pixel (%ld, %ld) turned %d is not %06X", X, Y, w.rotation, colour));
        }
    }
    pcd_png_free(png);
}

// Reads integers of an SVG path ("M x y h w v h h-w z" and the like).
bool NextNumber(const char*& p, long* value) {
    while (*p == ' ' || *p == ',' || *p == '\n' || *p == '\t' || *p == '\r') ++p;
    char* end = nullptr;
    *value = std::strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
    return true;
}

// The SVG's dark rectangles painted on a width x height mask.
std::vector<bool> PaintPath(const std::string& svg, long width, long height) {
    std::vector<bool> mask(static_cast<std::size_t>(width * height), false);
    const std::size_t pathAt = svg.find("<path");
    if (pathAt == std::string::npos) return mask;
    const std::size_t d = svg.find(" d=\"", pathAt);
    PCD_REQUIRE(d != std::string::npos, "a path without d");
    const char* p = svg.c_str() + d + 4;
    long x = 0, y = 0;
    std::vector<std::pair<long, long>> corners;
    while (*p != '"' && *p != '\0') {
        const char command = *p;
        if (command == ' ' || command == '\n' || command == '\t' || command == '\r') {
            ++p;
            continue;
        }
        ++p;
        long a = 0, b = 0;
        switch (command) {
            case 'M':
                PCD_REQUIRE(NextNumber(p, &a) && NextNumber(p, &b), "M without a point");
                x = a, y = b;
                corners.assign(1, {x, y});
                break;
            case 'h':
                PCD_REQUIRE(NextNumber(p, &a), "h without a length");
                x += a;
                corners.push_back({x, y});
                break;
            case 'v':
                PCD_REQUIRE(NextNumber(p, &a), "v without a length");
                y += a;
                corners.push_back({x, y});
                break;
            case 'z':
            case 'Z': {
                long x0 = corners.empty() ? 0 : corners[0].first, x1 = x0;
                long y0 = corners.empty() ? 0 : corners[0].second, y1 = y0;
                for (const auto& c : corners) {
                    x0 = std::min(x0, c.first), x1 = std::max(x1, c.first);
                    y0 = std::min(y0, c.second), y1 = std::max(y1, c.second);
                }
                PCD_REQUIRE(corners.size() == 4 && x0 >= 0 && y0 >= 0 && x1 <= width &&
                                y1 <= height,
                            Format("a subpath that is not a rectangle inside %ld x %ld", width,
                                   height));
                for (long yy = y0; yy < y1; ++yy)
                    for (long xx = x0; xx < x1; ++xx) mask[yy * width + xx] = true;
                if (!corners.empty()) x = corners[0].first, y = corners[0].second;
                corners.clear();
                break;
            }
            default:
                PCD_REQUIRE(false, Format("path command '%c'", command));
        }
    }
    return mask;
}

void CheckSvg(const pcd_symbol& s, const PictureWishes& w, bool physical) {
    pcd_svg_options so;
    pcd_svg_options_init(&so);
    so.module_width = w.moduleWidth;
    so.module_height = w.moduleHeight;
    so.quiet = w.quiet;
    so.rotation = w.rotation;
    so.dark = w.dark;
    so.light = w.light;
    if (physical) {
        so.width_mm = 10.0 + w.moduleWidth;
        so.height_mm = 5.0 + w.moduleHeight;
    }
    pcd_svg* svg = pcd_render_svg(&s, &so);
    PCD_REQUIRE(svg != nullptr && svg->text != nullptr && svg->message != nullptr, "no SVG");
    if (w.badOption) {
        PCD_REQUIRE(svg->status == PCD_ERR_OPTION && svg->text[0] == '\0',
                    Format("SVG with module width %d, quiet %d: status %d", w.moduleWidth,
                           w.quiet, svg->status));
        pcd_svg_free(svg);
        return;
    }
    PCD_REQUIRE(svg->status == PCD_OK, Format("SVG status %d: %s", svg->status, svg->message));
    const std::string text(svg->text, svg->length);
    PCD_REQUIRE(std::strlen(svg->text) == svg->length, "SVG length");
    PCD_REQUIRE(text.find("<svg") != std::string::npos &&
                    text.find("</svg>") != std::string::npos,
                "not an SVG document");
    PCD_REQUIRE((text.find("mm\"") != std::string::npos) == physical,
                "millimetres against the physical size");
    const long width0 = (long(s.module_columns) + 2L * w.quiet) * w.moduleWidth;
    const long height0 = long(s.rows) * w.moduleHeight + 2L * w.quiet * w.moduleWidth;
    const bool turned = w.rotation == 90 || w.rotation == 270;
    const long width = turned ? height0 : width0, height = turned ? width0 : height0;
    PCD_REQUIRE(text.find(Format("viewBox=\"0 0 %ld %ld\"", width, height)) != std::string::npos,
                Format("no viewBox of %ld x %ld", width, height));
    const std::vector<bool> mask = PaintPath(text, width, height);
    for (long Y = 0; Y < height; ++Y) {
        for (long X = 0; X < width; ++X) {
            long x, y;
            Unrotate(w.rotation, width0, height0, X, Y, &x, &y);
            PCD_REQUIRE(mask[Y * width + X] == DarkAt(s, w, x, y),
                        Format("SVG unit (%ld, %ld) turned %d is %s", X, Y, w.rotation,
                               mask[Y * width + X] ? "dark" : "light"));
        }
    }
    pcd_svg_free(svg);
}

// The label printers' bitmaps, read back: every dot of the ZPL graphic
// field and of the ESC/POS bands is dark exactly where the picture is, the
// padding bits print nothing, and the counts agree with each other.
void CheckPrinterBitmaps(const pcd_symbol& s, const PictureWishes& w) {
    pcd_label_options lo;
    pcd_label_options_init(&lo);
    lo.module_width = w.moduleWidth;
    lo.module_height = w.moduleHeight;
    lo.quiet = w.quiet;
    lo.rotation = w.rotation;
    lo.max_width = 65535;
    const long width0 = (long(s.module_columns) + 2L * w.quiet) * w.moduleWidth;
    const long height0 = long(s.rows) * w.moduleHeight + 2L * w.quiet * w.moduleWidth;
    const bool turned = w.rotation == 90 || w.rotation == 270;
    const long width = turned ? height0 : width0, height = turned ? width0 : height0;
    const long rowBytes = (width + 7) / 8;
    const auto expectDots = [&](const char* format, const unsigned char* bits) {
        for (long Y = 0; Y < height; ++Y)
            for (long X = 0; X < rowBytes * 8; ++X) {
                long x = 0, y = 0;
                if (X < width) Unrotate(w.rotation, width0, height0, X, Y, &x, &y);
                const bool dark = X < width && DarkAt(s, w, x, y);
                PCD_REQUIRE(((bits[Y * rowBytes + X / 8] >> (7 - X % 8)) & 1) == (dark ? 1 : 0),
                            Format("%s dot (%ld, %ld) turned %d", format, X, Y, w.rotation));
            }
    };
    pcd_document* zpl = pcd_render_zpl(&s, &lo);
    pcd_document* escpos = pcd_render_escpos(&s, &lo);
    PCD_REQUIRE(zpl != nullptr && escpos != nullptr, "no label document");
    if (w.badOption) {
        PCD_REQUIRE(zpl->status == PCD_ERR_OPTION && escpos->status == PCD_ERR_OPTION &&
                        zpl->bytes == nullptr && escpos->bytes == nullptr,
                    Format("labels with module width %d, quiet %d: status %d, %d", w.moduleWidth,
                           w.quiet, zpl->status, escpos->status));
    } else if (width > 65535) {
        PCD_REQUIRE(escpos->status == PCD_ERR_IMAGE_SIZE, "a receipt wider than the printer");
    } else {
        PCD_REQUIRE(zpl->status == PCD_OK && escpos->status == PCD_OK,
                    Format("label status %d, %d: %s", zpl->status, escpos->status, zpl->message));
        const std::string text(reinterpret_cast<const char*>(zpl->bytes), zpl->length);
        const std::string head = Format("^XA\n^FO0,0^GFA,%ld,%ld,%ld,", rowBytes * height,
                                        rowBytes * height, rowBytes);
        PCD_REQUIRE(text.compare(0, head.size(), head) == 0 &&
                        text.size() == head.size() + 2 * std::size_t(rowBytes * height) + 8 &&
                        text.compare(text.size() - 8, 8, "^FS\n^XZ\n") == 0,
                    "ZPL head or length");
        std::vector<unsigned char> bits(std::size_t(rowBytes * height));
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] = static_cast<unsigned char>(std::stoi(text.substr(head.size() + 2 * i, 2), nullptr, 16));
        expectDots("ZPL", bits.data());
        bits.clear();
        for (std::size_t at = 0; at < escpos->length;) {
            const unsigned char* c = escpos->bytes + at;
            const long x = c[4] | c[5] << 8, y = c[6] | c[7] << 8;
            PCD_REQUIRE(escpos->length - at >= 8 && c[0] == 0x1D && c[1] == 0x76 && c[2] == 0x30 &&
                            c[3] == 0 && x == rowBytes && y >= 1 && y <= 2303 &&
                            escpos->length - at - 8 >= std::size_t(x * y),
                        "ESC/POS band");
            bits.insert(bits.end(), c + 8, c + 8 + x * y);
            at += 8 + std::size_t(x * y);
        }
        PCD_REQUIRE(bits.size() == std::size_t(rowBytes * height), "ESC/POS rows");
        expectDots("ESC/POS", bits.data());
    }
    pcd_document_free(zpl);
    pcd_document_free(escpos);
}

std::string ReadShort(InputReader* in) {
    const std::size_t n = in->Byte() % 48;
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(in->Byte());
        text.push_back(c == '\0' ? '0' : c);  // the interface takes zero-terminated strings
    }
    return text;
}

}  // namespace

void CheckCapi(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t a = in.Byte(), b = in.Byte();
    Request r;
    pcd_options& o = r.options;
    pcd_options_init(&o);
    const int columns = in.Int8(), rows = in.Int8(), level = in.Int8();
    if (a & 0x01) o.columns = columns;
    if (a & 0x02) o.rows = rows;
    if (a & 0x04) o.level = level;
    if (a & 0x08) o.aspect = in.Float();
    o.exact_shape = (a & 0x10) != 0;
    o.invert = (a & 0x20) != 0;
    o.compact = (a & 0x40) != 0;
    o.reader_init = (a & 0x80) != 0;
    if (b & 0x01) {
        const std::uint32_t raw = in.Uint32();
        // Mostly the edges of the three designator ranges and ECI 26.
        static const std::int32_t kEdges[] = {0, 26, 899, 900, 810899, 810900, 811799, 811800};
        o.eci = (raw & 0x80000000u) ? kEdges[raw % 8] : static_cast<std::int32_t>(raw % 812000);
    }
    o.utf8 = (b & 0x02) != 0;
    o.macro = (b & 0x04) != 0;
    if (b & 0x08) {
        r.haveId = true;
        r.macroId = ReadShort(&in);
    }
    if (b & 0x10) {
        r.haveName = true;
        r.macroName = ReadShort(&in);
    }
    o.optimal = (b & 0x20) != 0;
    PictureWishes picture{};
    const bool draw = (b & 0xC0) != 0;
    if (draw) picture = ReadPictureWishes(&in);
    r.input.assign(reinterpret_cast<const char*>(in.rest()), in.restSize());

    pcd_result* result = nullptr;
    EncodeAndCheck(&r, true, &result);
    if (draw && result->status == PCD_OK) {
        const pcd_symbol& s = result->symbols[result->symbol_count - 1];
        if (b & 0x40) {
            CheckRaster(s, picture);
            CheckPng(s, picture);
            CheckPrinterBitmaps(s, picture);
        }
        if (b & 0x80) CheckSvg(s, picture, (a & 0x01) != 0);
    }
    pcd_result_free(result);
}

void CheckOptimal(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t flags = in.Byte();
    Request plain;
    pcd_options_init(&plain.options);
    const int columns = in.Int8(), rows = in.Int8(), level = in.Int8();
    if (flags & 0x01) plain.options.columns = columns;
    if (flags & 0x02) plain.options.rows = rows;
    if (flags & 0x04) plain.options.level = level;
    plain.options.exact_shape =
        (flags & 0x0B) == 0x0B && plain.options.columns != 0 && plain.options.rows != 0;
    std::size_t length = in.restSize();
    if (length > PCD_MAX_INPUT_LENGTH) length = PCD_MAX_INPUT_LENGTH;
    plain.input.assign(reinterpret_cast<const char*>(in.rest()), length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(plain.input.data());
    const auto n = static_cast<std::int32_t>(length);

    // The stream itself: as long as counted, decoding to the input, its
    // runs covering the input.
    const std::int32_t count = pcd::CountFewestCodewords(bytes, n);
    std::vector<pcd::Codeword> slots(2 * length + 16);
    pcd::CodewordSink sink = pcd::MakeSink(slots.data(), 0, static_cast<std::int32_t>(slots.size()));
    pcd::SegmentList runs;
    pcd::InitSegmentList(&runs);
    PCD_REQUIRE(pcd::WriteFewestCodewords(bytes, n, &sink, &runs) && !runs.failed,
                "out of memory");
    PCD_REQUIRE(!sink.overflow && sink.next == count,
                Format("%d codewords written, %d counted", sink.next, count));
    std::string decoded, error;
    PCD_REQUIRE(DecodeDataCodewords(slots.data(), count, &decoded, &error),
                "the fewest-codeword stream does not decode: " + error);
    PCD_REQUIRE(decoded == plain.input, "the fewest-codeword stream decodes to other bytes");
    std::int32_t covered = 0;
    for (std::int32_t i = 0; i < runs.count; ++i) {
        const pcd::Segment& g = runs.items[i];
        PCD_REQUIRE((g.kind == 'T' || g.kind == 'B' || g.kind == 'N') && g.start == covered &&
                        g.end > g.start,
                    Format("run %d is %c[%d,%d) after %d bytes", i, g.kind, g.start, g.end,
                           covered));
        for (std::int32_t j = g.start; g.kind == 'N' && j < g.end; ++j)
            PCD_REQUIRE(bytes[j] >= '0' && bytes[j] <= '9', Format("numeric run %d holds %d", i,
                                                                   bytes[j]));
        covered = g.end;
    }
    PCD_REQUIRE(covered == n, Format("the runs cover %d of %d bytes", covered, n));
    pcd::FreeSegmentList(&runs);

    // Never longer than the fixed rules' stream.
    pcd_result* byRules = nullptr;
    EncodeAndCheck(&plain, true, &byRules);
    if (byRules->status == PCD_OK) {
        const int rulesData = byRules->symbols[0].data_codewords - 1;
        PCD_REQUIRE(count <= rulesData,
                    Format("%d data codewords, the rules need only %d", count, rulesData));
    }
    // And through the C interface.
    Request fewest = plain;
    fewest.options.optimal = 1;
    pcd_result* byCount = nullptr;
    EncodeAndCheck(&fewest, false, &byCount);
    if (count <= PCD_MAX_DATA_CODEWORDS - 1) {
        PCD_REQUIRE(byCount->status == PCD_OK,
                    Format("status %d for a stream of %d codewords", byCount->status, count));
        PCD_REQUIRE(byCount->symbols[0].data_codewords - 1 == count,
                    Format("%d data codewords, the stream has %d",
                           byCount->symbols[0].data_codewords - 1, count));
    } else {
        PCD_REQUIRE(byCount->status == PCD_ERR_CAPACITY,
                    Format("status %d for a stream of %d codewords", byCount->status, count));
    }
    pcd_result_free(byRules);
    pcd_result_free(byCount);
}

void CheckVariants(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t flags = in.Byte();
    Request r;
    pcd_options& o = r.options;
    pcd_options_init(&o);
    const int columns = in.Int8(), rows = in.Int8();
    const std::uint32_t eci = in.Uint32();
    o.compact = (flags & 0x01) != 0;
    o.reader_init = (flags & 0x02) != 0;
    if (flags & 0x04) o.eci = static_cast<std::int32_t>(eci % 811800);
    o.utf8 = (flags & 0x08) != 0;
    o.macro = (flags & 0x10) != 0;
    if (flags & 0x20) {
        r.haveId = true;
        r.macroId = Format("%03u%03u", (eci >> 8) % 900, (eci >> 20) % 1000);
    }
    if (flags & 0x40) {
        r.haveName = true;
        r.macroName = ReadShort(&in);
    }
    if (flags & 0x80) {
        // Small symbols: a long input becomes a long sequence.
        o.columns = 1 + (columns & 0x7F) % 4;
        o.rows = 3 + (rows & 0x7F) % 8;
        o.exact_shape = (columns & 0x80) != 0;
    } else {
        if (columns != 0) o.columns = columns;
        if (rows != 0) o.rows = rows;
    }
    r.input.assign(reinterpret_cast<const char*>(in.rest()), in.restSize());
    EncodeAndCheck(&r, true, nullptr);
}

}  // namespace pcdfuzz
