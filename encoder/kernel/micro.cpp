// MicroPDF417 sizes, error correction and rows.
#include "micro.h"

#include <cstring>

#include "kernels.h"

namespace pcd {

// Turns a count of data codewords into a symbol size, computes the check codewords and draws the
// codewords as packed rows of bits. Size selection yields an index into kMicroSizes, and that
// entry supplies the geometry, row patterns and cluster the layout reads. The layout takes rows x
// columns codewords row by row, so the check codewords must be in place before it runs. The
// functions share constant tables and keep no state between calls.
std::int32_t MicroDataCapacity(const MicroSize& size) {
    return size.columns * size.rows - size.ecc;
}

// Gives 0 for a column count the table lacks.
std::int32_t MicroColumnCapacity(std::int32_t columns) {
    std::int32_t best = 0;
    for (const MicroSize& size : kMicroSizes)
        if (size.columns == columns && MicroDataCapacity(size) > best) best = MicroDataCapacity(size);
    return best;
}

std::int32_t MicroModuleColumns(std::int32_t columns) {
    // One column gives 20 + 0 + 17 + 1 = 38 modules, four give 20 + 10 + 68 + 1 = 99.
    const std::int32_t centre = columns >= 3 ? kMicroPatternModules : 0;
    return 2 * kMicroPatternModules + centre + 17 * columns + 1;
}

std::int32_t ChooseMicroSize(std::int32_t n, std::int32_t columns) {
    if (n > kMicroMaxDataCodewords) return -1;
    // The capacity test comes first so that a wish too narrow for n falls through to the automatic
    // sizes, which may have another column count.
    if (columns >= 1 && columns <= kMicroMaxColumns && n <= MicroColumnCapacity(columns)) {
        // The table lists each column count's sizes in ascending order.
        for (std::int32_t i = 0; i < kMicroSizeCount; ++i)
            if (kMicroSizes[i].columns == columns && MicroDataCapacity(kMicroSizes[i]) >= n) return i;
    }
    for (const MicroAutoSize& entry : kMicroAutoSizes)
        if (entry.dataCodewords >= n) return entry.size - 1;
    return -1;
}

std::int32_t FindMicroSize(std::int32_t columns, std::int32_t rows) {
    for (std::int32_t i = 0; i < kMicroSizeCount; ++i)
        if (kMicroSizes[i].columns == columns && kMicroSizes[i].rows == rows) return i;
    return -1;
}

void ComputeMicroEccCodewords(const Codeword* data, std::int32_t count, std::int32_t k,
                              Codeword* out) {
    constexpr std::int32_t p = kCodewordValues;
    // g[j]: the coefficient of x^j of the generator, the leading 1 not kept.
    std::int32_t g[kMicroMaxEccCodewords + 1] = {1};
    std::int32_t root = 1;
    for (std::int32_t degree = 1; degree <= k; ++degree) {
        root = root * 3 % p;
        g[degree] = 0;
        // Multiplies g by (x - root) in place. Going down from the top keeps g[j - 1] at its old
        // value until it is used; adding p keeps the difference from going negative.
        for (std::int32_t j = degree; j > 0; --j) g[j] = (g[j - 1] + p - root * g[j] % p) % p;
        g[0] = (p - root * g[0] % p) % p;
    }
    // The remainder of data(x) x^k divided by g(x), r[k - 1] the highest term.
    std::int32_t r[kMicroMaxEccCodewords] = {};
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t t = (data[i] + r[k - 1]) % p;
        for (std::int32_t j = k - 1; j > 0; --j) r[j] = (r[j - 1] + p - t * g[j] % p) % p;
        r[0] = (p - t * g[0] % p) % p;
    }
    // Negating the remainder makes the whole codeword polynomial divisible by g. With k = 1 and
    // data {5}, g[0] is 926, r[0] is 15 and out[0] is 914: 5 * 3 + 914 = 929, which is 0 modulo
    // 929.
    for (std::int32_t j = 0; j < k; ++j) out[j] = (p - r[k - 1 - j]) % p;
}

namespace {

// Appends modules to a row, leftmost first, into a zeroed row.
struct RowBits {
    unsigned char* row;
    std::int32_t at;
    // Only sets bits, so 0 modules rely on the row being cleared beforehand.
    void Put(std::uint32_t pattern, std::int32_t modules) {
        for (std::int32_t m = modules - 1; m >= 0; --m, ++at)
            if ((pattern >> m) & 1u) row[at / 8] |= static_cast<unsigned char>(0x80u >> (at % 8));
    }
};

}  // namespace

void LayOutMicroMatrix(std::int32_t sizeIndex, const Codeword* codewords, unsigned char* matrix,
                       bool invert) {
    const MicroSize& size = kMicroSizes[sizeIndex];
    const std::int32_t columns = size.columns;
    const std::int32_t rowBytes = MatrixRowBytes(MicroModuleColumns(columns));
    std::memset(matrix, 0, static_cast<std::size_t>(rowBytes) * size.rows);
    for (std::int32_t r = 0; r < size.rows; ++r) {
        // Table numbers start at 1, hence the - 1: pattern 52 in the top row is index 51, and the
        // next row wraps to index 0.
        const std::int32_t left = (size.left - 1 + r) % kMicroPatternCount;
        // With one or two columns this starts at -1, but it is then not used as an index.
        const std::int32_t centre = (size.centre - 1 + r) % kMicroPatternCount;
        const std::int32_t right = (size.right - 1 + r) % kMicroPatternCount;
        const std::int32_t* patterns = CodewordPatterns[(size.cluster + r) % 3];
        const Codeword* cw = codewords + r * columns;
        RowBits bits{matrix + r * rowBytes, 0};
        bits.Put(kMicroSidePatterns[left], kMicroPatternModules);
        for (std::int32_t c = 0; c < columns; ++c) {
            // The centre pattern stands before the last two of 3 or 4 columns.
            if (columns >= 3 && c == columns - 2) bits.Put(kMicroCentrePatterns[centre], kMicroPatternModules);
            bits.Put(static_cast<std::uint32_t>(patterns[cw[c]]), 17);
        }
        bits.Put(kMicroSidePatterns[right], kMicroPatternModules);
        bits.Put(1, 1);  // the stop bar
    }
    // Runs after all rows are drawn, since Put needs cleared bits to start from.
    if (invert) {
        const std::size_t bytes = static_cast<std::size_t>(rowBytes) * size.rows;
        for (std::size_t i = 0; i < bytes; ++i) matrix[i] = static_cast<unsigned char>(~matrix[i]);
    }
}

}  // namespace pcd
