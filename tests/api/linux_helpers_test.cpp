/*
 * Calls the exported bitmap and memory DC helpers directly and pins their return values, including
 * those for null, out-of-range and unwritable arguments. The bitmaps come either from the
 * MakePDF417 exports, and then the test frees them, or from a memory DC, which keeps its own. A
 * saved file is read back as raw bytes and decoded with LE16 and LE32, so the header checks do not
 * depend on the host's byte order or struct layout.
 */
#include <gtest/gtest.h>
#include <pellicorde/pellicorde.h>

#include <cstring>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace pellicorde_test;

// Builds the value from the highest byte down, so 36 00 00 00 reads as 54. The cast to unsigned
// char keeps bytes above 0x7F from being sign-extended into the result. There is no bounds check:
// at + 3 must lie inside the string.
std::uint32_t LE32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

std::uint16_t LE16(const std::string& bytes, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(bytes[at]) |
                         (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

TEST(PcdSaveBitmap, WritesTheBitmapAsHeld) {
    // 103 modules x 3 pixels: 309 pixels, rows padded from 618 to 620 bytes.
    PcdBitmap bitmap =
        MakePDF417Ex("", "Saved as held", 0, 0, 2, 0, 0, 0, 0, 0, 300, 300, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    PcdBitmapInfo info = {};
    ASSERT_EQ(PcdGetBitmapInfo(bitmap, &info), 1);
    ASSERT_EQ(info.width, 309);
    ASSERT_EQ(info.bytesPerRow, 620);

    const fs::path path = ScratchDir() / "symbol.bmp";
    ASSERT_EQ(PcdSaveBitmap(bitmap, path.c_str()), 1);
    const auto file = ReadFile(path);
    ASSERT_TRUE(file.has_value());
    const std::size_t pixelBytes = std::size_t(info.bytesPerRow) * info.height;
    // A 14-byte file header and a 40-byte info header come before the pixels. The size must match
    // before the header fields and pixels below are read.
    ASSERT_EQ(file->size(), 54 + pixelBytes);
    EXPECT_EQ(file->substr(0, 2), "BM");
    EXPECT_EQ(LE32(*file, 2), file->size());
    EXPECT_EQ(LE32(*file, 10), 54u);
    EXPECT_EQ(LE32(*file, 14), 40u);
    EXPECT_EQ(LE32(*file, 18), std::uint32_t(info.width));
    EXPECT_EQ(LE32(*file, 22), std::uint32_t(info.height));  // positive: bottom-up
    EXPECT_EQ(LE16(*file, 26), 1);
    EXPECT_EQ(LE16(*file, 28), 16);
    EXPECT_EQ(LE32(*file, 30), 0u);  // BI_RGB
    EXPECT_EQ(LE32(*file, 34), pixelBytes);
    // The comparison covers whole rows, so the two padding bytes of each row count as well.
    EXPECT_EQ(std::memcmp(file->data() + 54, info.pixels, pixelBytes), 0);
    // The first stored row is the bottom image row.
    EXPECT_EQ(LE16(*file, 54), PcdGetPixel(bitmap, 0, info.height - 1));
    EXPECT_EQ(PcdFreeBitmap(bitmap), 1);
}

TEST(PcdSaveBitmap, FailureLeavesNoFile) {
    PcdBitmap bitmap = MakePDF417("PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    // Taken once and kept, since each call of ScratchDir removes the directory and makes it anew.
    const fs::path dir = ScratchDir();
    const fs::path missingDir = dir / "missing" / "symbol.bmp";
    EXPECT_EQ(PcdSaveBitmap(bitmap, missingDir.c_str()), 0);
    EXPECT_EQ(PcdSaveBitmap(bitmap, dir.c_str()), 0) << "a directory is no file";
    EXPECT_EQ(PcdSaveBitmap(bitmap, nullptr), 0);
    EXPECT_EQ(PcdSaveBitmap(nullptr, (dir / "none.bmp").c_str()), 0);
    // Listing is recursive, so a "missing" directory created on the way would show up here too.
    EXPECT_TRUE(Listing(dir).empty());
    PcdFreeBitmap(bitmap);
}

TEST(PcdMemoryDC, WhiteSixteenBitCopyPen) {
    PcdDC dc = PcdCreateMemoryDC(3, 2);
    ASSERT_NE(dc, nullptr);
    PcdBitmap bitmap = PcdGetDCBitmap(dc);
    PcdBitmapInfo info = {};
    ASSERT_EQ(PcdGetBitmapInfo(bitmap, &info), 1);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.bitsPerPixel, 16);
    // 3 pixels of 2 bytes are 6 bytes, padded to the next multiple of 4.
    EXPECT_EQ(info.bytesPerRow, 8);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PcdGetPixel(bitmap, x, y), PCD_PIXEL_WHITE);
    }
    EXPECT_EQ(PcdGetMixMode(dc), PCD_R2_COPYPEN);
    EXPECT_EQ(PcdFreeBitmap(bitmap), 0) << "the bitmap of a DC stays with it";
    EXPECT_EQ(PcdGetDCBitmap(dc), bitmap);
    EXPECT_EQ(PcdDeleteMemoryDC(dc), 1);
}

TEST(PcdMemoryDC, SizesOutsideRangeGiveNull) {
    // Each pair has one bad side and one good one, so that every limit is tested alone.
    const int sizes[][2] = {{0, 5}, {5, 0}, {-1, 5}, {5, -1}, {65536, 1}, {1, 65536}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s[0]) + " x " + std::to_string(s[1]));
        PcdDC dc = PcdCreateMemoryDC(s[0], s[1]);
        EXPECT_EQ(dc, nullptr);
        if (dc != nullptr) PcdDeleteMemoryDC(dc);
    }
}

