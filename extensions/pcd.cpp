// The C interface's encoding entry points: argument checks, the pipeline,
// and the result as one block. No exception leaves this file.
#include <pellicorde/pcd.h>

#include <cstring>
#include <new>
#include <vector>

#include "record_init.h"
#include "block.h"
#include "checksums.h"
#include "utf8.h"
#include "pipeline.h"
#include "request.h"
#include "verify.h"

namespace {

using pcd::BlockLayout;
using pcd::BuiltSymbol;
using pcd::Failure;

// Reports exhausted memory without allocating. The one object is shared by every caller and
// recognised by its address in pcd_result_free.
const pcd_result kOutOfMemory = {PCD_ERR_MEMORY, "out of memory", 0, nullptr, PCD_ECI_NONE, nullptr};

// The cast only fits the C return type; the object is const, so nothing may write through this
// pointer.
pcd_result* OutOfMemory() { return const_cast<pcd_result*>(&kOutOfMemory); }

// Puts the struct and its message into one malloc block, so a single free releases both. If that
// malloc fails, the out-of-memory result takes the place of the failure being reported.
pcd_result* FailureResult(const Failure& failure) {
    BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_result));
    // One byte beyond the text for its terminating zero.
    const std::size_t message = layout.Add(failure.message.size() + 1);
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    auto* result = new (block + head) pcd_result;
    result->status = failure.status;
    result->message = pcd::PlaceString(block, message, failure.message);
    result->symbol_count = 0;
    result->symbols = nullptr;
    result->eci = PCD_ECI_NONE;
    result->charset = nullptr;
    return result;
}

// Stores the two pointers without copying what they point to, so both must lie in the result's own
// block. The input offset and length are left for the caller to set.
void Describe(const pcd::SymbolLayout& layout, std::int32_t* codewords, unsigned char* matrix,
              pcd_symbol* out) {
    out->rows = layout.shape.rowCount;
    out->columns = layout.shape.columnCount;
    out->level = layout.shape.eccLevel;
    out->module_columns = layout.moduleColumns;
    out->row_bytes = layout.rowBytes;
    out->matrix = matrix;
    out->matrix_bytes = layout.MatrixBytes();
    out->codewords = codewords;
    // The whole capacity is reported, not just the data, so the codewords array must hold that
    // many entries.
    out->codeword_count = layout.shape.capacity;
    out->data_codewords = layout.dataCodewords;
    out->pad_codewords = layout.shape.padCount;
    out->changed = layout.changed;
    out->flags = layout.flags;
}

// What every symbol of a request carries beside its data.
void DescribeRequest(const pcd::Request& request, pcd_result* result) {
    std::int32_t eci = request.options.eci;
    // With the utf8 option, a single non-ASCII byte replaces the caller's ECI by 26, the number
    // for UTF-8: the bytes C3 A9 give 26, while plain "abc" keeps options.eci.
    if (request.options.utf8 && pcd::variants::HasNonAsciiByte(request.data, request.length)) eci = 26;
    result->eci = eci;
    // Only the pointer is kept and pcd_result_free does not release it, so the name must outlive
    // the result.
    result->charset = request.charsetName;
}

