/*
 * Builds a symbol straight from the kernels, without the C interface. The input becomes a codeword
 * stream by one of two segmentations, the stream's length decides level and shape, and pads and
 * error correction complete the codeword array from which the matrix is drawn. Each step needs the
 * numbers of the one before.
 */
#include "optimal_symbol.h"

#include "fewest_codewords.h"
#include "kernels.h"

namespace optimal_test {

BuiltMatrix BuildSymbol(const std::string& input, const SymbolWishes& wishes) {
    BuiltMatrix out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    const auto length = static_cast<std::int32_t>(input.size());
    pcd::Codeword cw[pcd::kMaxSymbolCodewords];
    // Writing starts at slot 1 to keep slot 0 for the length descriptor, so sink.next already
    // counts it.
    pcd::CodewordSink sink = pcd::MakeSink(cw, 1, pcd::kMaxDataCodewords);
    if (wishes.fewestCodewords) {
        if (!pcd::WriteFewestCodewords(bytes, length, &sink, nullptr)) return out;
    } else {
        pcd::SegmentList list;
        pcd::InitSegmentList(&list);
        pcd::SegmentBytes(bytes, length, &list);
        pcd::EmitSegmentList(&sink, bytes, &list);
        pcd::FreeSegmentList(&list);
    }
    if (sink.overflow) return out;
    const std::int32_t n = sink.next;
    pcd::ShapeChoice shape{0, 0, 0, 0, 0.5f, 3.0f, 0, 0};
    if (wishes.level >= 0) {
        shape.wishes |= pcd::SHAPE_LEVEL;
        shape.eccLevel = wishes.level;
    }
    if (wishes.columns > 0) {
        shape.wishes |= pcd::SHAPE_COLUMNS;
        shape.columnCount = wishes.columns;
    }
    pcd::ChooseLevelAndShape(&shape, n);
    for (std::int32_t k = 0; k < shape.padCount; ++k) cw[n + k] = pcd::CW_PAD;
    const std::int32_t data = n + shape.padCount;
    // The descriptor counts itself and the pads: n = 14 with 2 pads gives 16, and error correction
    // starts at cw[16]. It must be set before that step, which covers it too.
    cw[0] = data;
    pcd::ComputeEccCodewords(cw, data, shape.eccLevel, cw + data);
    const pcd::MatrixShape m{shape.rowCount, shape.columnCount, shape.eccLevel,
                             pcd::RowLayout::Full, false};
    out.moduleColumns = pcd::ModuleColumns(shape.columnCount, pcd::RowLayout::Full);
    out.matrix.assign(static_cast<std::size_t>(pcd::MatrixRowBytes(out.moduleColumns)) * shape.rowCount, 0);
    pcd::LayOutMatrix(m, cw, out.matrix.data());
    out.ok = true;
    out.dataCodewords = n;
    out.rows = shape.rowCount;
    out.columns = shape.columnCount;
    out.level = shape.eccLevel;
    return out;
}

}  // namespace optimal_test
