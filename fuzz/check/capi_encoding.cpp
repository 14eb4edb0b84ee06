/*
 * Runs pcd_encode on a request and requires the outcome to be one the request allows. The refusals
 * that are due or merely fair are worked out from the options and input alone; a success is then
 * checked symbol by symbol, and a failure's status is matched against them. The bytes decoded from
 * the symbols are joined and compared with the input, or with its conversion when a character set
 * is used. Plain requests are also encoded by EncodeSymbol and must agree with it. The Request is
 * shared throughout: the trace callback appends to it during encoding, and its options point into
 * its own strings.
 */
#include "capi_encoding.h"

#include "charset_oracle.h"
#include "check_support.h"
#include "reference.h"
#include "stages.h"

#include <pellicorde/pcd.h>

#include "symbol.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pcdfuzz {

namespace {

// The context is the Request that EncodeAndCheck registers. Lines are joined without a separator,
// so the newlines that ExpectedTrace puts after each segment must be part of the text passed in.
void CollectTrace(void* context, const char* line, std::size_t length) {
    auto* request = static_cast<Request*>(context);
    PCD_REQUIRE(line != nullptr && line[length] == '\0', "a trace line is not zero-terminated");
    request->trace.append(line, length);
}

// Strict check that serves as the reference for UTF-8 refusals: overlong forms, surrogates, values
// above 10FFFF and cut-off sequences are all invalid, and empty text is valid.
bool ValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned c = *p++;
        if (c < 0x80) continue;
        int more;
        unsigned value, minimum;
        // C0 and C1 could only begin overlong forms of ASCII, and F5 upwards only values above
        // 10FFFF, so they have no branch and fail together with stray continuation bytes.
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
            // The end test must come before the read, so that a sequence cut off by the end of the
            // text fails without reading past it.
            if (p >= end || (*p & 0xC0) != 0x80) return false;
            value = value << 6 | (*p++ & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 yields 0, below the minimum 0x800,
        // and ED A0 80 yields 0xD800, a surrogate.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
    }
    return true;
}

// The loop variable is unsigned because plain char may be signed, and then no byte would compare
// greater than 0x7F.
bool HasHighByte(const std::string& text) {
    for (unsigned char c : text)
        if (c > 0x7F) return true;
    return false;
}

// The file ID codewords of a well-formed macro_id; false when it is not one.
bool ParseId(const std::string& id, std::vector<Codeword>* codewords) {
    // Three digits make one codeword, so "001899" becomes 1 and 899. After a false result the
    // output may hold only the groups parsed before the bad one, and callers must not use it.
    if (id.empty() || id.size() % 3 != 0 || id.size() > PCD_MAX_MACRO_ID_DIGITS) return false;
    codewords->clear();
    for (std::size_t i = 0; i < id.size(); i += 3) {
        int value = 0;
        for (std::size_t j = i; j < i + 3; ++j) {
            if (id[j] < '0' || id[j] > '9') return false;
            value = value * 10 + (id[j] - '0');
        }
        // Codewords from 900 up are mode latches and other control codes in PDF417, so a group
        // such as "900" cannot be part of an ID.
        if (value > 899) return false;
        codewords->push_back(value);
    }
    return true;
}

// These are the options that SetRecord does not carry over to the record. One that changes the
// symbol and is missing here would send the request to CheckAgainstRecord, which would then report
// a false difference.
bool AnyVariant(const pcd_options& o) {
    return o.compact || o.reader_init || o.eci != PCD_ECI_NONE || o.utf8 || o.macro || o.optimal ||
           o.micro || o.charset != nullptr;
}

// Which refusals the request calls for.
struct Refusals {
    bool option = false;     // an option refusal is due
    bool optionMay = false;  // one would be fair
    bool tooLong = false;
    bool tooLongMay = false;  // a character set's bytes may outgrow the limit
    bool utf8 = false;
    bool charsetMay = false;  // the named set may lack a character
    // Counts only the refusals that must happen. The May fields excuse a failure but do not forbid
    // a success, so they stay out.
    bool any() const { return option || tooLong || utf8; }
};

