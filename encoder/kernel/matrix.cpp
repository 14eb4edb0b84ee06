// Lays codewords out as rows of modules, one bit per module.
#include "kernels.h"

namespace pcd {
namespace {

constexpr std::int32_t kPatternModules = 17;
// Start, left row indicator, right row indicator, 18-module stop.
constexpr std::int32_t kFullRowExtra = 3 * kPatternModules + 18;
// Start, left row indicator, one dark module.
constexpr std::int32_t kCompactRowExtra = 2 * kPatternModules + 1;
constexpr std::int32_t kIndicatorsPerRowGroup = 30;  // indicator values step by 30 every 3 rows

template <RowLayout Layout>
void LayOutRows(const MatrixShape& shape, const Codeword* codewords, unsigned char* matrix,
                std::int32_t rowBytes) {
    const std::int32_t rows = shape.rowCount;
    const std::int32_t columns = shape.columnCount;
    const std::int32_t rowsPerIndicator = (rows - 1) / 3;
    const std::int32_t levelIndicator = 3 * shape.eccLevel + (rows - 1) % 3;
    std::int32_t k = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        std::int32_t position = r * rowBytes * 8;
        const std::int32_t t = r % 3;
        const std::int32_t base = kIndicatorsPerRowGroup * (r / 3);
        std::int32_t left, right;
        if (t == 0) {
            left = base + rowsPerIndicator;
            right = base + columns - 1;
        } else if (t == 1) {
            left = base + levelIndicator;
            right = base + rowsPerIndicator;
        } else {
            left = base + columns - 1;
            right = base + levelIndicator;
        }
        const std::int32_t* patterns = CodewordPatterns[t];
        position = OrPattern(matrix, position, PDF417_START_PATTERN);
        position = OrPattern(matrix, position, patterns[left]);
        for (std::int32_t j = 0; j < columns; ++j) {
            position = OrPattern(matrix, position, patterns[codewords[k++]]);
        }
        if (Layout == RowLayout::Full) {
            position = OrPattern(matrix, position, patterns[right]);
            OrStopPattern(matrix, position);
        } else {
            matrix[position / 8] |= static_cast<unsigned char>(0x80 >> (position % 8));
        }
    }
}

}  // namespace

std::int32_t ModuleColumns(std::int32_t columnCount, RowLayout layout) {
    return kPatternModules * columnCount +
           (layout == RowLayout::Full ? kFullRowExtra : kCompactRowExtra);
}

std::int32_t MatrixRowBytes(std::int32_t moduleColumns) { return (moduleColumns - 1) / 8 + 1; }

std::int32_t MatrixBytes(const MatrixShape& shape) {
    return MatrixRowBytes(ModuleColumns(shape.columnCount, shape.layout)) * shape.rowCount;
}

std::int32_t OrPattern(unsigned char* matrix, std::int32_t position, std::int32_t pattern) {
    unsigned char* out = matrix + position / 8;
    const std::int32_t o = position % 8;
    out[0] |= static_cast<unsigned char>((pattern >> (o + 9)) & 0xFF);
    out[1] |= static_cast<unsigned char>((pattern >> (o + 1)) & 0xFF);
    out[2] |= static_cast<unsigned char>(((pattern << 8) >> (o + 1)) & 0xFF);
    return position + kPatternModules;
}

std::int32_t OrStopPattern(unsigned char* matrix, std::int32_t position) {
    unsigned char* out = matrix + position / 8;
    const std::int32_t o = position % 8;
    const std::int32_t pattern = PDF417_STOP_PATTERN;
    out[0] |= static_cast<unsigned char>((pattern >> (o + 10)) & 0xFF);
    out[1] |= static_cast<unsigned char>((pattern >> (o + 2)) & 0xFF);
    out[2] |= static_cast<unsigned char>(((pattern << 8) >> (o + 2)) & 0xFF);
    if (o == 7) out[3] |= 0x80;  // the closing bar spills into a fourth byte
    return position + 18;
}

void LayOutMatrix(const MatrixShape& shape, const Codeword* codewords, unsigned char* matrix) {
    const std::int32_t rowBytes = MatrixRowBytes(ModuleColumns(shape.columnCount, shape.layout));
    if (shape.layout == RowLayout::Full) {
        LayOutRows<RowLayout::Full>(shape, codewords, matrix, rowBytes);
    } else {
        LayOutRows<RowLayout::Compact>(shape, codewords, matrix, rowBytes);
    }
    if (shape.invert) {
        const std::int32_t bytes = rowBytes * shape.rowCount;
        for (std::int32_t i = 0; i < bytes; ++i) matrix[i] = static_cast<unsigned char>(~matrix[i]);
    }
}

}  // namespace pcd
