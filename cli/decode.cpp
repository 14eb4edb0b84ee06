/*
 * Reads a matrix written as lines of 0 and 1 and turns it back into the data it carries. RunDecode
 * takes the text through ParseMatrixText, which packs it into bits, then through the library's
 * decoder, and writes the raw bytes or the JSON from DecodedJson to a file or standard output.
 * Failures leave through Fail, which reports the message and yields the exit status. The decoded
 * object belongs to RunDecode and is freed on both paths, after what is needed from it has been
 * copied.
 */
#include "decode.h"

#include <cstdio>

#include "exit_status.h"
#include "input.h"
#include "options.h"
#include "output.h"
#include "symbol_job.h"

namespace {

// Reports a single error and passes on Emit's result as the exit status, so callers can return it
// directly.
int Fail(int status, const std::string& message) {
    Report report;
    report.Error(status, "", message);
    return Emit(report);
}

// A JSON string of bytes: each byte is the code point of its value, so
// every byte comes back whatever the data's character set.
std::string JsonString(const unsigned char* bytes, std::size_t length) {
    std::string out = "\"";
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char b = bytes[i];
        if (b == '"' || b == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(b));
        } else if (b >= 0x20 && b < 0x7F) {
            out.push_back(static_cast<char>(b));
        } else {
            // An escape is six characters and a terminating zero, so eight bytes are enough.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
        }
    }
    return out + "\"";
}

// A null pointer becomes the bare JSON word null, while an empty string becomes a pair of quotes,
// so a reader can tell absent from empty.
std::string JsonString(const char* text) {
    if (text == nullptr) return "null";
    return JsonString(reinterpret_cast<const unsigned char*>(text), std::char_traits<char>::length(text));
}

std::string Flag(bool value) { return value ? "true" : "false"; }

// Negative values stand for "not known" in the JSON and are written as null.
std::string Number(long long value) { return value < 0 ? "null" : std::to_string(value); }

}  // namespace

// Checks every line before it touches *matrix, so a refused text leaves the caller's matrix
// unchanged.
bool ParseMatrixText(const std::string& text, MatrixFile* matrix, std::string* error) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline adds no line, since start then equals the size: "01\n" is one line. "01\n\n"
    // is two, and the empty second one fails the width check below.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        // Drops one CR at the end of the line. The test against start keeps an empty line from
        // looking at the byte before it, which at the start of the text does not exist.
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    if (lines.empty() || lines[0].empty()) {
        *error = "the matrix is empty: expected lines of 0 and 1";
        return false;
    }
    const std::size_t width = lines[0].size();
    // Characters are checked before length, so a stray space at the end of a line is reported by
    // its column and not as a wrong width.
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const std::string& line = lines[r];
        const std::size_t bad = line.find_first_not_of("01");
        if (bad != std::string::npos) {
            *error = "matrix line " + std::to_string(r + 1) + ", column " + std::to_string(bad + 1) +
                     ": expected 0 or 1";
            return false;
        }
        if (line.size() != width) {
            *error = "matrix line " + std::to_string(r + 1) + " has " + std::to_string(line.size()) +
                     " modules; line 1 has " + std::to_string(width);
            return false;
        }
    }
    matrix->rows = static_cast<int>(lines.size());
    matrix->moduleColumns = static_cast<int>(width);
    // Rounded up to whole bytes: 579 modules take (579 + 7) / 8 = 73 bytes, with the last 5 bits
    // unused.
    matrix->rowBytes = (width + 7) / 8;
    // Starts from zeros, so only dark modules need setting and the unused bits at the end of a row
    // stay 0.
    matrix->bits.assign(matrix->rowBytes * lines.size(), 0);
    // The leftmost module is the highest bit of its byte: column 10 lands in byte 1 of the row
    // with mask 0x80 >> 2 = 0x20.
    for (std::size_t r = 0; r < lines.size(); ++r)
        for (std::size_t c = 0; c < width; ++c)
            if (lines[r][c] == '1')
                matrix->bits[r * matrix->rowBytes + c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
    return true;
}

