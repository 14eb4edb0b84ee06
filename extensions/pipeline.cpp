// The C interface's encode pipeline, every stage in this file: EncodeRequest
// at the end runs them in order (pcd.cpp takes the one-symbol requests
// through the same stages into the result's block). The variants and the
// fewest-codeword encoding are plain functions the stages call.
#include "pipeline.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "micro.h"
#include "optimal/micro_stream.h"
#include "checksums.h"
#include "optimal/optimal_stream.h"
#include "variants/plan.h"
#include "variants/utf8.h"
#include "verify.h"

namespace pcd {

namespace {

// Codewords a stream can take at most per input byte, with a margin: a byte
// shifted into text costs 913, the byte and half a pad value; every segment
// adds a latch.
std::size_t CountingRoom(std::size_t prefix, std::size_t length) {
    // For 10 bytes after a prefix of 2 this gives 2 + 40 + 16 = 58 slots. The flat 16 keeps room
    // for latches when the input is very short or empty.
    return prefix + 4 * length + 16;
}

// The capacity message: the full count when the input is countable.
bool CapacityFailure(const Request& request, const std::vector<Codeword>& prefix,
                     Failure* failure) {
    // The first attempt stopped at the capacity, so its count is of no use. The stream is encoded
    // a second time into a larger room, behind the same prefix, only to learn how many codewords
    // it would have taken.
    std::vector<Codeword> room(CountingRoom(prefix.size(), request.length));
    std::copy(prefix.begin(), prefix.end(), room.begin());
    CodewordSink sink = MakeSink(room.data(), static_cast<std::int32_t>(prefix.size()),
                                 static_cast<std::int32_t>(room.size()));
    // This wording stays when the second encoding runs out of memory or overflows even the larger
    // room. The refusal is then still reported, without an exact count.
    std::string needs = "more than " + std::to_string(kMaxDataCodewords);
    // An empty TraceSink keeps this counting run out of the caller's trace, since the first
    // attempt was already given the request's own. On success sink.next includes the prefix, so it
    // compares directly with the limit.
    if (WriteStream(request, request.data, static_cast<std::int32_t>(request.length), &sink,
                    TraceSink()) &&
        !sink.overflow)
        needs = std::to_string(sink.next);
    return Fail(failure, PCD_ERR_CAPACITY,
                "input of " + std::to_string(request.length) + " bytes needs " + needs +
                    " data codewords; a symbol holds " + std::to_string(kMaxDataCodewords));
}

// A MicroPDF417 stream starts in byte compaction, whose latch the
// compactions write anyway; under the fixed rules a stream that begins in
// text, PDF417's initial mode, gets its latch in front. Written into a sink
// of room for any input, so that a count above the capacity is exact.
bool WriteMicroStream(const Request& request, const unsigned char* bytes, std::int32_t length,
                      CodewordSink* sink, const TraceSink& trace) {
    // The fewest-codeword encoder writes the whole stream itself, so the latch handling below
    // applies to the fixed rules alone.
    if (request.options.optimal) return WriteFewestMicroStream(bytes, length, sink, trace);
    // One slot is held back at head and the stream goes in from head + 1. What belongs in front is
    // known only once the first codeword has been written.
    const std::int32_t head = sink->next;
    ++sink->next;  // the latch's place
    if (!WriteStream(request, bytes, length, sink, trace)) return false;
    // An overflow is reported through the sink, not the return value. It has to leave before the
    // slots are read or moved, because the stream in them is incomplete.
    if (sink->overflow) return true;
    // An empty stream has no first codeword to look at. Treating it as a byte latch sends it to
    // the branch that gives the held slot back, so empty input adds nothing.
    const Codeword first = sink->next > head + 1 ? sink->slots[head + 1] : CW_LATCH_BYTE;
    // Values below the text latch are text data, and the byte shift is used from within text, so
    // both need text compaction switched on first. Any other first codeword is itself a latch.
    if (first < CW_LATCH_TEXT || first == CW_SHIFT_BYTE) {
        sink->slots[head] = CW_LATCH_TEXT;
    } else {
        // The stream moves down one slot over the unused place: 5 codewords at head + 1 to head +
        // 5 end up at head to head + 4. Copying forwards is right for this overlap, as the target
        // starts before the source.
        std::copy(sink->slots + head + 1, sink->slots + sink->next, sink->slots + head);
        --sink->next;
    }
    return true;
}

// No length descriptor: the prefix, then the stream.
bool WriteMicroSymbolData(const Request& request, Codeword* slots, std::int32_t* count,
                          Failure* failure) {
    // The 4 is the most that PrefixCodewords writes. The room is sized by the input and not by the
    // symbol, so one encoding gives both the stream and the count for the message.
    std::vector<Codeword> room(CountingRoom(4, request.length));
    // The prefix is written at slot 0, and its length is where the sink starts.
    CodewordSink sink = MakeSink(room.data(), PrefixCodewords(request, room.data()),
                                 static_cast<std::int32_t>(room.size()));
    if (!WriteMicroStream(request, request.data, static_cast<std::int32_t>(request.length), &sink,
                          request.trace))
        return Fail(failure, PCD_ERR_MEMORY, "out of memory while encoding");
    // Running past the room and exceeding the symbol are separate cases: only in the second is
    // sink.next the true count to report.
    if (sink.overflow || sink.next > kMicroMaxDataCodewords)
        return Fail(failure, PCD_ERR_CAPACITY,
                    "input of " + std::to_string(request.length) + " bytes needs " +
                        (sink.overflow ? "more than " + std::to_string(room.size()) : std::to_string(sink.next)) +
                        " data codewords; a MicroPDF417 symbol holds " + std::to_string(kMicroMaxDataCodewords));
    // The caller's slots are touched only after the limit check, so a refused request leaves them
    // as they were.
    std::copy(room.begin(), room.begin() + sink.next, slots);
    *count = sink.next;
    return true;
}

// Compares what was asked for with the final shape. An automatic level and a zero for columns or
// rows mean no wish, so they set no flag.
unsigned ChangedWishes(const pcd_options& o, const ShapeChoice& shape) {
    unsigned changed = 0;
    if (o.level != PCD_LEVEL_AUTO && shape.eccLevel != o.level) changed |= PCD_CHANGED_LEVEL;
    if (o.columns != 0 && shape.columnCount != o.columns) changed |= PCD_CHANGED_COLUMNS;
    // Rows given along with columns, without an exact shape, are flagged as ignored whatever the
    // outcome: with 5 columns and 10 rows wished, the flag is set even if the symbol happens to
    // get 10 rows.
    if (o.rows != 0) {
        if (o.columns != 0 && !o.exact_shape)
            changed |= PCD_CHANGED_ROWS_IGNORED;
        else if (shape.rowCount != o.rows)
            changed |= PCD_CHANGED_ROWS;
    }
    return changed;
}

using variants::VariantPlan;
using variants::VariantRequest;

// characterStarts points into the request's own vector, so the request must outlive the result and
// its starts must not change meanwhile.
VariantRequest VariantRequestOf(const Request& request) {
    const pcd_options& o = request.options;
    VariantRequest variant;
    variant.readerInit = o.reader_init != 0;
    variant.eci = o.eci;
    variant.utf8 = o.utf8 != 0;
    variant.macro = o.macro != 0;
    variant.macroId = o.macro_id;
    variant.macroName = o.macro_name;
    variant.characterStarts = request.starts.empty() ? nullptr : request.starts.data();
    variant.macroTimestamp = o.macro_timestamp;
    variant.macroSender = o.macro_sender;
    variant.macroAddressee = o.macro_addressee;
    // File size and checksum are of the bytes encoded, after any conversion.
    variant.macroFileSize =
        o.macro_file_size == PCD_MACRO_AUTO ? static_cast<std::int64_t>(request.length) : o.macro_file_size;
    // The automatic checksum is taken once here over the whole input, not over the piece a single
    // symbol carries.
    variant.macroChecksum =
        o.macro_checksum == PCD_MACRO_AUTO ? MacroCrc16(request.data, request.length) : o.macro_checksum;
    variant.macroIndex = o.macro_index;
    variant.macroCount = o.macro_count;
    // An exact shape gives the capacity of that one size, a column count alone the capacity for
    // that width, and otherwise the overall maximum applies. A wish for rows alone does not narrow
    // the limit.
    if (o.micro)  // each symbol as large as the wishes let it be
        variant.microLimit = o.exact_shape ? MicroDataCapacity(kMicroSizes[FindMicroSize(o.columns, o.rows)])
                             : o.columns   ? MicroColumnCapacity(o.columns)
                                           : kMicroMaxDataCodewords;
    return variant;
}

// The split measures pieces with the request's own encoding, so that the
// codewords written later are the ones it counted.
bool PieceFitsRequest(void* context, const unsigned char* piece, std::int32_t length,
                      std::int32_t budget, bool* failed) {
    // The context is the request that PlanSymbols stored in fitsContext.
    const Request& request = *static_cast<const Request*>(context);
    // The extra slot keeps the buffer from being empty when the budget is 0.
    std::vector<Codeword> slots(static_cast<std::size_t>(budget) + 1);
    // The sink starts at 0, so the budget covers the piece's stream alone. Prefix, length
    // descriptor and control block have to be taken off before this is called.
    CodewordSink sink = MakeSink(slots.data(), 0, budget);
    // Trial encodings are not traced; PlanSequence traces each piece when it writes it for good. A
    // false result with *failed set means memory ran out, while false without it means the piece
    // is too long for the budget.
    if (!(request.options.micro ? WriteMicroStream(request, piece, length, &sink, TraceSink())
                                : WriteStream(request, piece, length, &sink, TraceSink()))) {
        *failed = true;
        return false;
    }
    return !sink.overflow;
}

// Turns each piece of the split into a SymbolPlan: descriptor place, prefix and stream go into
// data, the control block into trailer. The trailer stays apart because the pads, whose number is
// not known yet, go between the two.
bool PlanSequence(const Request& request, const VariantPlan& plan, std::vector<SymbolPlan>* plans,
                  Failure* failure) {
    const std::size_t count = plan.pieces.size();
    plans->resize(count);
    Codeword slots[kMaxSymbolCodewords];
    for (std::size_t i = 0; i < count; ++i) {
        const variants::MacroPiece& piece = plan.pieces[i];
        SymbolPlan& symbol = (*plans)[i];
        // The length descriptor, known once the shape is; MicroPDF417 has none.
        symbol.data.assign(request.options.micro ? 0 : 1, 0);
        symbol.data.insert(symbol.data.end(), plan.prefix, plan.prefix + plan.prefixCount);
        // The head is copied into the work buffer so that the stream continues straight after it,
        // and the sink's count then covers both against the capacity.
        std::copy(symbol.data.begin(), symbol.data.end(), slots);
        CodewordSink sink =
            MakeSink(slots, static_cast<std::int32_t>(symbol.data.size()), kMaxDataCodewords);
        // Pieces are half-open ranges: start 100 and end 250 mean 150 bytes, bytes 100 to 249.
        const unsigned char* bytes = request.data + piece.start;
        const std::int32_t length = piece.end - piece.start;
        if (!(request.options.micro ? WriteMicroStream(request, bytes, length, &sink, request.trace)
                                    : WriteStream(request, bytes, length, &sink, request.trace)))
            return Fail(failure, PCD_ERR_MEMORY, "out of memory while encoding");
        if (sink.overflow)  // the split counted these very codewords
            return Fail(failure, PCD_ERR_CAPACITY,
                        "symbol " + std::to_string(i + 1) + " of the sequence overflowed");
        // This replaces the head held so far with the full run from slot 0, which already contains
        // that same head.
        symbol.data.assign(slots, slots + sink.next);
        // The index counts within the whole sequence, not within this plan. With firstIndex 2 and
        // three pieces the symbols are 2, 3 and 4, and with a segmentCount of 5 only index 4 is
        // the last.
        const auto index = plan.firstIndex + static_cast<std::int32_t>(i);
        const bool last = index + 1 == plan.sequence.segmentCount;
        // The block's length depends on whether the symbol is the last, so the trailer is sized
        // before WriteControlBlock fills it.
        symbol.trailer.resize(
            static_cast<std::size_t>(variants::ControlBlockLength(plan.sequence, last)));
        variants::WriteControlBlock(plan.sequence, index, symbol.trailer.data());
        symbol.inputOffset = static_cast<std::size_t>(piece.start);
        symbol.inputLength = static_cast<std::size_t>(piece.end - piece.start);
    }
    return true;
}

}  // namespace

bool WriteSingleSymbolData(const Request& request, Codeword* slots, std::int32_t* count,
                           Failure* failure) {
    // This check comes before the length is narrowed to 32 bits further down and before any slot
    // is written.
    if (request.length > static_cast<std::size_t>(kMaxTextLength))
        return Fail(failure, PCD_ERR_TOO_LONG,
                    "input of " + std::to_string(request.length) +
                        " bytes is too long; a symbol takes at most " +
                        std::to_string(kMaxTextLength));
    if (request.options.micro) return WriteMicroSymbolData(request, slots, count, failure);
    slots[0] = 0;  // the length descriptor, known once the shape is
    // The descriptor's slot counts as part of the head: a prefix of 2 codewords makes head 3, and
    // the stream starts at slots[3].
    const std::int32_t head = 1 + PrefixCodewords(request, slots + 1);
    // The limit is the number of data codewords a symbol can hold, not the larger room in slots,
    // so descriptor and prefix use up part of it.
    CodewordSink sink = MakeSink(slots, head, kMaxDataCodewords);
    if (!WriteStream(request, request.data, static_cast<std::int32_t>(request.length), &sink,
                     request.trace))
        return Fail(failure, PCD_ERR_MEMORY, "out of memory while encoding");
    if (sink.overflow)
        return CapacityFailure(request, std::vector<Codeword>(slots, slots + head), failure);
    *count = sink.next;
    return true;
}

// Appends one plan covering the whole input with an empty trailer. On failure nothing is appended.
bool PlanSingleSymbol(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure) {
    Codeword slots[kMaxSymbolCodewords];
    std::int32_t count = 0;
    if (!WriteSingleSymbolData(request, slots, &count, failure)) return false;
    SymbolPlan plan;
    plan.data.assign(slots, slots + count);
    plan.inputOffset = 0;
    plan.inputLength = request.length;
    plans->push_back(std::move(plan));
    return true;
}

ShapeChoice ShapeWishes(const pcd_options& o) {
    // All fields start at zero, and the bits in wishes tell which of them are demands. With 6
    // columns and 20 rows wished but no exact shape, only SHAPE_COLUMNS is set and rowCount stays
    // 0.
    ShapeChoice choice{};
    choice.aspect = o.aspect;
    choice.rowHeight = 3.0f;
    if (o.exact_shape) {
        choice.wishes |= SHAPE_EXACT;
        choice.rowCount = o.rows;
        choice.columnCount = o.columns;
    } else if (o.columns != 0) {
        // Columns win: given rows are ignored, as in the exports.
        choice.wishes |= SHAPE_COLUMNS;
        choice.columnCount = o.columns;
    } else if (o.rows != 0) {
        choice.wishes |= SHAPE_ROWS;
        choice.rowCount = o.rows;
    }
    // The level is independent of the shape wishes and can join any of them.
    if (o.level != PCD_LEVEL_AUTO) {
        choice.wishes |= SHAPE_LEVEL;
        choice.eccLevel = o.level;
    }
    return choice;
}

bool PlanSymbols(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure) {
    const pcd_options& o = request.options;
    // Too long for one symbol: refused before the UTF-8 check reads a byte.
    const bool tooLong = request.length > static_cast<std::size_t>(kMaxTextLength);
    // Input that is too long without macro goes to PlanSingleSymbol, whose length check turns it
    // down. A macro request goes on to the split whatever its length.
    if ((!o.utf8 || tooLong) && !o.macro) return PlanSingleSymbol(request, plans, failure);
    VariantRequest variant = VariantRequestOf(request);
    if (o.macro) {
        variant.fits = PieceFitsRequest;
        // The cast is needed only because the context is a plain void pointer; PieceFitsRequest
        // turns it back into a const Request and does not modify it.
        variant.fitsContext = const_cast<Request*>(&request);
    }
    VariantPlan plan;
    if (!variants::PlanVariants(variant, request.data, request.length, ShapeWishes(o), &plan,
                                failure))
        return false;
    // For UTF-8 without macro, PlanVariants only decides whether the request may go on. Its plan
    // is dropped, and the single symbol gets its prefix from PrefixCodewords.
    if (!o.macro) return PlanSingleSymbol(request, plans, failure);
    return PlanSequence(request, plan, plans, failure);
}

std::int32_t PrefixCodewords(const Request& request, Codeword* out) {
    const pcd_options& o = request.options;
    std::int32_t eci = o.eci;
    // The UTF-8 ECI replaces the one in the options only if the input has a byte outside ASCII.
    // Pure ASCII input keeps o.eci, so the utf8 option alone costs it no codewords.
    if (o.utf8 && variants::HasNonAsciiByte(request.data, request.length)) eci = variants::kEciUtf8;
    return variants::PrefixCodewords(o.reader_init != 0, eci, out);
}

bool WriteStream(const Request& request, const unsigned char* bytes, std::int32_t length,
                 CodewordSink* sink, const TraceSink& trace) {
    // PieceFitsRequest and the final writing both choose the encoder here. A choice made anywhere
    // else could let the split's counts differ from the codewords written.
    if (request.options.optimal) return WriteFewestCodewordStream(bytes, length, sink, trace);
    return WriteSegmentedStream(bytes, length, sink, trace);
}

RowLayout RowLayoutOf(const Request& request) {
    return request.options.compact ? RowLayout::Compact : RowLayout::Full;
}

ShapeChoice SymbolShapeWishes(const Request& request, std::int32_t n) {
    const ShapeChoice wishes = ShapeWishes(request.options);
    return request.options.macro ? variants::MacroSymbolWishes(wishes, n) : wishes;
}

namespace {

// The size of a MicroPDF417 symbol of n data codewords, and its layout.
bool LayOutMicroSymbol(const Request& request, std::int32_t n, SymbolLayout* layout,
                       Failure* failure) {
    const pcd_options& o = request.options;
    // An exact shape is looked up without regard to n, so the capacity test that follows is what
    // catches input too large for it. Otherwise n takes part in the choice.
    const std::int32_t index =
        o.exact_shape ? FindMicroSize(o.columns, o.rows) : ChooseMicroSize(n, o.columns);
    if (index < 0 || n > MicroDataCapacity(kMicroSizes[index]))
        return Fail(failure, PCD_ERR_CAPACITY,
                    o.exact_shape
                        ? "a MicroPDF417 symbol of " + std::to_string(o.columns) + " columns by " +
                              std::to_string(o.rows) + " rows holds " +
                              std::to_string(MicroDataCapacity(kMicroSizes[index])) +
                              " data codewords; the input needs " + std::to_string(n)
                        : "the input needs " + std::to_string(n) +
                              " data codewords; a MicroPDF417 symbol holds " +
                              std::to_string(kMicroMaxDataCodewords));
    const MicroSize& size = kMicroSizes[index];
    layout->shape = ShapeChoice{};
    layout->shape.rowCount = size.rows;
    layout->shape.columnCount = size.columns;
    // MicroPDF417 has no selectable error correction level; BuildSymbol takes the number of
    // correction codewords from the size table instead.
    layout->shape.eccLevel = -1;
    layout->shape.capacity = size.rows * size.columns;
    // Pads fill the size's data capacity: with room for 20 data codewords and n of 17, there are
    // 3.
    layout->shape.padCount = MicroDataCapacity(size) - n;
    layout->microSize = index;
    layout->dataCodewords = n;
    // The row layout is fixed here, so the compact option has no effect on a MicroPDF417 symbol.
    layout->rows = RowLayout::Full;
    layout->moduleColumns = MicroModuleColumns(size.columns);
    layout->rowBytes = MatrixRowBytes(layout->moduleColumns);
    layout->changed = o.columns != 0 && o.columns != size.columns ? PCD_CHANGED_COLUMNS : 0u;
    layout->flags = (o.invert ? PCD_SYMBOL_INVERTED : 0u) | PCD_SYMBOL_MICRO;
    return true;
}

}  // namespace

bool LayOutSymbol(const Request& request, std::int32_t n, SymbolLayout* layout,
                  Failure* failure) {
    if (request.options.micro) return LayOutMicroSymbol(request, n, layout, failure);
    if (n > kMaxDataCodewords)
        return Fail(failure, PCD_ERR_CAPACITY,
                    "a symbol of " + std::to_string(n) + " data codewords is too large; a symbol holds " +
                        std::to_string(kMaxDataCodewords));
    // The wishes are filled in first and ChooseLevelAndShape then overwrites them in place with
    // the result, so ChangedWishes has to compare against the options. microSize is not written on
    // this path: BuildSymbol relies on its default of -1, so pass a fresh layout.
    layout->shape = SymbolShapeWishes(request, n);
    ChooseLevelAndShape(&layout->shape, n);
    layout->dataCodewords = n;
    layout->rows = RowLayoutOf(request);
    layout->moduleColumns = ModuleColumns(layout->shape.columnCount, layout->rows);
    layout->rowBytes = MatrixRowBytes(layout->moduleColumns);
    layout->changed = ChangedWishes(request.options, layout->shape);
    layout->flags = (request.options.invert ? PCD_SYMBOL_INVERTED : 0u) |
                    (layout->rows == RowLayout::Compact ? PCD_SYMBOL_COMPACT : 0u);
    return true;
}

void BuildSymbol(const Request& request, const SymbolLayout& layout, const Codeword* data,
                 std::int32_t dataCount, const Codeword* trailer, std::int32_t trailerCount,
                 Codeword* codewords, unsigned char* matrix) {
    // Data, pads, trailer, then the error correction over all of them.
    const ShapeChoice& shape = layout.shape;
    // dataCodewords must equal dataCount + trailerCount. With 10 data, 3 pads and 5 trailer
    // codewords this is 18: data in slots 0 to 9, pads in 10 to 12, trailer in 13 to 17, error
    // correction from 18 on.
    const std::int32_t dataAndPads = layout.dataCodewords + shape.padCount;
    Codeword* at = std::copy(data, data + dataCount, codewords);
    at = std::fill_n(at, shape.padCount, CW_PAD);
    std::copy(trailer, trailer + trailerCount, at);
    // This branch returns before codewords[0] is overwritten below. MicroPDF417 has no length
    // descriptor, so that slot holds a real codeword.
    if (layout.microSize >= 0) {
        const std::int32_t k = kMicroSizes[layout.microSize].ecc;
        ComputeMicroEccCodewords(codewords, dataAndPads, k, codewords + dataAndPads);
        LayOutMicroMatrix(layout.microSize, codewords, matrix, request.options.invert != 0);
        return;
    }
    // The descriptor counts itself, the data, pads and trailer, but not the error correction. It
    // must be set before the next call, which computes the correction over it too.
    codewords[0] = dataAndPads;
    ComputeEccCodewords(codewords, dataAndPads, shape.eccLevel, codewords + dataAndPads);

    const MatrixShape matrixShape{shape.rowCount, shape.columnCount, shape.eccLevel, layout.rows,
                                  request.options.invert != 0};
    // The storage may come from the caller with old contents, so it is zeroed before the modules
    // are drawn.
    std::memset(matrix, 0, layout.MatrixBytes());
    LayOutMatrix(matrixShape, codewords, matrix);
}

bool FinishSymbol(const Request& request, const SymbolPlan& plan, BuiltSymbol* symbol,
                  Failure* failure) {
    SymbolLayout& layout = symbol->layout;
    // The trailer counts towards n, so the shape chosen leaves room for the control block.
    if (!LayOutSymbol(request,
                      static_cast<std::int32_t>(plan.data.size() + plan.trailer.size()), &layout,
                      failure))
        return false;
    // Both sizes follow from the final shape, so the storage can be taken only after LayOutSymbol
    // and must be in place before BuildSymbol writes through the raw pointers.
    symbol->codewords.resize(static_cast<std::size_t>(layout.shape.capacity));
    symbol->matrix.resize(layout.MatrixBytes());
    BuildSymbol(request, layout, plan.data.data(), static_cast<std::int32_t>(plan.data.size()),
                plan.trailer.data(), static_cast<std::int32_t>(plan.trailer.size()),
                symbol->codewords.data(), symbol->matrix.data());
    symbol->inputOffset = plan.inputOffset;
    symbol->inputLength = plan.inputLength;
    return true;
}

// All symbols are planned before the first is built, so a refusal while planning leaves *symbols
// untouched. A failure later on returns with the vector already resized and perhaps partly filled.
bool EncodeRequest(const Request& request, std::vector<BuiltSymbol>* symbols, Failure* failure) {
    std::vector<SymbolPlan> plans;
    if (!PlanSymbols(request, &plans, failure)) return false;
    symbols->resize(plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (!FinishSymbol(request, plans[i], &(*symbols)[i], failure)) return false;
        const BuiltSymbol& s = (*symbols)[i];
        // Each symbol is verified before the next one is built, and the first mismatch ends the
        // run. The braces pass pointers into the finished symbol, not copies of its codewords and
        // matrix.
        if (request.options.verify &&
            !VerifySymbol(request, {&s.layout, s.codewords.data(), s.matrix.data(), s.inputOffset, s.inputLength},
                          i, plans.size(), failure))
            return false;
    }
    return true;
}

}  // namespace pcd
