// Where the opt-in encodings join the pipeline (see pipeline.h). Each hook
// holds the default behaviour; an option whose code is not in this build is
// refused by CheckAvailable before any stage runs.
#include "pipeline.h"

#include "optimal/optimal_stream.h"
#include "variants/variant_hooks.h"

namespace pcd {

bool CheckAvailable(const Request& request, Failure* failure) {
    (void)request;
    (void)failure;
    return true;
}

bool PlanSymbols(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure) {
    return PlanVariantSymbols(request, plans, failure);
}

std::int32_t PrefixCodewords(const Request& request, Codeword* out) {
    return VariantPrefixCodewords(request, out);
}

bool WriteStream(const Request& request, const unsigned char* bytes, std::int32_t length,
                 CodewordSink* sink, const TraceSink& trace) {
    if (request.options.optimal) return WriteFewestCodewordStream(bytes, length, sink, trace);
    return WriteSegmentedStream(bytes, length, sink, trace);
}

RowLayout RowLayoutOf(const Request& request) { return VariantRowLayout(request); }

ShapeChoice SymbolShapeWishes(const Request& request, std::int32_t n) {
    return VariantShapeWishes(request, n);
}

}  // namespace pcd