// Works in two passes: the first adds up the size of every part and notes its offset, the second
// allocates once and fills the parts in. A part written in the second pass needs its Add in the
// first.
pcd_result* SymbolsResult(const pcd::Request& request, const std::vector<BuiltSymbol>& built) {
    BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_result));
    const std::size_t message = layout.Add(1);
    const std::size_t table = layout.Add(sizeof(pcd_symbol) * built.size());
    // Offsets into the block; entry i of each belongs to built[i].
    std::vector<std::size_t> codewords, matrices;
    for (const BuiltSymbol& s : built) {
        codewords.push_back(layout.Add(sizeof(std::int32_t) * s.codewords.size()));
        matrices.push_back(layout.Add(s.matrix.size()));
    }
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();

    auto* result = new (block + head) pcd_result;
    result->status = PCD_OK;
    result->message = pcd::PlaceString(block, message, std::string());
    result->symbol_count = built.size();
    auto* symbols = reinterpret_cast<pcd_symbol*>(block + table);
    for (std::size_t i = 0; i < built.size(); ++i) {
        const BuiltSymbol& s = built[i];
        auto* out = new (&symbols[i]) pcd_symbol;
        auto* cw = reinterpret_cast<std::int32_t*>(block + codewords[i]);
        for (std::size_t k = 0; k < s.codewords.size(); ++k) cw[k] = s.codewords[k];
        unsigned char* matrix = block + matrices[i];
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (!s.matrix.empty()) std::memcpy(matrix, s.matrix.data(), s.matrix.size());
        Describe(s.layout, cw, matrix, out);
        out->input_offset = s.inputOffset;
        out->input_length = s.inputLength;
    }
    result->symbols = built.empty() ? nullptr : symbols;
    DescribeRequest(request, result);
    return result;
}

// One symbol, as most requests make: built straight into the result's
// block, which is the one allocation.
pcd_result* EncodeOne(const pcd::Request& request) {
    Failure failure;
    // Kept on the stack because the block's size is known only after the symbol has been laid out.
    pcd::Codeword data[pcd::kMaxSymbolCodewords];
    std::int32_t count = 0;
    pcd::SymbolLayout symbol;
    // The order matters: the layout needs the count that the first call writes, and a failure in
    // the first skips the second.
    if (!pcd::WriteSingleSymbolData(request, data, &count, &failure) ||
        !pcd::LayOutSymbol(request, count, &symbol, &failure))
        return FailureResult(failure);
    BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_result));
    const std::size_t table = layout.Add(sizeof(pcd_symbol));
    const std::size_t codewords =
        layout.Add(sizeof(std::int32_t) * static_cast<std::size_t>(symbol.shape.capacity));
    // For a matrix of 40 bytes this reserves 41, and the message's zero goes to index 40.
    const std::size_t matrix = layout.Add(symbol.MatrixBytes() + 1);  // then the empty message
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return OutOfMemory();
    static_assert(sizeof(pcd::Codeword) == sizeof(std::int32_t), "codewords as the C result holds them");
    auto* cw = reinterpret_cast<std::int32_t*>(block + codewords);
    unsigned char* bits = block + matrix;
    pcd::BuildSymbol(request, symbol, data, count, nullptr, 0, cw, bits);
    // Checks the codewords and matrix where they lie in the block, before the result struct is
    // built, so a failure has just the raw block to release.
    if (request.options.verify &&
        !pcd::VerifySymbol(request, {&symbol, cw, bits, 0, request.length}, 0, 1, &failure)) {
        std::free(block);
        return FailureResult(failure);
    }
    auto* result = new (block + head) pcd_result;
    result->status = PCD_OK;
    char* message = reinterpret_cast<char*>(bits + symbol.MatrixBytes());
    *message = '\0';
    result->message = message;
    result->symbol_count = 1;
    auto* out = new (block + table) pcd_symbol;
    Describe(symbol, cw, bits, out);
    out->input_offset = 0;
    out->input_length = request.length;
    result->symbols = out;
    DescribeRequest(request, result);
    return result;
}

// Validates the arguments, then picks the path. The general one collects its symbols in vectors
// and copies them into a block afterwards, which EncodeOne avoids.
pcd_result* Encode(const void* data, std::size_t length, const pcd_options* options) {
    pcd::Request request;
    Failure failure;
    if (!pcd::MakeRequest(data, length, options, &request, &failure))
        return FailureResult(failure);
    // UTF-8 checks and Macro PDF417 sequences take the general way.
    if (!request.options.macro && !request.options.utf8) return EncodeOne(request);
    std::vector<BuiltSymbol> built;
    if (!pcd::EncodeRequest(request, &built, &failure)) return FailureResult(failure);
    return SymbolsResult(request, built);
}

}  // namespace

