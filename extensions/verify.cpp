/*
 * Proves a built symbol by reading it back: VerifySymbol decodes the module matrix, and Compare
 * holds the result against the layout, the codewords, the input and the options. Compare returns
 * the first difference as text, or an empty string when there is none, and VerifySymbol turns such
 * a text into a PCD_ERR_VERIFY failure that names the symbol. The expected values are derived
 * again from the request, so a change in how defaults are encoded must be repeated here.
 */
#include "verify.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "checksums.h"
#include "decoded.h"
#include "macro_block.h"
#include "utf8.h"

namespace pcd {

namespace {

constexpr std::int32_t kEciUtf8 = 26;  // what utf8 adds for input beyond ASCII

std::string Hex(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// The first byte where the decoded bytes leave the input's, or "".
std::string FirstDifference(const std::string& decoded, const unsigned char* input, std::size_t length) {
    // The usual case, equal bytes, at memcmp's pace.
    if (decoded.size() == length && (length == 0 || std::memcmp(decoded.data(), input, length) == 0)) return "";
    // Only the shared length can be compared byte by byte; a difference in size alone is reported
    // after the loop.
    const std::size_t common = decoded.size() < length ? decoded.size() : length;
    for (std::size_t i = 0; i < common; ++i) {
        // Plain char may be signed, in which case 0xC3 would turn negative and never equal the
        // input's byte.
        const auto got = static_cast<unsigned char>(decoded[i]);
        if (got != input[i])
            return "byte " + std::to_string(i) + " reads " + Hex(got) + " where the input has " + Hex(input[i]);
    }
    if (decoded.size() == length) return "";
    // With 7 decoded bytes against 9 in the input: "it reads 7 bytes where the input has 9 (the
    // first 7 agree)".
    return "it reads " + std::to_string(decoded.size()) + " bytes where the input has " +
           std::to_string(length) + " (the first " + std::to_string(common) + " agree)";
}

std::string Field(const std::string& name, long long got, long long wanted) {
    return name + " reads " + std::to_string(got) + " where " + std::to_string(wanted) + " was encoded";
}

std::string MacroIdDigits(const Request& request) {
    // A given ID is expected back digit for digit, leading zeros included.
    if (request.options.macro_id != nullptr) return request.options.macro_id;
    const variants::MacroFileId id = variants::DefaultMacroId(request.data, request.length);
    std::string digits;
    for (std::int32_t i = 0; i < id.count; ++i) {
        char triplet[4];
        // Each codeword stands for exactly three digits, so 7 must become "007"; without the
        // padding the digits of its neighbours would run together.
        std::snprintf(triplet, sizeof triplet, "%03d", static_cast<int>(id.codewords[i]));
        digits += triplet;
    }
    return digits;
}

// The first difference between the decoded symbol and the request, or "".
std::string Compare(const Request& request, const SymbolView& built, std::size_t index,
                    std::size_t count, const decoder::DecodedSymbol& d) {
    const pcd_options& o = request.options;
    const ShapeChoice& shape = built.layout->shape;
    const unsigned flags = built.layout->flags;
    // A fresh matrix must read without any repair. The decoder would otherwise hide a wrongly
    // drawn module behind the error correction, and the symbol would leave with part of its
    // reserve used up.
    if (d.correction.errors + d.correction.erasures > 0)
        return "its matrix needed " + std::to_string(d.correction.errors) + " corrected errors and " +
               std::to_string(d.correction.erasures) + " erasures";
    if (d.indicatorMismatches > 0)
        return std::to_string(d.indicatorMismatches) + " row indicators disagree with the rest";
    // Shape and level come before the codewords, because a mismatch here explains the differences
    // that would follow there.
    if (d.rows != shape.rowCount) return Field("rows", d.rows, shape.rowCount);
    if (d.columns != shape.columnCount) return Field("columns", d.columns, shape.columnCount);
    if (d.level != shape.eccLevel) return Field("level", d.level, shape.eccLevel);
    const bool compact = (flags & PCD_SYMBOL_COMPACT) != 0;
    if ((d.kind == decoder::SymbolKind::Compact) != compact)
        return compact ? "its rows read as full rows, not compact" : "its rows read as compact, not full";
    const bool micro = (flags & PCD_SYMBOL_MICRO) != 0;
    if ((d.kind == decoder::SymbolKind::Micro) != micro)
        return micro ? "it does not read as MicroPDF417" : "it reads as MicroPDF417";
    if (d.inverted != ((flags & PCD_SYMBOL_INVERTED) != 0))
        return d.inverted ? "it reads as a negative" : "it reads as a positive, not a negative";
    // Reads as many entries of built.codewords as were decoded, so the built array must be at
    // least that long. The loop below runs only after a mismatch, to find its position.
    const bool sameCodewords = std::equal(d.codewords.begin(), d.codewords.end(), built.codewords);
    for (std::size_t i = 0; !sameCodewords && i < d.codewords.size(); ++i)
        if (d.codewords[i] != built.codewords[i])
            return Field("codeword " + std::to_string(i), d.codewords[i], built.codewords[i]);

    const decoder::Content& c = d.content;
    // Only the symbol's own piece is compared, not the whole input.
    const std::string bytes =
        FirstDifference(c.bytes, request.data + built.inputOffset, built.inputLength);
    if (!bytes.empty()) return bytes;
    std::int32_t eci = o.eci;
    // Looks at the whole input, as the prefix does: in a sequence, a piece of pure ASCII still
    // carries ECI 26 when another piece has a byte above 0x7F.
    if (o.utf8 && variants::HasNonAsciiByte(request.data, request.length)) eci = kEciUtf8;
    // No segments at all reads as no ECI, which must then equal the option's value for "none".
    const std::int32_t read = c.segments.empty() ? decoder::kNoEci : c.segments[0].eci;
    if (c.segments.size() > 1) return std::to_string(c.segments.size()) + " ECI segments where one was encoded";
    if (read != eci) return Field("the ECI", read, eci);
    if (c.readerInit != (o.reader_init != 0))
        return c.readerInit ? "it reads as a reader initialisation symbol" : "reader initialisation (921) is missing";

    const decoder::MacroFields& m = c.macro;
    if (m.present != (o.macro != 0))
        return m.present ? "it carries a Macro control block" : "its Macro control block is missing";
    if (!o.macro) return "";
    // A symbol made by hand is one of a sequence the caller split.
    if (o.macro_index != PCD_MACRO_NONE) {
        // The position within the caller's sequence replaces the one within this call. Both are
        // by-value parameters, so the symbol number in VerifySymbol's message is unaffected.
        index = static_cast<std::size_t>(o.macro_index);
        count = static_cast<std::size_t>(o.macro_count);
    }
    if (m.index != static_cast<std::int32_t>(index)) return Field("the Macro segment index", m.index, static_cast<long long>(index));
    if (m.count != static_cast<std::int32_t>(count)) return Field("the Macro segment count", m.count, static_cast<long long>(count));
    // With a count of 3, only index 2 may carry the terminator.
    if (m.last != (index + 1 == count))
        return m.last ? "it reads as the last of the sequence" : "the Macro terminator (922) is missing";
    const std::string id = MacroIdDigits(request);
    if (m.id != id) return "the Macro file ID reads \"" + m.id + "\" where \"" + id + "\" was encoded";
    const bool named = o.macro_name != nullptr;
    // An absent name differs from an empty one here, which is why hasName is compared as well as
    // the text.
    if (m.hasName != named || (named && m.name != o.macro_name))
        return "the Macro file name reads \"" + (m.hasName ? m.name : std::string("(none)")) + "\" where \"" +
               (named ? o.macro_name : "(none)") + "\" was encoded";
    const auto text = [](const char* wanted, const std::string& got, const char* name) -> std::string {
        // Sender and addressee have no such flag: an option left null expects an empty string.
        const std::string expected = wanted != nullptr ? wanted : "";
        if (got == expected) return "";
        return std::string("the Macro ") + name + " reads \"" + got + "\" where \"" + expected + "\" was encoded";
    };
    std::string differs = text(o.macro_sender, m.sender, "sender");
    if (differs.empty()) differs = text(o.macro_addressee, m.addressee, "addressee");
    if (!differs.empty()) return differs;
    // Automatic values are worked out from the whole input, so each symbol of the sequence is held
    // to the same size and checksum.
    const long long fileSize = o.macro_file_size == PCD_MACRO_AUTO ? static_cast<long long>(request.length)
                                                                   : static_cast<long long>(o.macro_file_size);
    const long long checksum = o.macro_checksum == PCD_MACRO_AUTO ? MacroCrc16(request.data, request.length)
                                                                  : static_cast<long long>(o.macro_checksum);
    // Compared without a test for absence, so the decoder's value for a missing field has to match
    // the option's; the same goes for the size and checksum below.
    if (m.timestamp != o.macro_timestamp) return Field("the Macro time stamp", m.timestamp, o.macro_timestamp);
    if (m.fileSize != fileSize) return Field("the Macro file size", m.fileSize, fileSize);
    if (m.checksum != checksum) return Field("the Macro checksum", m.checksum, checksum);
    return "";
}

}  // namespace

bool VerifySymbol(const Request& request, const SymbolView& symbol, std::size_t index,
                  std::size_t count, Failure* failure) {
    // Kept a thread, so that its buffers serve every symbol verified there.
    thread_local decoder::DecodedSymbol decoded;
    std::string message;
    // Counts from 1 for the reader, while index counts from 0.
    auto which = [&] { return "verify: symbol " + std::to_string(index + 1) + " of " + std::to_string(count); };
    const pcd_status status =
        DecodeModules(symbol.matrix, symbol.layout->shape.rowCount, symbol.layout->moduleColumns,
                      static_cast<std::size_t>(symbol.layout->rowBytes), &decoded, &message);
    // On failure the kept buffers may hold leftovers of an earlier symbol, so nothing is compared
    // unless the decoding succeeded.
    if (status != PCD_OK) return Fail(failure, PCD_ERR_VERIFY, which() + " does not decode: " + message);
    const std::string difference = Compare(request, symbol, index, count, decoded);
    if (!difference.empty()) return Fail(failure, PCD_ERR_VERIFY, which() + ": " + difference);
    return true;
}

}  // namespace pcd
