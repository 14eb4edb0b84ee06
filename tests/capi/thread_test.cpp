// pcd_encode and the renderers on many threads at once give what they give
// one after another, the trace callbacks included (each on its own thread).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "capi_support.h"

namespace {

// Encodes and draws a set of inputs on one thread, then has eight threads do the same work at once
// and compares their results with the first pass, field by field. Inputs makes the strings, and
// EncodeAndDraw turns one string and its index into an Outcome. The Outcome holds copies, so the
// library's raster and svg can be freed before anything is compared. Options follow from the index
// alone, so both passes must pair an input with the same index.
struct Outcome {
    std::string codewords;
    std::string matrix;
    std::string pixels;
    std::string svg;
    std::string trace;
};

std::vector<std::string> Inputs() {
    std::vector<std::string> inputs;
    for (int i = 0; i < 24; ++i)
        inputs.push_back("input " + std::to_string(i) + " " + capi_test::Repeat("0123456789", i) +
                         std::string(static_cast<std::size_t>(i % 7), '\xA7'));
    return inputs;
}

Outcome EncodeAndDraw(const std::string& input, int index) {
    Outcome outcome;
    pcd_options options;
    pcd_options_init(&options);
    // Columns repeat after 5 indexes and rotations after 4, so the 24 inputs cover all 20 pairs of
    // the two.
    options.columns = index % 5;
    capi_test::Result result = capi_test::Encode(input, options, &outcome.trace);
    // A failed encoding returns with just its trace; the empty codewords then stop the test at its
    // ASSERT_FALSE.
    if (result->status != PCD_OK) return outcome;
    const pcd_symbol& s = result->symbols[0];
    for (int i = 0; i < s.codeword_count; ++i) outcome.codewords += std::to_string(s.codewords[i]) + " ";
    outcome.matrix.assign(reinterpret_cast<const char*>(s.matrix), s.matrix_bytes);
    pcd_raster_options rasterOptions;
    pcd_raster_options_init(&rasterOptions);
    rasterOptions.rotation = 90 * (index % 4);
    pcd_raster* raster = pcd_render_raster(&s, &rasterOptions);
    outcome.pixels.assign(reinterpret_cast<const char*>(raster->pixels), raster->stride * raster->height);
    pcd_raster_free(raster);
    pcd_svg* svg = pcd_render_svg(&s, nullptr);
    outcome.svg.assign(svg->text, svg->length);
    pcd_svg_free(svg);
    return outcome;
}

TEST(CapiThreads, EncodingsAtOnceEqualEncodingsOneAfterAnother) {
    const std::vector<std::string> inputs = Inputs();
    std::vector<Outcome> serial;
    for (std::size_t i = 0; i < inputs.size(); ++i) serial.push_back(EncodeAndDraw(inputs[i], static_cast<int>(i)));

    constexpr int kThreads = 8;
    // Sized before the threads start: each thread appends to its own element, so no lock is needed
    // as long as the outer vector does not grow.
    std::vector<std::vector<Outcome>> parallel(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round)
                for (std::size_t i = 0; i < inputs.size(); ++i)
                    parallel[t].push_back(EncodeAndDraw(inputs[i], static_cast<int>(i)));
        });
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t)
        for (std::size_t k = 0; k < parallel[t].size(); ++k) {
            // A thread appends four rounds of 24 outcomes in input order, so run 50 belongs to
            // input 2.
            const Outcome& expected = serial[k % inputs.size()];
            const Outcome& got = parallel[t][k];
            // Without this, two encodings that failed alike would compare as equal.
            ASSERT_FALSE(expected.codewords.empty());
            EXPECT_EQ(got.codewords, expected.codewords) << "thread " << t << ", run " << k;
            EXPECT_EQ(got.matrix, expected.matrix) << "thread " << t << ", run " << k;
            EXPECT_EQ(got.pixels, expected.pixels) << "thread " << t << ", run " << k;
            EXPECT_EQ(got.svg, expected.svg) << "thread " << t << ", run " << k;
            EXPECT_EQ(got.trace, expected.trace) << "thread " << t << ", run " << k;
        }
}

}  // namespace