extern "C" {

// Sets the defaults in a complete local record. The caller's struct is reached only through
// InitRecord, which gets the caller's size because that may differ from sizeof(pcd_options) here.
void pcd_options_init_sized(pcd_options* options, size_t size) {
    pcd_options o;
    std::memset(&o, 0, sizeof o);  // the padding too
    o.level = PCD_LEVEL_AUTO;
    o.aspect = 0.5f;
    o.eci = PCD_ECI_NONE;
    o.macro_timestamp = PCD_MACRO_NONE;
    o.macro_file_size = PCD_MACRO_NONE;
    o.macro_checksum = PCD_MACRO_NONE;
    o.macro_index = PCD_MACRO_NONE;
    o.macro_count = PCD_MACRO_NONE;
    pcd::InitRecord(options, size, o, pcd::kAcceptedOptionSizes);
}

// What programs built with the 0.1.0 header call.
void (pcd_options_init)(pcd_options* options) {
    // Must stay the 0.1.0 size rather than sizeof(pcd_options): those callers reserved only what
    // their header declared.
    pcd_options_init_sized(options, PCD_OPTIONS_SIZE_0_1_0);
}

// The vectors and strings used while encoding can throw std::bad_alloc, which must not unwind into
// a C caller, so it becomes the static result.
pcd_result* pcd_encode(const void* data, size_t length, const pcd_options* options) {
    try {
        return Encode(data, length, options);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

// Symbols, codewords, matrices and message share the result's block, so one free ends the life of
// all of them. The static result never came from malloc and must be passed over.
void pcd_result_free(pcd_result* result) {
    if (result == nullptr || result == &kOutOfMemory) return;
    std::free(result);
}

// Returns 1 for a dark module, 0 for a light one and -1 for a null symbol or a position outside
// the matrix.
int pcd_module(const pcd_symbol* symbol, int row, int column) {
    if (symbol == nullptr || row < 0 || row >= symbol->rows || column < 0 ||
        column >= symbol->module_columns)
        return -1;
    // Modules are packed from the high bit on. With 13 bytes a row, row 2 and column 10 give byte
    // 2 * 13 + 1 = 27, shifted right by 7 - 2 = 5. The cast makes the product a std::size_t, not
    // an int.
    const unsigned char byte =
        symbol->matrix[static_cast<std::size_t>(row) * symbol->row_bytes + column / 8];
    return (byte >> (7 - column % 8)) & 1;
}

// Returns string literals, which the caller must not free; a value without a case gives "unknown".
const char* pcd_status_name(pcd_status status) {
    // A C caller may pass any int: read it as one, since a C++ enum holding
    // a value outside its range is undefined.
    static_assert(sizeof(pcd_status) == sizeof(int), "pcd_status is an int");
    int value;
    std::memcpy(&value, &status, sizeof value);
    switch (value) {
        case PCD_OK: return "ok";
        case PCD_ERR_ARGUMENT: return "argument";
        case PCD_ERR_OPTION: return "option";
        case PCD_ERR_TOO_LONG: return "too long";
        case PCD_ERR_CAPACITY: return "capacity";
        case PCD_ERR_UTF8: return "utf8";
        case PCD_ERR_UNAVAILABLE: return "unavailable";
        case PCD_ERR_MEMORY: return "memory";
        case PCD_ERR_IMAGE_SIZE: return "image size";
        case PCD_ERR_WRITE: return "write";
        case PCD_ERR_VERIFY: return "verify";
        case PCD_ERR_DECODE: return "decode";
        case PCD_ERR_CHARSET: return "charset";
    }
    return "unknown";
}

const char* pcd_version(void) { return PCD_VERSION_STRING; }

unsigned pcd_macro_checksum(const void* bytes, size_t length) {
    // A null pointer counts as empty input whatever the length says, so it is never read through.
    if (bytes == nullptr) return pcd::MacroCrc16(nullptr, 0);
    return pcd::MacroCrc16(static_cast<const unsigned char*>(bytes), length);
}

}  // extern "C"