Refusals Expected(const Request& r) {
    const pcd_options& o = r.options;
    Refusals expected;
    std::vector<Codeword> id;
    // These combinations must be refused. An ID counts only under macro here, and the codewords
    // parsed into id are scratch; only the verdict matters.
    expected.option = (o.eci != PCD_ECI_NONE && (o.eci < 0 || o.eci > PCD_MAX_ECI)) ||
                      (o.utf8 && o.eci != PCD_ECI_NONE && o.eci != 26) ||
                      (o.macro && r.haveId && !ParseId(r.macroId, &id)) ||
                      (o.exact_shape && (o.rows == 0 || o.columns == 0)) ||
                      (o.micro && (o.columns < 0 || o.columns > PCD_MICRO_MAX_COLUMNS ||
                                   (o.rows != 0 && !o.exact_shape) || o.level != PCD_LEVEL_AUTO ||
                                   o.compact));
    if (r.haveCharset) {
        const CharsetPick& c = r.charset;
        const bool latin1 = c.set != nullptr && c.set->kind == pcd::charset::Kind::Latin1;
        // A character set brings its own ECI, so asking for another one as well is a conflict. The
        // exception is ECI 3 with Latin-1, which is the designator of that very set.
        expected.option = expected.option || !c.known() || o.utf8 ||
                          (o.eci != PCD_ECI_NONE && !(latin1 && o.eci == 3));
    }
    // Fair too: a malformed ID, an empty name, macro fields without macro,
    // or an exact MicroPDF417 size that is none of its sizes.
    expected.optionMay = expected.option || (r.haveId && !ParseId(r.macroId, &id)) ||
                         (r.haveName && r.macroName.empty()) ||
                         (!o.macro && (r.haveId || r.haveName)) || (o.micro && o.exact_shape);
    const std::size_t limit = o.macro ? std::size_t{PCD_MAX_MACRO_INPUT} : std::size_t{PCD_MAX_INPUT_LENGTH};
    const bool valid = ValidUtf8(r.input);
    if (r.haveCharset) {
        // UTF-8 of 1 to 4 bytes a character becomes 1 to 4 bytes, at most twice as many.
        expected.tooLong = r.input.size() > 4 * limit;
        // Between the two bounds the length of the converted text decides. With a limit of 1000,
        // 501 bytes of valid UTF-8 may be refused as too long, and 4001 bytes must be.
        expected.tooLongMay = valid && 2 * r.input.size() > limit;
        // Input beyond the length bound is not marked as a UTF-8 refusal even if it is malformed,
        // so PCD_ERR_UTF8 would fail the check there.
        expected.utf8 = !valid && !expected.tooLong;
        expected.charsetMay = r.charset.set != nullptr && valid;
    } else {
        expected.tooLong = r.input.size() > limit;
        expected.utf8 = o.utf8 && !valid;
    }
    return expected;
}

