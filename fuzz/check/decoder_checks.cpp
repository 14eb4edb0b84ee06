/*
 * Encodes and decodes symbols made from fuzz input and aborts when a result breaks its rules.
 * CheckDecoder reads one mode byte and passes it on to one of three checks: a raw matrix, a symbol
 * XORed with input bytes, or an encoding made without and then with verify. Both decoding checks
 * hand their result to CheckDecodedRanges before freeing it. Fields leave the reader in a fixed
 * order, so adding or moving a read changes what existing inputs mean.
 */
#include "decoder_checks.h"

#include <pellicorde/pcd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "check_support.h"

namespace pcdfuzz {

namespace {

constexpr int kMaxMatrixModules = 700;  // wider than any symbol, and any compact one
constexpr std::size_t kMaxMacroData = 3000;

// Failed decodes come through here too; for them just the message and data pointers are checked.
void CheckDecodedRanges(const pcd_decoded& d) {
    PCD_REQUIRE(d.message != nullptr && d.data != nullptr, "null message or data");
    if (d.status != PCD_OK) return;
    const bool micro = (d.flags & PCD_SYMBOL_MICRO) != 0;
    if (micro)
        PCD_REQUIRE(d.rows >= 4 && d.rows <= 44 && d.columns >= 1 && d.columns <= 4 && d.level == -1 &&
                        (d.flags & PCD_SYMBOL_COMPACT) == 0,
                    Format("MicroPDF417 shape %d x %d, level %d", d.rows, d.columns, d.level));
    else
        PCD_REQUIRE(d.rows >= 3 && d.rows <= 90 && d.columns >= 1 && d.columns <= 30 &&
                        d.level >= 0 && d.level <= 8,
                    Format("shape %d x %d, level %d", d.rows, d.columns, d.level));
    PCD_REQUIRE(d.codeword_count == d.rows * d.columns, Format("%d codewords", d.codeword_count));
    for (int i = 0; i < d.codeword_count; ++i)
        PCD_REQUIRE(d.codewords[i] >= 0 && d.codewords[i] <= 928, Format("codeword %d", d.codewords[i]));
    // An error costs two correction codewords, an erasure one. Level 2 gives (2 << 2) - 2 = 6, so
    // 2 errors and 2 erasures pass; level 0 gives 0 and allows no correction.
    const int capacity = micro ? 50 - 2 : (2 << d.level) - 2;  // the largest MicroPDF417 ECC count
    PCD_REQUIRE(d.corrected_errors >= 0 && d.corrected_erasures >= 0 &&
                    2 * d.corrected_errors + d.corrected_erasures <= capacity,
                Format("%d errors and %d erasures at level %d", d.corrected_errors,
                       d.corrected_erasures, d.level));
    // A running end: each segment must start where the one before stopped, so lengths 3 and 4 need
    // offsets 0 and 3 and a total of 7. With no segments the data must be empty.
    std::size_t end = 0;
    for (std::size_t i = 0; i < d.segment_count; ++i) {
        PCD_REQUIRE(d.segments[i].offset == end, "segments leave a gap");
        PCD_REQUIRE(d.segments[i].eci >= -1 && d.segments[i].eci <= 811799, "ECI out of range");
        end += d.segments[i].length;
    }
    PCD_REQUIRE(end == d.length, Format("segments cover %zu of %zu bytes", end, d.length));
    PCD_REQUIRE(d.macro == 0 || d.macro_id != nullptr, "Macro block without an ID");
    // Reads one byte past the counted data, so the buffer must hold length + 1 bytes even for an
    // empty result.
    PCD_REQUIRE(d.data[d.length] == 0, "data not zero-terminated");
}

void CheckArbitraryMatrix(InputReader* in) {
    const int rows = in->Byte() % 96;
    // The cast to unsigned comes before the remainder, which could otherwise be negative. The
    // result is 0 to 700, and 0 counts as a bad size below.
    const int modules = static_cast<int>(static_cast<std::uint32_t>(in->Int16()) % (kMaxMatrixModules + 1));
    const std::size_t rowBytes = static_cast<std::size_t>(modules + 7) / 8 + in->Byte() % 3;
    // The extra byte keeps the vector non-empty when rows or rowBytes is 0. Bytes the input does
    // not fill stay zero.
    std::vector<unsigned char> bits(rowBytes * static_cast<std::size_t>(rows) + 1, 0);
    std::memcpy(bits.data(), in->rest(), std::min(bits.size(), in->restSize()));
    pcd_decoded* d = pcd_decode_matrix(bits.data(), rows, modules, rowBytes);
    const bool badSize = rows < 1 || modules < 1;
    // For good sizes this compares the status with itself and holds; the next check then limits it
    // to PCD_OK or PCD_ERR_DECODE.
    PCD_REQUIRE(d->status == (badSize ? PCD_ERR_ARGUMENT : d->status), "sizes not refused");
    PCD_REQUIRE(d->status == PCD_OK || d->status == PCD_ERR_DECODE || (badSize && d->status == PCD_ERR_ARGUMENT),
                Format("status %d: %s", d->status, d->message));
    CheckDecodedRanges(*d);
    pcd_decoded_free(d);
}

void CheckDamagedSymbol(std::uint8_t mode, InputReader* in) {
    const std::size_t length = 1 + in->Byte() % 64;
    std::string text(reinterpret_cast<const char*>(in->rest()), std::min(length, in->restSize()));
    // rest() does not advance the reader, so the bytes copied into text are consumed here;
    // otherwise the columns and level would be read from the text again.
    for (std::size_t i = 0; i < text.size(); ++i) in->Byte();
    pcd_options o;
    pcd_options_init(&o);
    o.columns = in->Byte() % 31;
    o.level = in->Byte() % 10 - 1;
    o.compact = (mode & 0x04) != 0;
    o.invert = (mode & 0x08) != 0;
    o.micro = (mode & 0x10) != 0;
    if (o.micro) {  // only the options MicroPDF417 takes
        o.columns %= 5;
        o.level = PCD_LEVEL_AUTO;
        o.compact = 0;
    }
    pcd_result* r = pcd_encode(text.data(), text.size(), &o);
    PCD_REQUIRE(r->status == PCD_OK, r->message);
    const pcd_symbol& s = r->symbols[0];
    // The damage goes into a copy. The result r must outlive the decoding, because s refers to its
    // first symbol.
    std::vector<unsigned char> bits(s.matrix, s.matrix + s.matrix_bytes);
    bool damaged = false;
    for (std::size_t i = 0; i < bits.size() && in->restSize() > 0; ++i) {
        const std::uint8_t x = in->Byte();
        bits[i] ^= x;
        // A zero byte changes nothing, so a tail of zeros still counts as an intact symbol and
        // must decode to its text.
        damaged = damaged || x != 0;
    }
    pcd_decoded* d = pcd_decode_matrix(bits.data(), s.rows, s.module_columns, s.row_bytes);
    PCD_REQUIRE(d->status == PCD_OK || d->status == PCD_ERR_DECODE, Format("status %d", d->status));
    CheckDecodedRanges(*d);
    if (!damaged) {
        PCD_REQUIRE(d->status == PCD_OK, d->message);
        PCD_REQUIRE(std::string(reinterpret_cast<const char*>(d->data), d->length) == text,
                    "an intact symbol decodes to other bytes");
        PCD_REQUIRE(d->corrected_errors + d->corrected_erasures + d->indicator_mismatches == 0,
                    "an intact symbol needed corrections");
    }
    pcd_decoded_free(d);
    pcd_result_free(r);
}

void CheckVerify(std::uint8_t flags, InputReader* in) {
    pcd_options o;
    pcd_options_init(&o);
    o.compact = (flags & 0x02) != 0;
    o.invert = (flags & 0x04) != 0;
    o.reader_init = (flags & 0x08) != 0;
    const bool eci = (flags & 0x10) != 0;
    o.utf8 = (flags & 0x20) != 0;
    o.macro = (flags & 0x40) != 0;
    o.optimal = (flags & 0x80) != 0;
    o.columns = in->Int8();
    o.rows = in->Int8();
    o.level = in->Int8();
    if (o.level < -1) o.level = PCD_LEVEL_AUTO;
    // Read even when no ECI is wanted, so the data starts at the same place either way. Without an
    // ECI the lowest bit picks MicroPDF417.
    const std::uint32_t raw = in->Uint32();
    if (eci) o.eci = static_cast<std::int32_t>(raw % 811800);
    o.micro = !eci && (raw & 1u) != 0;
    if (o.micro) {  // mostly options MicroPDF417 takes
        o.compact = 0;
        o.level = PCD_LEVEL_AUTO;
        if (o.columns > 4) o.columns %= 5;
    }
    std::size_t length = in->restSize();
    length = std::min(length, o.macro ? kMaxMacroData : static_cast<std::size_t>(PCD_MAX_INPUT_LENGTH));
    const void* data = in->rest();

    pcd_result* plain = pcd_encode(data, length, &o);
    // Verify is the one option that changes between the two runs, so they must agree even where
    // the request is refused.
    o.verify = 1;
    pcd_result* verified = pcd_encode(data, length, &o);
    PCD_REQUIRE(verified->status != PCD_ERR_VERIFY, verified->message);
    PCD_REQUIRE(verified->status == plain->status,
                Format("status %d with verify, %d without", verified->status, plain->status));
    PCD_REQUIRE(std::strcmp(verified->message, plain->message) == 0, "messages differ");
    PCD_REQUIRE(verified->symbol_count == plain->symbol_count, "symbol counts differ");
    for (std::size_t i = 0; i < plain->symbol_count; ++i) {
        const pcd_symbol &a = plain->symbols[i], &b = verified->symbols[i];
        PCD_REQUIRE(a.matrix_bytes == b.matrix_bytes && std::memcmp(a.matrix, b.matrix, a.matrix_bytes) == 0,
                    Format("symbol %zu: matrices differ", i));
        PCD_REQUIRE(a.codeword_count == b.codeword_count &&
                        std::memcmp(a.codewords, b.codewords, sizeof(std::int32_t) * a.codeword_count) == 0,
                    Format("symbol %zu: codewords differ", i));
    }
    pcd_result_free(plain);
    pcd_result_free(verified);
}

}  // namespace

void CheckDecoder(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t mode = in.Byte();
    // Bit 0 is tested first because bit 1 has two meanings: it selects the damaged symbol here but
    // means compact inside CheckVerify.
    if (mode & 0x01)
        CheckVerify(mode, &in);
    else if (mode & 0x02)
        CheckDamagedSymbol(mode, &in);
    else
        CheckArbitraryMatrix(&in);
}

}  // namespace pcdfuzz