std::string DecodedJson(const pcd_decoded& d) {
    std::string segments;
    for (std::size_t i = 0; i < d.segment_count; ++i) {
        const pcd_decoded_segment& s = d.segments[i];
        if (i > 0) segments += ", ";
        segments += "{\"eci\": " + Number(s.eci) + ", \"offset\": " + std::to_string(s.offset) +
                    ", \"length\": " + std::to_string(s.length) + "}";
    }
    std::string json = "{\"rows\": " + std::to_string(d.rows) +
                       ", \"columns\": " + std::to_string(d.columns) +
                       ", \"level\": " + std::to_string(d.level) +
                       ", \"compact\": " + Flag(d.flags & PCD_SYMBOL_COMPACT) +
                       ", \"inverted\": " + Flag(d.flags & PCD_SYMBOL_INVERTED) +
                       ", \"micro\": " + Flag(d.flags & PCD_SYMBOL_MICRO) +
                       ", \"reader_init\": " + Flag(d.reader_init) +
                       ", \"segments\": [" + segments + "]" +
                       ", \"corrected_errors\": " + std::to_string(d.corrected_errors) +
                       ", \"corrected_erasures\": " + std::to_string(d.corrected_erasures) +
                       ", \"indicator_mismatches\": " + std::to_string(d.indicator_mismatches) +
                       ", \"macro\": " + Flag(d.macro);
    // The macro keys appear only for a macro symbol, so a reader must test "macro" before looking
    // for them.
    if (d.macro) {
        json += ", \"macro_index\": " + Number(d.macro_index) +
                ", \"macro_count\": " + Number(d.macro_count) +
                ", \"macro_last\": " + Flag(d.macro_last) +
                ", \"macro_id\": " + JsonString(d.macro_id) +
                ", \"macro_name\": " + JsonString(d.macro_name);
    }
    // The data goes by its stored length, so zero bytes inside it are kept, unlike the macro
    // texts, which end at their first zero.
    return json + ", \"length\": " + std::to_string(d.length) +
           ", \"data\": " + JsonString(d.data, d.length) + "}\n";
}

int RunDecode(const Options& options) {
    InputBytes input;
    bool usage = false;
    std::string error;
    if (!ReadInput(options, kMaxMatrixTextLength, &input, &usage, &error))
        return Fail(usage ? kExitUsage : kExitFailed, error);
    // Tested before parsing, so that a cut-off text is not reported as a malformed one. The limit
    // comes to 90 x 581 = 52290 bytes.
    if (input.overLimit)
        return Fail(kExitRejected, "the matrix is longer than " + std::to_string(kMaxMatrixTextLength) +
                                       " bytes, more than a symbol of 90 rows of 30 columns");
    MatrixFile matrix;
    if (!ParseMatrixText(input.bytes, &matrix, &error)) return Fail(kExitRejected, error);
    pcd_decoded* decoded =
        pcd_decode_matrix(matrix.bits.data(), matrix.rows, matrix.moduleColumns, matrix.rowBytes);
    if (decoded->status != PCD_OK) {
        // The message is copied into a string first, because decoded->message may not be read once
        // the object is freed.
        const std::string message = std::string("cannot decode the matrix: ") + decoded->message;
        // Running out of memory is a failure of the run; any other status is put down to the
        // matrix.
        const int status = decoded->status == PCD_ERR_MEMORY ? kExitFailed : kExitRejected;
        pcd_decoded_free(decoded);
        return Fail(status, message);
    }
    // Built with an explicit length, so data with zero bytes is written whole. No newline is added
    // to the raw bytes.
    const std::string content =
        options.json ? DecodedJson(*decoded)
                     : std::string(reinterpret_cast<const char*>(decoded->data), decoded->length);
    pcd_decoded_free(decoded);
    const bool toStdout = !options.haveOutput || options.outputPath == "-";
    const bool written = toStdout ? WriteStdout(content, &error)
                                  : WriteOutputFile(options.outputPath, content,
                                                    OutputPolicy{options.sync, nullptr}, &error);
    return written ? kExitOk : Fail(kExitFailed, error);
}