// The record EncodeSymbol gets for the same wishes (the exports' mapping).
void SetRecord(const Request& r, Pdf417Symbol* record) {
    const pcd_options& o = r.options;
    InitSymbol(record);
    record->text = r.input.data();
    record->textLength = static_cast<std::int32_t>(r.input.size());
    // At most one shape flag is set. An exact shape takes both numbers; otherwise columns win over
    // rows, so columns 4 with rows 20 passes on the columns and drops the rows.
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
    // Segments the input directly, without encoding it, which is why the expected trace is also
    // available for input that fits no symbol.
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
        // A segment holding "a", a zero byte and "b" prints as its kind, "a" and a newline; the
        // bytes after the zero are left out.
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
    // The order of the checks matters: shape, pointers and counts are established first, because
    // the later steps index the matrix and the codewords by them.
    PCD_REQUIRE(s.rows >= 3 && s.rows <= 90 && s.columns >= 1 && s.columns <= 30,
                at + Format("shape %d x %d", s.rows, s.columns));
    PCD_REQUIRE(s.level >= 0 && s.level <= 8, at + Format("level %d", s.level));
    const bool compact = (s.flags & PCD_SYMBOL_COMPACT) != 0;
    const bool inverted = (s.flags & PCD_SYMBOL_INVERTED) != 0;
    PCD_REQUIRE(compact == (o.compact != 0), at + "compact flag against the option");
    PCD_REQUIRE(inverted == (o.invert != 0), at + "inverted flag against the option");
    // Each column is 17 modules wide. A full row adds the start pattern (17), two row indicators
    // (34) and the stop pattern (18), a compact one 17 + 17 + 1. Three columns thus give 120
    // modules in 15 bytes, or 86 in 11 when compact.
    PCD_REQUIRE(s.module_columns == 17 * s.columns + (compact ? 35 : 69),
                at + Format("%d module columns for %d columns", s.module_columns, s.columns));
    PCD_REQUIRE(s.row_bytes == (s.module_columns + 7) / 8, at + "row_bytes");
    PCD_REQUIRE(s.matrix != nullptr &&
                    s.matrix_bytes == static_cast<std::size_t>(s.rows) * s.row_bytes,
                at + "matrix size");
    PCD_REQUIRE(s.codewords != nullptr && s.codeword_count == s.rows * s.columns,
                at + Format("%d codewords in %d x %d", s.codeword_count, s.rows, s.columns));
    // Level 0 has 2 error correction codewords, and each level doubles that, up to 512 at level 8.
    const std::int32_t ecc = 2 << s.level;
    PCD_REQUIRE(s.data_codewords >= 1 && s.pad_codewords >= 0 &&
                    s.data_codewords + s.pad_codewords + ecc == s.codeword_count,
                at + Format("data %d + pads %d + ecc %d != %d", s.data_codewords,
                            s.pad_codewords, ecc, s.codeword_count));
    // The range is settled before the codewords go to the error correction, layout and decoding
    // helpers below.
    for (int i = 0; i < s.codeword_count; ++i)
        PCD_REQUIRE(s.codewords[i] >= 0 && s.codewords[i] <= 928,
                    at + Format("codeword %d is %d", i, s.codewords[i]));
    // The descriptor counts itself, the data and the pads. A 10 x 3 symbol at level 2 has 30
    // codewords, 8 of them error correction, so it must say 22. data_codewords includes it too,
    // hence the minimum of 1 above.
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
    // The whole matrix has been compared already, so pcd_module is only sampled: 90 rows give a
    // step of 13 and seven rows tried, 120 module columns a step of 11.
    for (int r = 0; r < s.rows; r += 1 + s.rows / 7) {
        for (int c = 0; c < s.module_columns; c += 1 + s.module_columns / 11) {
            // The leftmost module is the highest bit of a byte, so column 10 is in byte 1, shifted
            // down by 5.
            const int bit = (s.matrix[r * s.row_bytes + c / 8] >> (7 - c % 8)) & 1;
            PCD_REQUIRE(pcd_module(&s, r, c) == bit, at + Format("pcd_module(%d, %d)", r, c));
        }
    }
    // One step outside each of the four edges must give -1 instead of a module.
    PCD_REQUIRE(pcd_module(&s, -1, 0) == -1 && pcd_module(&s, s.rows, 0) == -1 &&
                    pcd_module(&s, 0, -1) == -1 && pcd_module(&s, 0, s.module_columns) == -1,
                at + "pcd_module outside the symbol");

    DecodedSymbol decoded;
    std::string error;
    // Decoding starts after the length descriptor and stops before the error correction codewords.
    PCD_REQUIRE(DecodeSymbolData(s.codewords + 1, descriptor - 1, &decoded, &error),
                at + "the data does not decode: " + error);
    // Codeword 900 is both the pad and the latch to text mode, so a count taken from the codewords
    // may exceed the encoder's own. Finding fewer would mean that pads are missing.
    PCD_REQUIRE(decoded.pads >= s.pad_codewords,
                at + Format("%d pad codewords reported, %d found", s.pad_codewords,
                            decoded.pads));
    return decoded;
}

