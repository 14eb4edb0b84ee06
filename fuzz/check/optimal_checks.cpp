// CheckOptimal (capi_checks.h): the fewest-codeword stream on its own and
// through pcd_encode.
#include "capi_checks.h"

#include "capi_encoding.h"
#include "check_support.h"
#include "fewest_codewords.h"
#include "reference.h"
#include "stages.h"

#include <pellicorde/pcd.h>

#include <string>
#include <vector>

namespace pcdfuzz {

// Takes one request through two routes. The stream writer is called directly and its output
// counted, decoded and split into runs; then the same request is encoded by the fixed rules and
// with the optimal option, and the codeword counts are compared.
void CheckOptimal(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t flags = in.Byte();
    Request plain;
    pcd_options_init(&plain.options);
    const int columns = in.Int8(), rows = in.Int8(), level = in.Int8();
    if (flags & 0x01) plain.options.columns = columns;
    if (flags & 0x02) plain.options.rows = rows;
    if (flags & 0x04) plain.options.level = level;
    // Needs bits 0, 1 and 3 together, and neither number may be zero: an exact shape is asked for
    // just when both sides of it are given.
    plain.options.exact_shape =
        (flags & 0x0B) == 0x0B && plain.options.columns != 0 && plain.options.rows != 0;
    std::size_t length = in.restSize();
    if (length > PCD_MAX_INPUT_LENGTH) length = PCD_MAX_INPUT_LENGTH;
    plain.input.assign(reinterpret_cast<const char*>(in.rest()), length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(plain.input.data());
    const auto n = static_cast<std::int32_t>(length);

    // The stream itself: as long as counted, decoding to the input, its
    // runs covering the input.
    const std::int32_t count = pcd::CountFewestCodewords(bytes, n);
    // Room for two codewords a byte and 16 more, so empty input has slots too. A writer that
    // exceeds this is caught by the sink's overflow flag.
    std::vector<pcd::Codeword> slots(2 * length + 16);
    pcd::CodewordSink sink = pcd::MakeSink(slots.data(), 0, static_cast<std::int32_t>(slots.size()));
    pcd::SegmentList runs;
    pcd::InitSegmentList(&runs);
    PCD_REQUIRE(pcd::WriteFewestCodewords(bytes, n, &sink, &runs) && !runs.failed,
                "out of memory");
    PCD_REQUIRE(!sink.overflow && sink.next == count,
                Format("%d codewords written, %d counted", sink.next, count));
    std::string decoded, error;
    PCD_REQUIRE(DecodeDataCodewords(slots.data(), count, &decoded, &error),
                "the fewest-codeword stream does not decode: " + error);
    PCD_REQUIRE(decoded == plain.input, "the fewest-codeword stream decodes to other bytes");
    std::int32_t covered = 0;
    for (std::int32_t i = 0; i < runs.count; ++i) {
        // Runs must be non-empty and adjacent: after a run that ends at 5, the next must start at
        // 5. Empty input passes with no runs, since covered and n are both 0.
        const pcd::Segment& g = runs.items[i];
        PCD_REQUIRE((g.kind == 'T' || g.kind == 'B' || g.kind == 'N') && g.start == covered &&
                        g.end > g.start,
                    Format("run %d is %c[%d,%d) after %d bytes", i, g.kind, g.start, g.end,
                           covered));
        for (std::int32_t j = g.start; g.kind == 'N' && j < g.end; ++j)
            PCD_REQUIRE(bytes[j] >= '0' && bytes[j] <= '9', Format("numeric run %d holds %d", i,
                                                                   bytes[j]));
        covered = g.end;
    }
    PCD_REQUIRE(covered == n, Format("the runs cover %d of %d bytes", covered, n));
    pcd::FreeSegmentList(&runs);

    // Never longer than the fixed rules' stream.
    pcd_result* byRules = nullptr;
    EncodeAndCheck(&plain, true, &byRules);
    if (byRules->status == PCD_OK) {
        // data_codewords includes the length descriptor, which the stream's count does not, so one
        // is taken off before comparing.
        const int rulesData = byRules->symbols[0].data_codewords - 1;
        PCD_REQUIRE(count <= rulesData,
                    Format("%d data codewords, the rules need only %d", count, rulesData));
    }
    // And through the C interface.
    Request fewest = plain;
    fewest.options.optimal = 1;
    pcd_result* byCount = nullptr;
    EncodeAndCheck(&fewest, false, &byCount);
    // The descriptor takes one of the PCD_MAX_DATA_CODEWORDS places. A stream that fills the
    // others exactly must still encode, and one codeword more must give PCD_ERR_CAPACITY, whatever
    // shape or level was asked for.
    if (count <= PCD_MAX_DATA_CODEWORDS - 1) {
        PCD_REQUIRE(byCount->status == PCD_OK,
                    Format("status %d for a stream of %d codewords", byCount->status, count));
        PCD_REQUIRE(byCount->symbols[0].data_codewords - 1 == count,
                    Format("%d data codewords, the stream has %d",
                           byCount->symbols[0].data_codewords - 1, count));
    } else {
        PCD_REQUIRE(byCount->status == PCD_ERR_CAPACITY,
                    Format("status %d for a stream of %d codewords", byCount->status, count));
    }
    pcd_result_free(byRules);
    pcd_result_free(byCount);
}

}  // namespace pcdfuzz
