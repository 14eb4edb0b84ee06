// pcd_decode_matrix's own contract: argument checks, unreadable matrices,
// the status names, and the fields of a failure.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <string>
#include <vector>

namespace {

// Each refusal still returns an object whose fields can be read and which must be freed. No call
// may return null, since the checks dereference d straight away.
TEST(DecodeMatrix, RefusesBadArguments) {
    const unsigned char row[2] = {0xFF, 0x54};
    struct Bad {
        const unsigned char* matrix;
        int rows, modules;
        size_t rowBytes;
    };
    // Each case breaks one argument and keeps the others plausible. 86 modules need (86 + 7) / 8 =
    // 11 bytes a row, so a stride of 10 is one byte short. The array behind row holds only 2
    // bytes, so a refusal has to come before any matrix byte is read.
    const Bad cases[] = {{nullptr, 3, 86, 11}, {row, 0, 86, 11}, {row, 3, 0, 11}, {row, 3, 86, 10},
                         {row, -1, 86, 11}};
    for (const Bad& b : cases) {
        pcd_decoded* d = pcd_decode_matrix(b.matrix, b.rows, b.modules, b.rowBytes);
        EXPECT_EQ(d->status, PCD_ERR_ARGUMENT) << b.rows << " " << b.modules << " " << b.rowBytes;
        EXPECT_NE(std::string(d->message), "");
        EXPECT_EQ(d->length, 0u);
        EXPECT_EQ(d->codewords, nullptr);
        pcd_decoded_free(d);
    }
}

TEST(DecodeMatrix, UnreadableMatricesSayWhy) {
    pcd_result* r = pcd_encode("PDF417", 6, nullptr);
    ASSERT_EQ(r->status, PCD_OK);
    // s and its matrix pointer belong to r, so r is freed only after the last case has been
    // decoded.
    const pcd_symbol& s = r->symbols[0];
    std::vector<unsigned char> blank(s.matrix_bytes, 0);
    std::vector<unsigned char> twoRows(s.matrix, s.matrix + 2 * s.row_bytes);
    std::vector<unsigned char> shifted(s.matrix, s.matrix + s.matrix_bytes);
    struct Unreadable {
        const char* what;
        const unsigned char* matrix;
        int rows, modules;
        const char* says;
    };
    // The text expecting 13 rows depends on the shape the encoder picks for this input with null
    // options, and changes if that choice does. The narrower case keeps the stride and lowers only
    // the module count, which hides the last column of every row.
    const Unreadable cases[] = {
        {"all light", blank.data(), s.rows, s.module_columns, "start pattern"},
        {"two rows", twoRows.data(), 2, s.module_columns, "2 rows"},
        {"rows cut", s.matrix, s.rows - 3, s.module_columns, "row indicators say 13 rows"},
        {"narrower", s.matrix, s.rows, s.module_columns - 1, "end neither"},
    };
    for (const Unreadable& u : cases) {
        pcd_decoded* d = pcd_decode_matrix(u.matrix, u.rows, u.modules, s.row_bytes);
        EXPECT_EQ(d->status, PCD_ERR_DECODE) << u.what;
        EXPECT_NE(std::string(d->message).find(u.says), std::string::npos) << u.what << ": " << d->message;
        EXPECT_EQ(d->macro_index, -1);
        pcd_decoded_free(d);
    }
    pcd_result_free(r);
}

TEST(DecodeMatrix, StatusNames) {
    EXPECT_STREQ(pcd_status_name(PCD_ERR_VERIFY), "verify");
    EXPECT_STREQ(pcd_status_name(PCD_ERR_DECODE), "decode");
    EXPECT_EQ(static_cast<int>(PCD_ERR_VERIFY), 10);
    EXPECT_EQ(static_cast<int>(PCD_ERR_DECODE), 11);
    // Freeing null must do nothing; the test passes simply by getting past this call.
    pcd_decoded_free(nullptr);
}

}  // namespace
