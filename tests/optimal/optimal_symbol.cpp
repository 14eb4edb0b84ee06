#include "optimal_symbol.h"

#include "fewest_codewords.h"
#include "kernels.h"

namespace optimal_test {

BuiltMatrix BuildFewestCodewordSymbol(const std::string& input) {
    BuiltMatrix out;
    std::vector<pcd::Codeword> cw(pcd::kMaxSymbolCodewords, 0);
    pcd::CodewordSink sink = pcd::MakeSink(cw.data(), 1, pcd::kMaxDataCodewords);
    if (!pcd::WriteFewestCodewords(reinterpret_cast<const unsigned char*>(input.data()),
                                   static_cast<std::int32_t>(input.size()), &sink, nullptr) ||
        sink.overflow) {
        return out;
    }
    const std::int32_t n = sink.next;
    pcd::ShapeChoice shape{0, 0, 0, 0, 0.5f, 3.0f, 0, 0};
    pcd::ChooseLevelAndShape(&shape, n);
    for (std::int32_t k = 0; k < shape.padCount; ++k) cw[n + k] = pcd::CW_PAD;
    const std::int32_t data = n + shape.padCount;
    cw[0] = data;
    pcd::ComputeEccCodewords(cw.data(), data, shape.eccLevel, cw.data() + data);
    const pcd::MatrixShape m{shape.rowCount, shape.columnCount, shape.eccLevel,
                             pcd::RowLayout::Full, false};
    out.moduleColumns = pcd::ModuleColumns(shape.columnCount, pcd::RowLayout::Full);
    out.matrix.assign(static_cast<std::size_t>(pcd::MatrixRowBytes(out.moduleColumns)) * shape.rowCount, 0);
    pcd::LayOutMatrix(m, cw.data(), out.matrix.data());
    out.ok = true;
    out.dataCodewords = n;
    out.rows = shape.rowCount;
    out.columns = shape.columnCount;
    out.level = shape.eccLevel;
    return out;
}

}  // namespace optimal_test
