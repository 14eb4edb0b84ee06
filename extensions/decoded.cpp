// pcd_decode_matrix: the decoder's result as one block, as every object of
// the C interface is. No exception leaves this file.
#include <pellicorde/pcd.h>

#include <new>

#include "block.h"
#include "decoded.h"
#include "failure.h"

namespace pcd {

// The sizes are checked before the view is built, so the decoder gets a non-null matrix with at
// least one row and one module. Row bytes are rounded up: 69 modules need (69 + 7) / 8 = 9 bytes.
pcd_status DecodeModules(const unsigned char* matrix, int rows, int moduleColumns,
                         std::size_t rowBytes, decoder::DecodedSymbol* symbol, std::string* message) {
    if (matrix == nullptr || rows < 1 || moduleColumns < 1 ||
        rowBytes < static_cast<std::size_t>(moduleColumns + 7) / 8) {
        *message = matrix == nullptr ? std::string("matrix is NULL")
                                     : "a matrix of " + std::to_string(rows) + " rows of " +
                                           std::to_string(moduleColumns) + " modules in " +
                                           std::to_string(rowBytes) +
                                           " bytes; rows and modules must be 1 or more, and a "
                                           "row takes (modules + 7) / 8 bytes or more";
        return PCD_ERR_ARGUMENT;
    }
    const decoder::ModuleMatrix view{matrix, rows, moduleColumns, rowBytes};
    if (!decoder::DecodeMatrix(view, symbol, message)) return PCD_ERR_DECODE;
    return PCD_OK;
}

}  // namespace pcd

namespace {

using pcd::BlockLayout;
using pcd::decoder::DecodedSymbol;

// Gives Blank a data pointer that is not null although there are no bytes.
const char kEmpty[1] = "";
// Every field as a failure leaves it.
pcd_decoded Blank(pcd_status status, const char* message) {
    // Zeroes the whole struct first, so pointers and counts not set below are null or 0. The macro
    // numbers get -1 instead, which tells an absent value from a real 0.
    pcd_decoded d{};
    d.status = status;
    d.message = message;
    d.data = reinterpret_cast<const unsigned char*>(kEmpty);
    d.macro_index = -1;
    d.macro_count = -1;
    d.macro_timestamp = -1;
    d.macro_file_size = -1;
    d.macro_checksum = -1;
    return d;
}

// Built ahead of the calls, so that reporting exhausted memory needs no allocation.
const pcd_decoded kOutOfMemory = Blank(PCD_ERR_MEMORY, "out of memory");

// All callers share this one object; pcd_decoded_free knows it by its address.
pcd_decoded* OutOfMemory() { return const_cast<pcd_decoded*>(&kOutOfMemory); }

// Works in two passes: first every part is given an offset, then one allocation is made and
// filled. The pointers in the result lead into that same block, so a single free releases
// everything.
pcd_decoded* MakeResult(pcd_status status, const std::string& message, const DecodedSymbol& s) {
    const bool ok = status == PCD_OK;
    const pcd::decoder::Content& c = s.content;
    const pcd::decoder::MacroFields& m = c.macro;
    BlockLayout layout;
    // Must stay the first part added: pcd_decoded_free hands the struct's address to std::free, so
    // it has to be the start of the block.
    const std::size_t head = layout.Add(sizeof(pcd_decoded));
    // The text is measured here and produced again when placed, so both calls must be given the
    // same message.
    const std::size_t text = layout.Add(pcd::ShowControlBytes(message).size() + 1);
    const std::size_t data = layout.Add(c.bytes.size() + 1);
    const std::size_t segments = layout.Add(sizeof(pcd_decoded_segment) * c.segments.size());
    const std::size_t codewords = layout.Add(sizeof(std::int32_t) * s.codewords.size());
    const std::size_t id = layout.Add(m.id.size() + 1);
    const std::size_t name = layout.Add(m.name.size() + 1);
    const std::size_t sender = layout.Add(m.sender.size() + 1);
    const std::size_t addressee = layout.Add(m.addressee.size() + 1);
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();

    auto* out = new (block + head) pcd_decoded;
    *out = Blank(status, pcd::PlaceString(block, text, pcd::ShowControlBytes(message)));
    out->data = reinterpret_cast<const unsigned char*>(pcd::PlaceString(block, data, c.bytes));
    out->length = c.bytes.size();
    // A failed result carries the message, the data and its length; the remaining fields keep
    // their blank values.
    if (!ok) return out;
    out->rows = s.rows;
    out->columns = s.columns;
    out->level = s.level;
    // A symbol has one kind, so compact and micro exclude each other, while inverted can join
    // either.
    out->flags = (s.kind == pcd::decoder::SymbolKind::Compact ? PCD_SYMBOL_COMPACT : 0u) |
                 (s.kind == pcd::decoder::SymbolKind::Micro ? PCD_SYMBOL_MICRO : 0u) |
                 (s.inverted ? PCD_SYMBOL_INVERTED : 0u);
    out->reader_init = c.readerInit ? 1 : 0;
    auto* segs = reinterpret_cast<pcd_decoded_segment*>(block + segments);
    for (std::size_t i = 0; i < c.segments.size(); ++i)
        segs[i] = pcd_decoded_segment{c.segments[i].eci, c.segments[i].offset, c.segments[i].length};
    out->segment_count = c.segments.size();
    out->segments = c.segments.empty() ? nullptr : segs;
    out->corrected_errors = s.correction.errors;
    out->corrected_erasures = s.correction.erasures;
    out->indicator_mismatches = s.indicatorMismatches;
    auto* cw = reinterpret_cast<std::int32_t*>(block + codewords);
    std::copy(s.codewords.begin(), s.codewords.end(), cw);
    out->codewords = cw;
    out->codeword_count = static_cast<int>(s.codewords.size());
    // Without macro fields the numbers stay at -1 and the strings null.
    if (m.present) {
        out->macro = 1;
        out->macro_index = m.index;
        out->macro_count = m.count;
        out->macro_last = m.last ? 1 : 0;
        out->macro_id = pcd::PlaceString(block, id, m.id);
        // A name has its own presence flag, so an empty name can still be reported. An empty
        // sender or addressee counts as absent and leaves null.
        if (m.hasName) out->macro_name = pcd::PlaceString(block, name, m.name);
        if (!m.sender.empty()) out->macro_sender = pcd::PlaceString(block, sender, m.sender);
        if (!m.addressee.empty()) out->macro_addressee = pcd::PlaceString(block, addressee, m.addressee);
        out->macro_timestamp = m.timestamp;
        out->macro_file_size = m.fileSize;
        out->macro_checksum = m.checksum;
    }
    return out;
}

}  // namespace

extern "C" {

pcd_decoded* pcd_decode_matrix(const unsigned char* matrix, int rows, int module_columns,
                               size_t row_bytes) {
    // Exhausted memory, in the decoder or while the result is built, becomes the shared result
    // instead of an exception crossing into C.
    try {
        DecodedSymbol symbol;
        std::string message;
        const pcd_status status =
            pcd::DecodeModules(matrix, rows, module_columns, row_bytes, &symbol, &message);
        return MakeResult(status, message, symbol);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

void pcd_decoded_free(pcd_decoded* decoded) {
    // The shared out-of-memory result did not come from malloc and must not reach std::free.
    if (decoded == nullptr || decoded == &kOutOfMemory) return;
    std::free(decoded);
}

}  // extern "C"