TEST(PcdMemoryDC, MixModeRange) {
    PcdDC dc = PcdCreateMemoryDC(1, 1);
    ASSERT_NE(dc, nullptr);
    // The mix modes run from 1 to 16, so 0 and 17 are the nearest values outside. As 0 is no mode,
    // it can also stand for failure.
    EXPECT_EQ(PcdSetMixMode(dc, 0), 0);
    EXPECT_EQ(PcdSetMixMode(dc, 17), 0);
    EXPECT_EQ(PcdGetMixMode(dc), PCD_R2_COPYPEN);
    // A successful set returns the mode it replaces, so each call here also confirms the one
    // before.
    EXPECT_EQ(PcdSetMixMode(dc, PCD_R2_BLACK), PCD_R2_COPYPEN);
    EXPECT_EQ(PcdSetMixMode(dc, PCD_R2_WHITE), PCD_R2_BLACK);
    EXPECT_EQ(PcdGetMixMode(dc), PCD_R2_WHITE);
    PcdDeleteMemoryDC(dc);
}

TEST(PcdHelpers, NullArguments) {
    PcdBitmapInfo info = {};
    // A marker value that shows the failed call leaves the record as it was.
    info.width = 77;
    EXPECT_EQ(PcdGetBitmapInfo(nullptr, &info), 0);
    EXPECT_EQ(info.width, 77);
    EXPECT_EQ(PcdGetPixel(nullptr, 0, 0), -1);
    EXPECT_EQ(PcdFreeBitmap(nullptr), 0);
    EXPECT_EQ(PcdGetDCBitmap(nullptr), nullptr);
    EXPECT_EQ(PcdDeleteMemoryDC(nullptr), 0);
    EXPECT_EQ(PcdGetMixMode(nullptr), 0);
    EXPECT_EQ(PcdSetMixMode(nullptr, PCD_R2_XORPEN), 0);
    EXPECT_EQ(PcdCreateCDC(nullptr), nullptr);
    PcdFreeCDC(nullptr);
}

TEST(PcdGetPixel, OutsideTheBitmap) {
    PcdBitmap bitmap = MakePDF417("PDF417", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    // The symbol is 172 x 78 pixels: 86 modules of 2 pixels by 13 rows of 6. The last two
    // positions are therefore one step past the right and bottom edges.
    const int positions[][2] = {{-1, 0}, {0, -1}, {172, 0}, {0, 78}};
    for (const auto& p : positions) {
        EXPECT_EQ(PcdGetPixel(bitmap, p[0], p[1]), -1) << p[0] << ", " << p[1];
    }
    EXPECT_EQ(PcdGetPixel(bitmap, 0, 0), PCD_PIXEL_BLACK) << "start pattern begins with a bar";
    EXPECT_EQ(PcdGetPixel(bitmap, 171, 77), PCD_PIXEL_BLACK) << "stop pattern ends with a bar";
    PcdFreeBitmap(bitmap);
}

}  // namespace
