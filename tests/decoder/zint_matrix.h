// zint 2.16's PDF417 symbols as module matrices in the C interface's
// layout, for the decoder to read: the peer encodes, we only decode.
#ifndef PELLICORDE_TESTS_DECODER_ZINT_MATRIX_H
#define PELLICORDE_TESTS_DECODER_ZINT_MATRIX_H

#include <cstdint>
#include <string>
#include <vector>

namespace decoder_test {

struct ZintRequest {
    std::string bytes;
    bool compact = false;    // BARCODE_PDF417COMP
    bool micro = false;      // BARCODE_MICROPDF417 (columns 0..4)
    bool fast = false;       // FAST_MODE: zint's rule-based segmentation
    int level = -1;          // -1: zint chooses
    int columns = 0;         // 0: zint chooses
    int eci = 0;             // 0: none
    bool readerInit = false;
    int macroIndex = 0;      // 1-based; 0: no Macro PDF417
    int macroCount = 0;
    std::string macroId;     // digits, may be empty
};

struct ZintMatrix {
    bool ok = false;
    std::string error;
    int rows = 0, moduleColumns = 0;
    std::size_t rowBytes = 0;
    std::vector<unsigned char> bits;  // MSB first, 1 = dark
};

ZintMatrix EncodeWithZint(const ZintRequest& request);

}  // namespace decoder_test

#endif
