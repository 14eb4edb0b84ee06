// zint 2.16's MicroPDF417 symbols read back by our decoder: every size and
// kind of input, both of zint's encodings, and its ECI, reader
// initialisation and Macro symbols. zint encodes; only we decode.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <string>
#include <vector>

#include "micro_cases.h"
#include "micro_tables.h"

namespace {

// Has zint draw a symbol, hands its module matrix to pcd_decode_matrix and compares what comes
// back with the input. Decoded owns the pcd_decoded result and frees it when its scope ends, also
// when a failed ASSERT returns early; copying is deleted because two owners would free it twice.
// The first test sweeps both encodings over each input kind and size, the second sets special
// fields on single requests.
struct Decoded {
    explicit Decoded(const decoder_test::ZintMatrix& z)
        : d(pcd_decode_matrix(z.bits.data(), z.rows, z.moduleColumns, z.rowBytes)) {}
    ~Decoded() { pcd_decoded_free(d); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    // The explicit length keeps zero bytes, which a plain C string would cut at.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(d->data), d->length); }
    pcd_decoded* d;
};

TEST(MicroZint216Decode, EverySizeAndKindReadsBack) {
    for (int fast = 0; fast <= 1; ++fast) {
        for (const micro_test::InputKind& kind : micro_test::InputKinds()) {
            for (int index = 0; index < pcd::kMicroSizeCount; ++index) {
                const pcd::MicroSize& size = pcd::kMicroSizes[index];
                // The input is sized for the encoding in use: FAST_MODE goes with the fixed rules,
                // zint's default with fewest codewords.
                const std::string input = micro_test::FillingInput(kind, index, !fast);
                SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(size.columns) + "x" +
                             std::to_string(size.rows) + (fast ? ", FAST_MODE" : ""));
                ASSERT_FALSE(input.empty());
                // Only the columns are requested, so zint picks the row count from the input's
                // length.
                const decoder_test::ZintMatrix z = micro_test::Zint(input, size.columns, fast);
                ASSERT_TRUE(z.ok) << z.error;
                Decoded d(z);
                ASSERT_EQ(d.d->status, PCD_OK) << d.d->message;
                EXPECT_EQ(d.Bytes(), input);
                EXPECT_TRUE(d.d->flags & PCD_SYMBOL_MICRO);
                EXPECT_EQ(d.d->columns, size.columns);
                // The matrix comes undamaged from the encoder, so a right reading has nothing to
                // correct.
                EXPECT_EQ(d.d->indicator_mismatches + d.d->corrected_errors + d.d->corrected_erasures, 0);
            }
        }
    }
}

TEST(MicroZint216Decode, EciReaderInitAndMacro) {
    struct Case {
        const char* name;
        decoder_test::ZintRequest request;
        int eci;
    };
    auto micro = [](const std::string& bytes, int columns) {
        decoder_test::ZintRequest r;
        r.micro = true;
        r.bytes = bytes;
        r.columns = columns;
        return r;
    };
    // "\x9f" and "e" are separate literals because e is a hex digit and would extend the escape.
    // An eci of -1 skips the segment check.
    std::vector<Case> cases = {
        {"eci 899", micro(std::string("\x01\xfe data", 7), 2), 899},
        {"eci 26", micro("gr\xc3\xbc\xc3\x9f" "e", 0), 26},
        {"reader init", micro("INIT 123", 3), -1},
        {"macro", micro("MACRO PART", 4), -1},
    };
    // These indices follow the order of the list above.
    cases[0].request.eci = 899;
    cases[1].request.eci = 26;
    cases[2].request.readerInit = true;
    cases[3].request.macroIndex = 2;
    cases[3].request.macroCount = 3;
    cases[3].request.macroId = "123456";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const decoder_test::ZintMatrix z = decoder_test::EncodeWithZint(c.request);
        ASSERT_TRUE(z.ok) << z.error;
        Decoded d(z);
        ASSERT_EQ(d.d->status, PCD_OK) << d.d->message;
        EXPECT_EQ(d.Bytes(), c.request.bytes);
        EXPECT_EQ(d.d->reader_init, c.request.readerInit ? 1 : 0);
        if (c.eci >= 0) {
            ASSERT_EQ(d.d->segment_count, 1u);
            EXPECT_EQ(d.d->segments[0].eci, c.eci);
        }
        EXPECT_EQ(d.d->macro, c.request.macroIndex > 0 ? 1 : 0);
        if (c.request.macroIndex > 0) {
            // zint counts symbols from 1, the decoder from 0: request 2 of 3 reads back as index
            // 1.
            EXPECT_EQ(d.d->macro_index, c.request.macroIndex - 1);
            EXPECT_EQ(d.d->macro_count, c.request.macroCount);
        }
    }
}

}  // namespace
