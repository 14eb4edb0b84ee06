// Where the opt-in encodings join the pipeline (see pipeline.h). Each hook
// holds the default behaviour; an option whose code is not in this build is
// refused by CheckAvailable before any stage runs.
#include "pipeline.h"

#include "variants/variant_hooks.h"

namespace pcd {

bool CheckAvailable(const Request& request, Failure* failure) {
    const pcd_options& o = request.options;
    if (o.optimal) return Unavailable(failure, "optimal encoding is");
    return true;
}

bool PlanSymbols(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure) {
    return PlanVariantSymbols(request, plans, failure);
}

void AppendPrefix(const Request& request, std::vector<Codeword>* data) {
    AppendVariantPrefix(request, data);
}

bool WriteStream(const Request& request, const unsigned char* bytes, std::int32_t length,
                 CodewordSink* sink, const TraceSink& trace) {
    (void)request;
    return WriteSegmentedStream(bytes, length, sink, trace);
}

RowLayout RowLayoutOf(const Request& request) { return VariantRowLayout(request); }

ShapeChoice SymbolShapeWishes(const Request& request, std::int32_t n) {
    return VariantShapeWishes(request, n);
}

}  // namespace pcd
