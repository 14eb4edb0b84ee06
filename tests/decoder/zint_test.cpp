// zint 2.16's symbols, full and compact, in every mode it encodes (its
// minimal encoding and its rule-based FAST_MODE, ECI, reader
// initialisation, Structured Append), read back to their bytes on a random
// table.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <random>
#include <string>

#include "random_inputs.h"
#include "zint_matrix.h"

namespace {

using decoder_test::ZintMatrix;
using decoder_test::ZintRequest;

ZintRequest RandomRequest(std::mt19937* random) {
    ZintRequest r;
    r.bytes = decoder_test::RandomInput(random, 400);
    r.compact = (*random)() % 3 == 0;
    r.fast = (*random)() % 2 == 0;
    r.level = static_cast<int>((*random)() % 10) - 1;
    r.columns = (*random)() % 2 == 0 ? 0 : 1 + static_cast<int>((*random)() % 20);
    if ((*random)() % 4 == 0) r.eci = 3 + static_cast<int>((*random)() % 30);
    if (r.eci == 14 || r.eci == 19) r.eci = 899;  // keep to ECIs zint takes binary data for
    r.readerInit = (*random)() % 5 == 0;
    if ((*random)() % 5 == 0) {
        r.macroCount = 2 + static_cast<int>((*random)() % 50);
        r.macroIndex = 1 + static_cast<int>((*random)() % r.macroCount);
        if ((*random)() % 2 == 0) r.macroId = std::to_string(100 + (*random)() % 800) + "042";
    }
    return r;
}

TEST(DecoderZint216, ReadsZintSymbolsBackToTheirBytes) {
    std::mt19937 random(2016);
    int read = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const ZintRequest r = RandomRequest(&random);
        const ZintMatrix m = decoder_test::EncodeWithZint(r);
        if (!m.ok) continue;  // zint refused (too long for its shape, say)
        SCOPED_TRACE("trial " + std::to_string(trial) + (r.compact ? " compact" : " full") +
                     (r.fast ? " fast" : " minimal") + " eci " + std::to_string(r.eci) +
                     " level " + std::to_string(r.level) + " macro " + std::to_string(r.macroIndex));
        pcd_decoded* d = pcd_decode_matrix(m.bits.data(), m.rows, m.moduleColumns, m.rowBytes);
        ASSERT_EQ(d->status, PCD_OK) << d->message;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->data), d->length), r.bytes);
        EXPECT_EQ(d->rows, m.rows);
        EXPECT_EQ(d->flags, r.compact ? PCD_SYMBOL_COMPACT : 0u);
        if (r.level >= 0) {
            EXPECT_EQ(d->level, r.level);
        }
        // zint widens a symbol that would pass 90 rows.
        EXPECT_EQ(d->columns, (m.moduleColumns - (r.compact ? 35 : 69)) / 17);
        EXPECT_EQ(d->reader_init, r.readerInit ? 1 : 0);
        EXPECT_EQ(d->corrected_errors + d->corrected_erasures + d->indicator_mismatches, 0);
        if (r.eci != 0) {
            ASSERT_GE(d->segment_count, 1u);
            EXPECT_EQ(d->segments[0].eci, r.eci);
        }
        EXPECT_EQ(d->macro, r.macroIndex > 0 ? 1 : 0);
        if (r.macroIndex > 0) {
            EXPECT_EQ(d->macro_index, r.macroIndex - 1);
            EXPECT_EQ(d->macro_count, r.macroCount);
            EXPECT_EQ(d->macro_last, r.macroIndex == r.macroCount ? 1 : 0);
            if (!r.macroId.empty()) {
                EXPECT_STREQ(d->macro_id, r.macroId.c_str());
            }
        }
        pcd_decoded_free(d);
        ++read;
    }
    EXPECT_GT(read, 300);
}

}  // namespace
