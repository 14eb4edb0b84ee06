// Where the opt-in encodings join the pipeline (see pipeline.h). Each hook
// holds the default behaviour; an option whose code is not in this build is
// refused by CheckAvailable before any stage runs.
#include "pipeline.h"

namespace pcd {

bool CheckAvailable(const Request& request, Failure* failure) {
    const pcd_options& o = request.options;
    if (o.compact) return Unavailable(failure, "compact symbols are");
    if (o.reader_init) return Unavailable(failure, "reader initialisation is");
    if (o.eci != PCD_ECI_NONE) return Unavailable(failure, "ECI is");
    if (o.utf8) return Unavailable(failure, "UTF-8 input (utf8) is");
    if (o.macro) return Unavailable(failure, "Macro PDF417 is");
    if (o.optimal) return Unavailable(failure, "optimal encoding is");
    return true;
}

bool PlanSymbols(const Request& request, std::vector<SymbolPlan>* plans, Failure* failure) {
    return PlanSingleSymbol(request, plans, failure);
}

void AppendPrefix(const Request& request, std::vector<Codeword>* data) {
    (void)request;
    (void)data;
}

bool WriteStream(const Request& request, const unsigned char* bytes, std::int32_t length,
                 CodewordSink* sink, const TraceSink& trace) {
    (void)request;
    return WriteSegmentedStream(bytes, length, sink, trace);
}

RowLayout RowLayoutOf(const Request& request) {
    (void)request;
    return RowLayout::Full;
}

}  // namespace pcd
