// The level and shape step on the record.
#include "stages.h"

namespace pcdrecord {

// Copies the shape wishes out of the record, lets the pcd kernel decide, and copies the decision
// back. FitToCapacity instead gives the kernel pointers to the record's own row and column fields.
std::int32_t FitToCapacity(Pdf417Symbol* symbol) {
    return pcd::FitShapeToCapacity(&symbol->rowCount, &symbol->columnCount);
}

std::int32_t SelectLevelAndShape(Pdf417Symbol* symbol, std::int32_t* padCount) {
    // Other option bits, such as SYM_INVERT, are not passed on to the kernel.
    constexpr std::uint32_t kShapeBits = SYM_SHAPE_SET | SYM_COLUMNS_SET | SYM_ROWS_SET | SYM_LEVEL_SET;
    // Fields are filled by position, so this order must match the struct's declaration.
    pcd::ShapeChoice choice{symbol->options & kShapeBits,
                            symbol->eccLevel,
                            symbol->rowCount,
                            symbol->columnCount,
                            symbol->aspect,
                            symbol->rowHeight,
                            0,
                            0};
    pcd::ChooseLevelAndShape(&choice, symbol->codewordCount);
    symbol->eccLevel = choice.eccLevel;
    symbol->rowCount = choice.rowCount;
    symbol->columnCount = choice.columnCount;
    symbol->aspect = choice.aspect;
    *padCount = choice.padCount;
    return choice.capacity;
}

}  // namespace pcdrecord
