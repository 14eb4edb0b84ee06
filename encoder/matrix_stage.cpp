// The record's module matrix: full rows, allocated here.
#include "stages.h"

#include <cstdlib>

namespace pcdrecord {

// Keeps the record's matrix interface while the pcd kernels work out sizes and bits. The Put
// functions store the position a kernel returns back in the cursor, so successive calls continue
// where the last one ended, whereas BuildMatrix hands the kernel the whole buffer and leaves
// bitPosition untouched.
std::int32_t PutPattern(MatrixCursor& cursor, std::int32_t pattern) {
    cursor.bitPosition = pcd::OrPattern(cursor.symbol->matrix, cursor.bitPosition, pattern);
    return cursor.bitPosition;
}

std::int32_t PutStartPattern(MatrixCursor& cursor) {
    return PutPattern(cursor, PDF417_START_PATTERN);
}

std::int32_t PutStopPattern(MatrixCursor& cursor) {
    cursor.bitPosition = pcd::OrStopPattern(cursor.symbol->matrix, cursor.bitPosition);
    return cursor.bitPosition;
}

void BuildMatrix(MatrixCursor& cursor) {
    Pdf417Symbol* symbol = cursor.symbol;
    const pcd::MatrixShape shape{symbol->rowCount, symbol->columnCount, symbol->eccLevel,
                                 pcd::RowLayout::Full, (symbol->options & SYM_INVERT) != 0};
    symbol->moduleColumns = pcd::ModuleColumns(shape.columnCount, shape.layout);
    symbol->matrixBytes = pcd::MatrixBytes(shape);

    symbol->matrix = static_cast<unsigned char*>(std::calloc(symbol->matrixBytes, 1));
    // On failure moduleColumns and matrixBytes already hold the new sizes, so callers must test
    // status or matrix instead.
    if (symbol->matrix == nullptr) {
        symbol->status = SYM_ERR_MEMORY;
        return;
    }
    pcd::LayOutMatrix(shape, symbol->codewords, symbol->matrix);
}

}  // namespace pcdrecord
