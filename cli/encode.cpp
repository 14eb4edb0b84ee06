#include "encode.h"

#include "options.h"

bool CheckInputLength(std::uint64_t length, std::string* error) {
    if (length <= static_cast<std::uint64_t>(SYM_MAX_TEXT_LENGTH)) return true;
    *error = "input is " + std::to_string(length) + " bytes long; at most " +
             std::to_string(SYM_MAX_TEXT_LENGTH) + " bytes can be encoded";
    return false;
}

std::string CapacityMessage(std::uint64_t length) {
    return "input of " + std::to_string(length) +
           " bytes needs too many codewords for a symbol (at most " +
           std::to_string(SYM_MAX_DATA_CODEWORDS) + " data codewords)";
}

std::int32_t EncodeInput(const std::string& bytes, const Options& options,
                         Pdf417Symbol* symbol, std::string* error) {
    InitSymbol(symbol);
    // c_str() is never null and ends in a zero byte, so an empty input
    // (length 0, measured to that zero) is the empty symbol, while a
    // positive length keeps zero bytes inside the input.
    symbol->text = bytes.c_str();
    symbol->textLength = static_cast<std::int32_t>(bytes.size());
    if (options.columns != 0) {
        symbol->columnCount = options.columns;
        symbol->options |= SYM_COLUMNS_SET;
    } else if (options.rows != 0) {
        symbol->rowCount = options.rows;
        symbol->options |= SYM_ROWS_SET;
    }
    if (options.level >= 0) {
        symbol->eccLevel = options.level;
        symbol->options |= SYM_LEVEL_SET;
    }
    if (options.invert) symbol->options |= SYM_INVERT;
    EncodeSymbol(symbol);
    switch (symbol->status) {
        case SYM_OK:
            break;
        case SYM_ERR_CAPACITY:
            if (CheckInputLength(bytes.size(), error)) *error = CapacityMessage(bytes.size());
            break;
        case SYM_ERR_MEMORY:
            *error = "out of memory while encoding";
            break;
        default:
            *error = "the encoder refused the input (status " + std::to_string(symbol->status) + ")";
            break;
    }
    return symbol->status;
}