// A MicroPDF417 symbol: its shape, counts, codewords and error correction,
// and what pcd_decode_matrix reads from its matrix (its layout has no model
// here; the decoder, which shares no code with the encoder, reads it).
DecodedSymbol CheckMicroSymbol(const pcd_symbol& s, const pcd_options& o, std::size_t index) {
    const std::string at = Format("symbol %zu: ", index);
    static const int kModuleColumns[] = {38, 55, 82, 99};  // 1 to 4 columns, as pcd.h gives them
    // The column range has to hold before kModuleColumns is indexed with it. Level is -1 because
    // MicroPDF417 has no selectable level; the size fixes the error correction.
    PCD_REQUIRE(s.rows >= 4 && s.rows <= 44 && s.columns >= 1 && s.columns <= PCD_MICRO_MAX_COLUMNS &&
                    s.level == -1,
                at + Format("MicroPDF417 shape %d x %d, level %d", s.rows, s.columns, s.level));
    PCD_REQUIRE((s.flags & PCD_SYMBOL_MICRO) != 0 && (s.flags & PCD_SYMBOL_COMPACT) == 0,
                at + Format("flags %#x", s.flags));
    const bool inverted = (s.flags & PCD_SYMBOL_INVERTED) != 0;
    PCD_REQUIRE(inverted == (o.invert != 0), at + "inverted flag against the option");
    PCD_REQUIRE(s.module_columns == kModuleColumns[s.columns - 1],
                at + Format("%d module columns for %d columns", s.module_columns, s.columns));
    PCD_REQUIRE(s.row_bytes == (s.module_columns + 7) / 8 && s.matrix != nullptr &&
                    s.matrix_bytes == static_cast<std::size_t>(s.rows) * s.row_bytes,
                at + "matrix size");
    PCD_REQUIRE(s.codewords != nullptr && s.codeword_count == s.rows * s.columns,
                at + Format("%d codewords in %d x %d", s.codeword_count, s.rows, s.columns));
    // The error correction is what remains after data and pads: 11 rows of one column with 3 data
    // codewords and 1 pad leave 7. There is no length descriptor, so data begins at index 0 and
    // may be empty.
    const std::int32_t ecc = s.codeword_count - s.data_codewords - s.pad_codewords;
    PCD_REQUIRE(s.data_codewords >= 0 && s.pad_codewords >= 0 && ecc >= 7 && ecc <= 50,
                at + Format("data %d + pads %d of %d", s.data_codewords, s.pad_codewords, s.codeword_count));
    PCD_REQUIRE(s.data_codewords <= PCD_MICRO_MAX_DATA_CODEWORDS, at + "too many data codewords");
    for (int i = 0; i < s.codeword_count; ++i)
        PCD_REQUIRE(s.codewords[i] >= 0 && s.codewords[i] <= 928,
                    at + Format("codeword %d is %d", i, s.codewords[i]));
    // The pads follow the data, before a Macro control block if there is one.
    int nines = 0;
    // With a control block the position of the pads is not known here, so only their number is
    // bounded from below. Data may contain 900 as well, which is why more of them are accepted.
    for (int i = 0; i < s.data_codewords + s.pad_codewords; ++i) nines += s.codewords[i] == 900;
    PCD_REQUIRE(nines >= s.pad_codewords, at + Format("%d pads, %d codewords 900", s.pad_codewords, nines));
    if (!o.macro)
        for (int i = 0; i < s.pad_codewords; ++i)
            PCD_REQUIRE(s.codewords[s.data_codewords + i] == 900, at + Format("pad %d is no 900", i));
    PCD_REQUIRE(EccCodewordsHold(s.codewords, s.codeword_count, ecc), at + "error correction");

    // The decoder gets nothing but the matrix and its dimensions, so what it returns is evidence
    // about the drawn modules. The result is released at the end of this method, so decoded must
    // not keep pointers into it.
    pcd_decoded* read = pcd_decode_matrix(s.matrix, s.rows, s.module_columns, s.row_bytes);
    PCD_REQUIRE(read->status == PCD_OK, at + "the decoder does not read it: " + read->message);
    PCD_REQUIRE(read->rows == s.rows && read->columns == s.columns && read->level == -1 &&
                    read->flags == s.flags,
                at + Format("read as %d x %d, level %d, flags %#x", read->rows, read->columns,
                            read->level, read->flags));
    PCD_REQUIRE(read->codeword_count == s.codeword_count &&
                    std::memcmp(read->codewords, s.codewords,
                                sizeof(Codeword) * static_cast<std::size_t>(s.codeword_count)) == 0,
                at + "read back with other codewords");
    // The symbol was never damaged, so a single correction already means that encoder and decoder
    // disagree about a module or a codeword.
    PCD_REQUIRE(read->corrected_errors + read->corrected_erasures + read->indicator_mismatches == 0,
                at + "an intact symbol needed corrections");
    PCD_REQUIRE(read->segment_count <= 1, at + "an ECI inside the data");
    DecodedSymbol decoded;
    decoded.bytes.assign(reinterpret_cast<const char*>(read->data), read->length);
    decoded.readerInit = read->reader_init != 0;
    decoded.eci = read->segment_count == 1 ? read->segments[0].eci : PCD_ECI_NONE;
    decoded.macro = read->macro != 0;
    if (decoded.macro) {
        decoded.segmentIndex = read->macro_index;
        // Turns the digits back into codewords, "001899" into 1 and 899, so that IDs compare alike
        // for both symbol kinds. Testing the three characters in order stops at the terminator
        // without reading beyond it.
        for (const char* p = read->macro_id; p[0] && p[1] && p[2]; p += 3)
            decoded.fileId.push_back((p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0'));
        decoded.hasFileName = read->macro_name != nullptr;
        if (decoded.hasFileName) decoded.fileName = read->macro_name;
        decoded.segmentCount = read->macro_count;
        decoded.last = read->macro_last != 0;
    }
    // Taken from the symbol, not from the decoder; CheckSymbols does not look at it.
    decoded.pads = s.pad_codewords;
    pcd_decoded_free(read);
    return decoded;
}

// The ECI every symbol of a result carries for the request, after checking
// what the result says of it; *set gets the character set used, or null.
std::int32_t CheckResultEci(const Request& r, const pcd_result& result, const pcd::charset::Charset** set) {
    const pcd_options& o = r.options;
    std::int32_t eci = o.eci;
    *set = nullptr;
    // For an automatic choice the request names no set, so the result's own name is looked up. For
    // a named set the result must repeat the name of the set that was picked.
    if (r.haveCharset) {
        *set = r.charset.isAuto ? CharsetNamed(result.charset) : r.charset.set;
        PCD_REQUIRE(*set != nullptr && result.charset != nullptr &&
                        std::strcmp(result.charset, (*set)->name) == 0,
                    std::string("the result names the set ") + (result.charset ? result.charset : "(null)"));
        // Latin-1 leaves the ECI as requested, which may be none or 3; any other set determines
        // it.
        if ((*set)->kind != pcd::charset::Kind::Latin1) eci = (*set)->eci;
    } else {
        PCD_REQUIRE(result.charset == nullptr, "a character set no one asked for");
        // Plain ASCII reads the same without an ECI, so "abc" under utf8 stays without one, while
        // a single byte above 7F calls for 26.
        if (o.utf8 && eci == PCD_ECI_NONE && HasHighByte(r.input)) eci = 26;
    }
    PCD_REQUIRE(result.eci == eci, Format("the result says ECI %d, not %d", result.eci, eci));
    return eci;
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
    const pcd::charset::Charset* set = nullptr;
    const std::int32_t expectedEci = CheckResultEci(r, result, &set);
    std::vector<DecodedSymbol> decoded;
    std::string carried;  // the bytes the symbols carry: the input, or its conversion
    // The first pass checks each symbol alone and joins the decoded bytes. Offsets can be judged
    // only afterwards, because with a character set these bytes are what the offsets refer to.
    for (std::size_t i = 0; i < result.symbol_count; ++i) {
        const pcd_symbol& s = result.symbols[i];
        decoded.push_back(o.micro ? CheckMicroSymbol(s, o, i) : CheckSymbol(s, o, i));
        carried += decoded.back().bytes;
    }
    // A conversion is compared with the input character by character. Without a set the joined
    // bytes are replaced by the input itself; otherwise the second pass would compare the symbols
    // with their own contents.
    if (set != nullptr) {
        CheckConverted(*set, r.input, carried);
    } else {
        carried = r.input;
    }
    std::vector<Codeword> givenId;
    const bool idGiven = o.macro && r.haveId && ParseId(r.macroId, &givenId);

    std::size_t offset = 0;
    std::vector<Codeword> firstId;
    for (std::size_t i = 0; i < result.symbol_count; ++i) {
        const pcd_symbol& s = result.symbols[i];
        const DecodedSymbol& d = decoded[i];
        const std::string at = Format("symbol %zu: ", i);
        // Each part must begin where the previous one ended, which excludes gaps and overlaps.
        PCD_REQUIRE(s.input_offset == offset,
                    at + Format("starts at byte %zu, the one before ended at %zu",
                                s.input_offset, offset));
        // The offset never exceeds the size here, since earlier parts passed this same test.
        // Subtracting, unlike adding the length to the offset, cannot overflow on a wild
        // input_length.
        PCD_REQUIRE(s.input_length <= carried.size() - offset, at + "part beyond the input");
        PCD_REQUIRE(d.bytes == carried.substr(offset, s.input_length),
                    at + Format("decodes to %zu bytes that are not its %zu input bytes at %zu",
                                d.bytes.size(), s.input_length, offset));
        offset += s.input_length;
        PCD_REQUIRE(d.readerInit == (o.reader_init != 0), at + "reader initialisation");
        PCD_REQUIRE(d.eci == expectedEci, at + Format("ECI %d, not %d", d.eci, expectedEci));
        PCD_REQUIRE(d.macro == (o.macro != 0), at + "control block against the macro option");
        if (!d.macro) continue;
        PCD_REQUIRE(d.segmentIndex == static_cast<std::int32_t>(i),
                    at + Format("segment index %d", d.segmentIndex));
        // Without a given ID the encoder chooses one, so the first symbol's ID becomes the
        // reference for the rest of the sequence.
        if (i == 0) firstId = d.fileId;
        PCD_REQUIRE(d.fileId == firstId, at + "a file ID other than the first symbol's");
        if (idGiven) PCD_REQUIRE(d.fileId == givenId, at + "not the file ID given");
        // A count of -1 is accepted as no count given; a count that is present must be that of the
        // whole sequence.
        PCD_REQUIRE(d.segmentCount == -1 ||
                        d.segmentCount == static_cast<std::int32_t>(result.symbol_count),
                    at + Format("segment count %d in a sequence of %zu", d.segmentCount,
                                result.symbol_count));
        // 922 ends the control block of the last segment only, so a sequence of three must carry
        // it at index 2 and nowhere else.
        PCD_REQUIRE(d.last == (i + 1 == result.symbol_count), at + "922 on the wrong symbol");
        // A name that was given but is empty falls through both branches, so nothing is required
        // of the field in that case.
        if (r.haveName && !r.macroName.empty()) {
            PCD_REQUIRE(d.hasFileName && d.fileName == r.macroName, at + "file name field");
        } else if (!r.haveName) {
            PCD_REQUIRE(!d.hasFileName, at + "a file name field no one asked for");
        }
    }
    // Together with the adjacency test this proves that no bytes at the end were dropped.
    PCD_REQUIRE(offset == carried.size(),
                Format("the symbols carry %zu of %zu input bytes", offset, carried.size()));
}

// Without a variant option the symbol is EncodeSymbol's, trace included.
void CheckAgainstRecord(const Request& r, const pcd_result& result) {
    // Both encoders must succeed or fail together. The caller admits only requests without variant
    // options or debatable ones, so every difference found here is real.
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
        // The shapes were found equal just before, so the count taken from one symbol fits the
        // other's codewords too.
        PCD_REQUIRE(std::memcmp(s.codewords, record.codewords,
                                sizeof(Codeword) * static_cast<std::size_t>(s.codeword_count)) == 0,
                    "codewords differ from EncodeSymbol's");
        PCD_REQUIRE(s.matrix_bytes == static_cast<std::size_t>(record.matrixBytes) &&
                        std::memcmp(s.matrix, record.matrix, s.matrix_bytes) == 0,
                    "matrix differs from EncodeSymbol's");
    } else {
        PCD_REQUIRE(record.status != SYM_OK, "pcd_encode fails where EncodeSymbol succeeds");
        // Option and UTF-8 refusals cannot be due for the requests admitted here, which leaves
        // only these two reasons to fail.
        PCD_REQUIRE(result.status == PCD_ERR_CAPACITY || result.status == PCD_ERR_TOO_LONG,
                    Format("status %d where EncodeSymbol gives %d", result.status,
                           record.status));
    }
    FreeSymbolMatrix(&record);
    // The trace is required even when the encoding then fails for capacity; only input over the
    // length limit must leave it empty.
    if (r.input.size() <= PCD_MAX_INPUT_LENGTH) {
        PCD_REQUIRE(r.trace == ExpectedTrace(r.input), "the trace is not the segment list's");
    } else {
        PCD_REQUIRE(r.trace.empty(), "a trace for an input that is too long");
    }
}

// With verify the same request gives the same result: verify accepts every
// symbol it makes.
void CheckVerifiedAlike(pcd_options o, const std::string& input, const pcd_result& plain) {
    // The options are a copy, so switching verify on does not reach the caller's request.
    o.verify = 1;
    // Without this the second run would append its lines to the trace already collected in the
    // Request.
    o.trace = nullptr;
    pcd_result* verified = pcd_encode(input.empty() ? nullptr : input.data(), input.size(), &o);
    PCD_REQUIRE(verified->status != PCD_ERR_VERIFY, std::string("verify refused: ") + verified->message);
    PCD_REQUIRE(verified->status == plain.status && std::strcmp(verified->message, plain.message) == 0,
                Format("status %d with verify (%s), %d without", verified->status, verified->message,
                       plain.status));
    PCD_REQUIRE(verified->symbol_count == plain.symbol_count, "symbol counts differ under verify");
    for (std::size_t i = 0; i < plain.symbol_count; ++i) {
        const pcd_symbol &a = plain.symbols[i], &b = verified->symbols[i];
        PCD_REQUIRE(a.matrix_bytes == b.matrix_bytes && std::memcmp(a.matrix, b.matrix, a.matrix_bytes) == 0,
                    Format("symbol %zu: the matrix differs under verify", i));
    }
    pcd_result_free(verified);
}

}  // namespace

