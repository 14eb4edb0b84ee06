// CheckVariants (capi_checks.h): compact rows, ECI, reader initialisation,
// UTF-8, MicroPDF417, character sets and Macro PDF417 sequences through
// pcd_encode.
#include "capi_checks.h"

#include "capi_encoding.h"
#include "check_support.h"

#include <pellicorde/pcd.h>

#include <string>

namespace pcdfuzz {

void CheckVariants(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t flags = in.Byte();
    Request r;
    pcd_options& o = r.options;
    pcd_options_init(&o);
    const int columns = in.Int8(), rows = in.Int8();
    const std::uint32_t eci = in.Uint32();
    o.compact = (flags & 0x01) != 0;
    o.reader_init = (flags & 0x02) != 0;
    if (flags & 0x04) o.eci = static_cast<std::int32_t>(eci % 811800);
    o.utf8 = (flags & 0x08) != 0;
    o.macro = (flags & 0x10) != 0;
    if (flags & 0x20) {
        r.haveId = true;
        r.macroId = Format("%03u%03u", (eci >> 8) % 900, (eci >> 20) % 1000);
    }
    if (flags & 0x40) {
        r.haveName = true;
        r.macroName = ReadShort(&in);
    }
    if (flags & 0x80) {
        // Small symbols: a long input becomes a long sequence.
        o.columns = 1 + (columns & 0x7F) % 4;
        o.rows = 3 + (rows & 0x7F) % 8;
        o.exact_shape = (columns & 0x80) != 0;
    } else {
        if (columns != 0) o.columns = columns;
        if (rows != 0) o.rows = rows;
    }
    ReadMicroAndCharset(&in, &r);
    r.input.assign(reinterpret_cast<const char*>(in.rest()), in.restSize());
    EncodeAndCheck(&r, true, nullptr);
}

}  // namespace pcdfuzz
