#include "writers.h"

void WriteCodewords(const Pdf417Symbol& symbol, std::FILE* stream) {
    std::fprintf(stream, "rows %d columns %d level %d\n", symbol.rowCount, symbol.columnCount,
                 symbol.eccLevel);
    for (int i = 0; i < symbol.codewordCount; ++i)
        std::fprintf(stream, i == 0 ? "%d" : " %d", symbol.codewords[i]);
    std::fputc('\n', stream);
}

void WriteMatrix(const Pdf417Symbol& symbol, std::FILE* stream) {
    std::string line(static_cast<std::size_t>(symbol.moduleColumns) + 1, '\n');
    for (int row = 0; row < symbol.rowCount; ++row) {
        for (int column = 0; column < symbol.moduleColumns; ++column)
            line[column] = MatrixBit(symbol, row, column) ? '1' : '0';
        std::fwrite(line.data(), 1, line.size(), stream);
    }
}
