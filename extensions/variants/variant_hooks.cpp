/*
 * Connects the pipeline's hook points to the variants. PlanVariantSymbols sends requests without
 * macro on to PlanSingleSymbol, after a check for utf8 input, and has PlanSequence build one
 * SymbolPlan per piece for the others. The split measures its pieces through PieceFitsRequest,
 * which runs the same WriteStream that PlanSequence later writes with, so both must go on encoding
 * alike. The last two functions answer for the prefix and the shape wishes of a symbol.
 */
#include "variant_hooks.h"

#include <algorithm>

#include "plan.h"
#include "utf8.h"

namespace pcd {

namespace {

using variants::VariantPlan;
using variants::VariantRequest;
using variants::VariantStatus;

pcd_status StatusOf(VariantStatus status) {
    switch (status) {
        case VariantStatus::Ok:
            return PCD_OK;
        case VariantStatus::Option:
            return PCD_ERR_OPTION;
        case VariantStatus::TooLong:
            return PCD_ERR_TOO_LONG;
        case VariantStatus::Capacity:
            return PCD_ERR_CAPACITY;
        case VariantStatus::Utf8:
            return PCD_ERR_UTF8;
        case VariantStatus::Memory:
            return PCD_ERR_MEMORY;
    }
    return PCD_ERR_MEMORY;
}

// Any non-zero C flag counts as set. The two macro strings stay borrowed, so the options must
// outlive the result.
VariantRequest VariantRequestOf(const pcd_options& o) {
    VariantRequest variant;
    variant.readerInit = o.reader_init != 0;
    variant.eci = o.eci;
    variant.utf8 = o.utf8 != 0;
    variant.macro = o.macro != 0;
    variant.macroId = o.macro_id;
    variant.macroName = o.macro_name;
    return variant;
}

// The split measures pieces with the request's own encoding, so that the
// codewords written later are the ones it counted.
bool PieceFitsRequest(void* context, const unsigned char* piece, std::int32_t length,
                      std::int32_t budget, bool* failed) {
    // The context is the Request that PlanVariantSymbols stored in fitsContext.
    const Request& request = *static_cast<const Request*>(context);
    std::vector<Codeword> slots(static_cast<std::size_t>(budget) + 1);
    CodewordSink sink = MakeSink(slots.data(), 0, budget);
    // Measuring gets an empty TraceSink instead of request.trace, so that trial pieces leave
    // nothing in the caller's trace.
    if (!WriteStream(request, piece, length, &sink, TraceSink())) {
        *failed = true;
        return false;
    }
    // A piece over budget is an ordinary answer, not a failure; *failed stays untouched.
    return !sink.overflow;
}

bool PlanSequence(const Request& request, const VariantPlan& plan, std::vector<SymbolPlan>* plans,
                  Failure* failure) {
    const std::size_t count = plan.pieces.size();
    plans->resize(count);
    Codeword slots[kMaxSymbolCodewords];
    for (std::size_t i = 0; i < count; ++i) {
        const variants::MacroPiece& piece = plan.pieces[i];
        SymbolPlan& symbol = (*plans)[i];
        symbol.data.assign(1, 0);  // the length descriptor, known once the shape is
        symbol.data.insert(symbol.data.end(), plan.prefix, plan.prefix + plan.prefixCount);
        std::copy(symbol.data.begin(), symbol.data.end(), slots);
        // Writing starts behind the descriptor and the prefix: with two prefix codewords, the
        // piece's first codeword goes to slot 3.
        CodewordSink sink =
            MakeSink(slots, static_cast<std::int32_t>(symbol.data.size()), kMaxDataCodewords);
        if (!WriteStream(request, request.data + piece.start, piece.end - piece.start, &sink,
                         request.trace))
            return Fail(failure, PCD_ERR_MEMORY, "out of memory while encoding");
        if (sink.overflow)  // the split counted these very codewords
            return Fail(failure, PCD_ERR_CAPACITY,
                        "symbol " + std::to_string(i + 1) + " of the sequence overflowed");
        // Takes the slots from 0, so the descriptor and the prefix copied there above are kept.
        symbol.data.assign(slots, slots + sink.next);
        const bool last = i + 1 == count;
        // The block's length depends on whether the symbol is the last, and WriteControlBlock
        // writes through a bare pointer, so the room must be made first.
        symbol.trailer.resize(
            static_cast<std::size_t>(variants::ControlBlockLength(plan.sequence, last)));
        variants::WriteControlBlock(plan.sequence, static_cast<std::int32_t>(i),
                                    symbol.trailer.data());
        // Relative to the whole input, not to the previous piece.
        symbol.inputOffset = static_cast<std::size_t>(piece.start);
        symbol.inputLength = static_cast<std::size_t>(piece.end - piece.start);
    }
    return true;
}

}  // namespace

bool PlanVariantSymbols(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure) {
    const pcd_options& o = request.options;
    // Too long for one symbol: refused before the UTF-8 check reads a byte.
    const bool tooLong = request.length > static_cast<std::size_t>(kMaxTextLength);
    if ((!o.utf8 || tooLong) && !o.macro) return PlanSingleSymbol(request, plans, failure);
    VariantRequest variant = VariantRequestOf(o);
    if (o.macro) {
        variant.fits = PieceFitsRequest;
        // The cast only fits the void* of the callback; PieceFitsRequest turns it back into a
        // const Request.
        variant.fitsContext = const_cast<Request*>(&request);
    }
    VariantPlan plan;
    std::string message;
    const VariantStatus status =
        PlanVariants(variant, request.data, request.length, ShapeWishes(o), &plan, &message);
    if (status != VariantStatus::Ok) return Fail(failure, StatusOf(status), message);
    // With utf8 alone the plan served only as a check and is dropped.
    if (!o.macro) return PlanSingleSymbol(request, plans, failure);
    return PlanSequence(request, plan, plans, failure);
}

std::int32_t VariantPrefixCodewords(const Request& request, Codeword* out) {
    const pcd_options& o = request.options;
    std::int32_t eci = o.eci;
    // The same choice as in Plan, and made over the whole input, so that a sequence has one prefix
    // throughout; change both together.
    if (o.utf8 && variants::HasNonAsciiByte(request.data, request.length)) eci = variants::kEciUtf8;
    return variants::PrefixCodewords(o.reader_init != 0, eci, out);
}

ShapeChoice VariantShapeWishes(const Request& request, std::int32_t n) {
    const ShapeChoice wishes = ShapeWishes(request.options);
    // A level the caller gave survives; only an open one is filled in from n.
    return request.options.macro ? variants::MacroSymbolWishes(wishes, n) : wishes;
}

}  // namespace pcd
