// The encoding driver: runs the stages over one record in a fixed order.
#include "stages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pcdrecord {

namespace {

// Caller-supplied codewords must index the pattern and field tables safely.
bool GivenCodewordsValid(const Pdf417Symbol* symbol) {
    const std::int32_t count = symbol->codewordCount;
    // Slot 0 holds the number of data codewords, itself included. The bounds on count are tested
    // first because the loop below relies on them.
    if (count > pcd::kMaxDataCodewords || count < 1 || symbol->codewords[0] != count) return false;
    for (std::int32_t i = 1; i < count; ++i) {
        if (symbol->codewords[i] < 0 || symbol->codewords[i] > pcd::CW_MAX) return false;
    }
    return true;
}

// Segmentation, trace and codeword stream. Returns false on failure, with
// `status` set.
bool EncodeText(CodewordCursor* cursor) {
    Pdf417Symbol* symbol = cursor->symbol;
    SegmentList list;
    InitSegmentList(&list);
    SegmentInput(cursor, &list);
    if (!list.failed) {
        // Skipped after a failed allocation, because the list is then incomplete and the trace
        // would show only part of the input.
        TraceSegments(cursor, &list);
        EmitSegments(cursor, &list);
    }
    const bool failed = list.failed;
    FreeSegmentList(&list);
    if (failed) symbol->status = SYM_ERR_MEMORY;
    return symbol->status == SYM_OK;
}

}  // namespace

// Overwrites matrix without releasing it, so call FreeSymbolMatrix first on a record that already
// owns one. The codewords array is left as it is.
Pdf417Symbol* InitSymbol(Pdf417Symbol* symbol) {
    symbol->matrix = nullptr;
    symbol->matrixBytes = 0;
    // Cleared although every path sets them before use: the shape step clamps
    // rowCount and columnCount before it knows whether it needs them.
    symbol->moduleColumns = 0;
    symbol->rowCount = 0;
    symbol->columnCount = 0;
    symbol->codewordCount = 0;
    symbol->eccLevel = 1;
    symbol->text = "";
    // A length of 0 or below makes EncodeSymbol measure text with strlen.
    symbol->textLength = -1;
    symbol->options = 0;
    symbol->aspect = 0.5f;
    symbol->rowHeight = 3.0f;
    symbol->status = SYM_OK;
    return symbol;
}

void FreeSymbolMatrix(Pdf417Symbol* symbol) {
    if (symbol->matrix != nullptr) {
        std::free(symbol->matrix);
        // Clearing the pointer makes a second call do nothing.
        symbol->matrix = nullptr;
    }
}

void EncodeSymbol(Pdf417Symbol* symbol) {
    symbol->status = SYM_OK;
    CodewordCursor cursor{0, symbol};

    if (symbol->options & SYM_CODEWORDS_GIVEN) {
        if (!GivenCodewordsValid(symbol)) {
            symbol->status = SYM_ERR_CODEWORDS;
            return;
        }
    } else {
        if (symbol->text == nullptr) {
            symbol->status = SYM_ERR_INPUT;
            return;
        }
        if (symbol->textLength <= 0) {
            const std::size_t measured = std::strlen(symbol->text);
            // The cap avoids overflow when narrowing, and the limit test below then rejects the
            // value. The measured length stays in the record, so reset textLength before encoding
            // a different text.
            symbol->textLength = measured > static_cast<std::size_t>(INT32_MAX)
                                     ? INT32_MAX
                                     : static_cast<std::int32_t>(measured);
        }
        if (symbol->textLength > pcd::kMaxTextLength) {
            symbol->status = SYM_ERR_CAPACITY;
            return;
        }
        if (!EncodeText(&cursor)) return;
        symbol->codewordCount = cursor.next;
        symbol->codewords[0] = cursor.next;
    }

    std::int32_t padCount = 0;
    const std::int32_t capacity = SelectLevelAndShape(symbol, &padCount);

    // Given codewords bypass the cursor, so the write position is taken from the count, which
    // suits both paths.
    cursor.next = symbol->codewordCount;
    for (std::int32_t i = 0; i < padCount; ++i) PutCodeword(&cursor, pcd::CW_PAD);
    symbol->codewordCount = cursor.next;
    // Slot 0 must include the pads before ComputeEcc reads it.
    symbol->codewords[0] = cursor.next;

    ComputeEcc(&cursor, symbol->codewordCount);
    // From here the count covers data, pads and correction. With 10 data codewords, 4 pads and
    // level 3, slot 0 holds 14 and the count is 30.
    symbol->codewordCount = capacity;

    MatrixCursor matrixCursor{0, symbol};
    BuildMatrix(matrixCursor);
}

}  // namespace pcdrecord