// Runs the request once and judges the result. The request is changed on the way: its options
// receive the string pointers and the callback, its trace grows, and its input may be shortened,
// so callers should read the input from it afterwards.
void EncodeAndCheck(Request* r, bool againstRecord, pcd_result** kept) {
    // A Macro MicroPDF417 sequence of fewest codewords searches the fewest
    // stream for every piece it tries: about a second per 4 KB here, far more
    // under the sanitizers, which would time out the fuzzer.
    constexpr std::size_t kMaxMicroFewestMacroInput = 600;
    // Shortening the request's own input, not a copy, keeps all later comparisons in step with
    // what was encoded.
    if (r->options.micro && r->options.macro && r->options.optimal &&
        r->input.size() > kMaxMicroFewestMacroInput)
        r->input.resize(kMaxMicroFewestMacroInput);
    pcd_options o = r->options;
    // These point into the Request's strings, which must stay unmodified while the options are in
    // use. Null means that the field was not asked for, whereas an empty string is passed on as
    // such.
    o.macro_id = r->haveId ? r->macroId.c_str() : nullptr;
    o.macro_name = r->haveName ? r->macroName.c_str() : nullptr;
    o.charset = r->haveCharset ? r->charset.name.c_str() : nullptr;
    o.trace = CollectTrace;
    o.trace_context = r;
    // Stored back so that Expected and CheckSymbols judge the very options that pcd_encode
    // receives.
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
                PCD_REQUIRE(expected.tooLong || expected.tooLongMay,
                            std::string("too long: ") + result->message);
                break;
            case PCD_ERR_CHARSET:
                // charsetMay implies a set picked by the request, so the dereference below is
                // valid. A refusal under an automatic choice fails here.
                PCD_REQUIRE(expected.charsetMay && !expected.option,
                            std::string("a charset refusal: ") + result->message);
                CheckCharsetRefusal(*r->charset.set, r->input, result->message);
                break;
            case PCD_ERR_UTF8:
                PCD_REQUIRE(expected.utf8, std::string("refused as UTF-8: ") + result->message);
                break;
            // Capacity may be reported only once the options and the text are acceptable, so
            // either of those refusals being due rules it out.
            case PCD_ERR_CAPACITY:
                PCD_REQUIRE(!expected.option && !expected.utf8,
                            std::string("capacity before an option refusal: ") + result->message);
                break;
            default:
                PCD_REQUIRE(false, Format("status %d: %s", status, result->message));
        }
    }
    // Requests that may fairly be refused are skipped, because EncodeSymbol knows nothing of such
    // refusals and could succeed.
    if (againstRecord && !AnyVariant(o) && !expected.optionMay) CheckAgainstRecord(*r, *result);
    // This compares with the first result and so has to run before that is freed or handed over.
    if (r->verifyToo) CheckVerifiedAlike(o, r->input, *result);
    // With kept set the caller owns the result and must call pcd_result_free, for failures too;
    // with null it ends here.
    if (kept != nullptr) {
        *kept = result;
    } else {
        pcd_result_free(result);
    }
}

