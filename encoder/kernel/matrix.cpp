// Lays codewords out as rows of modules, one bit per module.
#include "fault_hooks.h"
#include "kernels.h"

#include <cstdint>

namespace pcd {
namespace {

constexpr std::int32_t kPatternModules = 17;
constexpr std::int32_t kStopModules = 18;
// Start, left row indicator, right row indicator, 18-module stop.
constexpr std::int32_t kFullRowExtra = 3 * kPatternModules + kStopModules;
// Start, left row indicator, one dark module.
constexpr std::int32_t kCompactRowExtra = 2 * kPatternModules + 1;
constexpr std::int32_t kIndicatorsPerRowGroup = 30;  // indicator values step by 30 every 3 rows

// Collects a row's modules, leftmost in the highest bit, and stores them 32
// at a time, so that each byte of the row is written once, by a plain store,
// instead of three read-modify-writes per pattern that each wait for the
// last. The row starts on a byte, and Finish writes the last bits padded with
// zeros: exactly the bytes OrPattern gives on a zeroed row.
class RowWriter {
public:
    explicit RowWriter(unsigned char* row) : out_(row) {}

    void Put(std::uint32_t pattern, std::int32_t modules) {
        // At most 31 + 18 bits pending: what the shift drops is already out.
        pending_ = pending_ << modules | pattern;
        count_ += modules;
        if (count_ >= 32) {
            count_ -= 32;
            const std::uint32_t word = static_cast<std::uint32_t>(pending_ >> count_);
            out_[0] = static_cast<unsigned char>(word >> 24);
            out_[1] = static_cast<unsigned char>(word >> 16);
            out_[2] = static_cast<unsigned char>(word >> 8);
            out_[3] = static_cast<unsigned char>(word);
            out_ += 4;
        }
    }

    void Finish() {
        for (std::int32_t left = count_; left > 0; left -= 8) {
            *out_++ = static_cast<unsigned char>(left >= 8 ? pending_ >> (left - 8)
                                                           : pending_ << (8 - left));
        }
        count_ = 0;
    }

private:
    unsigned char* out_;
    std::uint64_t pending_ = 0;  // the low count_ bits are not yet stored
    std::int32_t count_ = 0;
};

template <RowLayout Layout>
void LayOutRows(const MatrixShape& shape, const Codeword* codewords, unsigned char* matrix,
                std::int32_t rowBytes) {
    const std::int32_t rows = shape.rowCount;
    const std::int32_t columns = shape.columnCount;
    const std::int32_t rowsPerIndicator = (rows - 1) / 3;
    const std::int32_t levelIndicator =
        3 * shape.eccLevel + (FaultActive(FaultStage::RowIndicators) ? rows : rows - 1) % 3;
    const Codeword* rowCodewords = codewords;
    for (std::int32_t r = 0; r < rows; ++r, rowCodewords += columns) {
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
        const bool swapped = FaultActive(FaultStage::PatternTable) && t == 2;
        const std::int32_t at = FaultActive(FaultStage::MatrixLayout) ? rows - 1 - r : r;
        RowWriter row(matrix + at * rowBytes);
        row.Put(PDF417_START_PATTERN, kPatternModules);
        row.Put(static_cast<std::uint32_t>(patterns[left]), kPatternModules);
        for (std::int32_t j = 0; j < columns; ++j) {
            const Codeword c = rowCodewords[j];
            row.Put(static_cast<std::uint32_t>(patterns[swapped && c < CW_MAX ? c ^ 1 : c]), kPatternModules);
        }
        if (Layout == RowLayout::Full) {
            row.Put(static_cast<std::uint32_t>(patterns[right]), kPatternModules);
            row.Put(PDF417_STOP_PATTERN, kStopModules);
        } else {
            row.Put(1, 1);
        }
        row.Finish();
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
    return position + kStopModules;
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
