/*
 * Hands a request to zint and repacks the module grid it returns into rows of whole bytes,
 * leftmost module in the highest bit. The zint symbol lives only inside the one function and is
 * deleted on the refusal path too, so the caller gets copies: bits when ok is set, otherwise
 * zint's message.
 */
#include "zint_matrix.h"

#include <cstring>

#include <zint.h>

namespace decoder_test {

ZintMatrix EncodeWithZint(const ZintRequest& request) {
    ZintMatrix out;
    zint_symbol* s = ZBarcode_Create();
    // micro wins if compact is set as well.
    s->symbology = request.micro     ? BARCODE_MICROPDF417
                   : request.compact ? BARCODE_PDF417COMP
                                     : BARCODE_PDF417;
    s->input_mode = DATA_MODE | (request.fast ? FAST_MODE : 0);
    s->option_1 = request.level;
    s->option_2 = request.columns;
    s->eci = request.eci;
    if (request.readerInit) s->output_options |= READER_INIT;
    if (request.macroIndex > 0) {
        s->structapp.index = request.macroIndex;
        s->structapp.count = request.macroCount;
        std::strncpy(s->structapp.id, request.macroId.c_str(), sizeof s->structapp.id - 1);
    }
    const int status = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(request.bytes.data()),
                                       static_cast<int>(request.bytes.size()));
    // Codes below ZINT_ERROR are warnings: the symbol exists and is used.
    if (status >= ZINT_ERROR) {
        out.error = s->errtxt;
        ZBarcode_Delete(s);
        return out;
    }
    out.rows = s->rows;
    out.moduleColumns = s->width;
    out.rowBytes = static_cast<std::size_t>(s->width + 7) / 8;
    out.bits.assign(out.rowBytes * static_cast<std::size_t>(s->rows), 0);
    for (int r = 0; r < s->rows; ++r) {
        // Column 10 is bit 2 of zint's byte 1 and becomes 0x80 >> 2 = 0x20 in ours.
        for (int c = 0; c < s->width; ++c) {
            // zint keeps its modules least significant bit first.
            if ((s->encoded_data[r][c >> 3] >> (c & 7)) & 1)
                out.bits[static_cast<std::size_t>(r) * out.rowBytes + c / 8] |=
                    static_cast<unsigned char>(0x80 >> (c % 8));
        }
    }
    out.ok = true;
    ZBarcode_Delete(s);
    return out;
}

}  // namespace decoder_test