// Must run after the shape, level and compact options are read, because it may overwrite them.
void ReadMicroAndCharset(InputReader* in, Request* r) {
    const std::uint8_t flags = in->Byte();
    pcd_options& o = r->options;
    o.micro = (flags & 0x01) != 0;
    if (flags & 0x02) {
        r->haveCharset = true;
        r->charset = ReadCharset(in);
    }
    r->verifyToo = (flags & 0x04) != 0;
    // Bit 3 replaces settings that MicroPDF417 would refuse, so that more inputs get as far as a
    // symbol. Without the bit they stay as read and exercise the refusals.
    if (o.micro && (flags & 0x08)) {
        // With at most 4 columns the remainder lies in 0 to 4, so 7 becomes 2. Negative numbers
        // are set to 0 first, since the remainder would keep their sign.
        o.columns = o.columns < 0 ? 0 : o.columns % (PCD_MICRO_MAX_COLUMNS + 1);
        o.rows = 0;
        o.exact_shape = 0;
        o.level = PCD_LEVEL_AUTO;
        o.compact = 0;
    }
}

std::string ReadShort(InputReader* in) {
    // Lengths run from 0 to 47: a length byte of 50 reads 2 characters.
    const std::size_t n = in->Byte() % 48;
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(in->Byte());
        // An embedded zero would cut the string short at c_str(), and a name read back from a
        // symbol could then never equal the one in the Request.
        text.push_back(c == '\0' ? '0' : c);  // the interface takes zero-terminated strings
    }
    return text;
}

}  // namespace pcdfuzz
