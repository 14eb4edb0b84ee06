/*
 * Turns fuzz bytes into one encoding request, lets EncodeAndCheck run and judge it, then compares
 * drawings of the resulting symbol with its modules. Fields are taken from the bytes in a fixed
 * order and the rest is the data, so moving a read changes what every later byte means.
 */
#include "capi_checks.h"

#include "capi_encoding.h"
#include "check_support.h"
#include "picture_checks.h"

#include <pellicorde/pcd.h>

#include <string>

namespace pcdfuzz {

void CheckCapi(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t a = in.Byte(), b = in.Byte();
    Request r;
    pcd_options& o = r.options;
    pcd_options_init(&o);
    // Read whether or not their flags are set, so these three flags do not shift the fields that
    // follow.
    const int columns = in.Int8(), rows = in.Int8(), level = in.Int8();
    if (a & 0x01) o.columns = columns;
    if (a & 0x02) o.rows = rows;
    if (a & 0x04) o.level = level;
    if (a & 0x08) o.aspect = in.Float();
    o.exact_shape = (a & 0x10) != 0;
    o.invert = (a & 0x20) != 0;
    o.compact = (a & 0x40) != 0;
    o.reader_init = (a & 0x80) != 0;
    if (b & 0x01) {
        const std::uint32_t raw = in.Uint32();
        // Mostly the edges of the three designator ranges and ECI 26.
        static const std::int32_t kEdges[] = {0, 26, 899, 900, 810899, 810900, 811799, 811800};
        // The top bit selects the table: 0x80000003 gives index 3, so 900, while 812005 gives ECI
        // 5.
        o.eci = (raw & 0x80000000u) ? kEdges[raw % 8] : static_cast<std::int32_t>(raw % 812000);
    }
    o.utf8 = (b & 0x02) != 0;
    o.macro = (b & 0x04) != 0;
    if (b & 0x08) {
        r.haveId = true;
        r.macroId = ReadShort(&in);
    }
    if (b & 0x10) {
        r.haveName = true;
        r.macroName = ReadShort(&in);
    }
    o.optimal = (b & 0x20) != 0;
    PictureWishes picture{};
    const bool draw = (b & 0xC0) != 0;
    if (draw) picture = ReadPictureWishes(&in);
    ReadMicroAndCharset(&in, &r);
    r.input.assign(reinterpret_cast<const char*>(in.rest()), in.restSize());

    pcd_result* result = nullptr;
    EncodeAndCheck(&r, true, &result);
    if (draw && result->status == PCD_OK) {
        // CheckSymbols has already required at least one symbol, so the subtraction cannot wrap.
        const pcd_symbol& s = result->symbols[result->symbol_count - 1];
        if (b & 0x40) {
            CheckRaster(s, picture);
            CheckPng(s, picture);
            CheckPrinterBitmaps(s, picture);
        }
        if (b & 0x80) CheckSvg(s, picture, (a & 0x01) != 0);
    }
    pcd_result_free(result);
}

}  // namespace pcdfuzz
