// pcd_module_size_for_dpi against the exports: for each resolution, the size
// MakePDF417Ex paints the empty input at with no calibration file (its
// bitmap divided by that symbol's modules and rows); outside 1..8999 and for
// null pointers, a refusal that writes nothing.
#include <gtest/gtest.h>

#include <climits>

#include <pellicorde/pcd.h>
#include <pellicorde/pellicorde.h>

namespace {

struct Dpi {
    int x, y;
};

// The module size of MakePDF417Ex's bitmap of the empty input at x x y dpi.
bool ExportModuleSize(Dpi dpi, int* width, int* height) {
    pcd_result* empty = pcd_encode(nullptr, 0, nullptr);
    const int columns = empty->symbols[0].module_columns, rows = empty->symbols[0].rows;
    pcd_result_free(empty);
    PcdBitmap bitmap = MakePDF417Ex("", "", 0, 0, 0, 0, 0, 0, 0, 0, dpi.x, dpi.y, 0, 0);
    PcdBitmapInfo info{};
    const bool ok = bitmap != nullptr && PcdGetBitmapInfo(bitmap, &info) == 1 &&
                    info.width % columns == 0 && info.height % rows == 0;
    if (bitmap != nullptr) PcdFreeBitmap(bitmap);
    if (!ok) return false;
    *width = info.width / columns;
    *height = info.height / rows;
    return true;
}

TEST(ModuleSizeForDpi, IsTheSizeTheExportsPaint) {
    const Dpi cases[] = {{1, 1},    {2, 7},     {72, 72},   {96, 96},     {150, 100},
                         {203, 203}, {300, 300}, {300, 600}, {600, 300},   {600, 600},
                         {1200, 1200}, {2400, 600}, {4000, 4000}, {8999, 8999}, {8999, 1}};
    for (const Dpi& dpi : cases) {
        SCOPED_TRACE(std::to_string(dpi.x) + " x " + std::to_string(dpi.y));
        int expectedWidth = 0, expectedHeight = 0;
        ASSERT_TRUE(ExportModuleSize(dpi, &expectedWidth, &expectedHeight));
        int width = -1, height = -1;
        EXPECT_EQ(pcd_module_size_for_dpi(dpi.x, dpi.y, &width, &height), PCD_OK);
        EXPECT_EQ(width, expectedWidth);
        EXPECT_EQ(height, expectedHeight);
    }
}

TEST(ModuleSizeForDpi, ResolutionsOutsideTheRangeAreRefused) {
    const Dpi cases[] = {{0, 600},  {600, 0},  {-1, 600},    {600, -300},
                         {9000, 600}, {600, 9000}, {INT_MIN, 1}, {1, INT_MAX}};
    for (const Dpi& dpi : cases) {
        SCOPED_TRACE(std::to_string(dpi.x) + " x " + std::to_string(dpi.y));
        int width = -7, height = -9;
        EXPECT_EQ(pcd_module_size_for_dpi(dpi.x, dpi.y, &width, &height), PCD_ERR_OPTION);
        EXPECT_EQ(width, -7);
        EXPECT_EQ(height, -9);
    }
}

TEST(ModuleSizeForDpi, NullPointersAreRefused) {
    int size = -5;
    EXPECT_EQ(pcd_module_size_for_dpi(600, 600, nullptr, &size), PCD_ERR_ARGUMENT);
    EXPECT_EQ(pcd_module_size_for_dpi(600, 600, &size, nullptr), PCD_ERR_ARGUMENT);
    EXPECT_EQ(pcd_module_size_for_dpi(0, 600, nullptr, nullptr), PCD_ERR_ARGUMENT);
    EXPECT_EQ(size, -5);
}

}  // namespace
