/*
 * Calls MakePDF417Ex and PrtPDF417 on fuzz input and compares the bitmap, the canvas and the
 * calibration file with a prediction. The input supplies the file's contents, the resolution, the
 * shape, the text and the drawing position. The check first works out the module size and encodes
 * the text itself, then makes the bitmap, compares its pixels, compares the file with a model
 * copy, and draws last. That order matters: the first library call may write the section that the
 * later calls read.
 */
#include "check_support.h"
#include "gdi.h"
#include "profile_checks.h"
#include "reference.h"

#include <pellicorde/pellicorde.h>
#include "symbol.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pcdfuzz {

namespace {

// Bitmaps above this many pixel bytes are not made: the check would spend
// its time allocating and painting. Sizes beyond 32 bits are still tried,
// since they must be refused before anything is allocated.
constexpr std::int64_t kLargestPainted = 2 << 20;
// From 4294967296 bytes up the size no longer fits 32 bits and the library must return null. Sizes
// between the two limits are skipped.
constexpr std::int64_t kSurelyRefused = std::int64_t(1) << 32;

std::int64_t DibBytes(std::int64_t width, std::int64_t height) {
    // Two bytes a pixel, each row rounded up to four bytes: width 3 gives (48 + 31) / 32 = 2
    // units, so 8 bytes a row rather than 6.
    return (width * 16 + 31) / 32 * 4 * height;
}

// Finds the resolution pair of the n-th section called dpiX_Y in the file.
bool SectionPair(const std::string& contents, unsigned index, int* x, int* y) {
    std::vector<std::pair<int, int>> pairs;
    std::size_t pos = 0;
    // The last line may lack its newline: end then becomes the size and pos moves past it, which
    // ends the loop.
    while (pos < contents.size()) {
        std::size_t end = contents.find('\n', pos);
        if (end == std::string::npos) end = contents.size();
        const std::string line = contents.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t open = line.find('[');
        if (open == std::string::npos) continue;
        const char* p = line.c_str() + open + 1;
        while (*p == ' ' || *p == '\t') ++p;
        // Setting bit 0x20 folds upper case to lower, so DPI matches as well. On a short line the
        // terminating zero fails a comparison, and the later characters are not read.
        if ((p[0] | 0x20) != 'd' || (p[1] | 0x20) != 'p' || (p[2] | 0x20) != 'i') continue;
        char* afterX = nullptr;
        const long px = std::strtol(p + 3, &afterX, 10);
        // strtol leaves the end pointer at the start when it finds no digits, so "dpi_96" is
        // passed over. A sign is accepted: "dpi-5_3" yields the pair -5 and 3.
        if (afterX == p + 3 || *afterX != '_') continue;
        char* afterY = nullptr;
        const long py = std::strtol(afterX + 1, &afterY, 10);
        if (afterY == afterX + 1 || px < INT_MIN || px > INT_MAX || py < INT_MIN || py > INT_MAX)
            continue;
        pairs.emplace_back(static_cast<int>(px), static_cast<int>(py));
    }
    // Without a pair, x and y keep the caller's values. Otherwise the index wraps: 7 with three
    // pairs picks the second one.
    if (pairs.empty()) return false;
    *x = pairs[index % pairs.size()].first;
    *y = pairs[index % pairs.size()].second;
    return true;
}

// Every pixel of the bitmap is its module's colour: black for a bar.
void RequirePixels(PcdBitmap bitmap, const Pdf417Symbol& s, int w, int h) {
    PcdBitmapInfo info;
    PCD_REQUIRE(PcdGetBitmapInfo(bitmap, &info) == 1, "no bitmap info");
    PCD_REQUIRE(info.width == w * s.moduleColumns && info.height == h * s.rowCount,
                Format("bitmap %d x %d, expected %d x %d", info.width, info.height,
                       w * s.moduleColumns, h * s.rowCount));
    PCD_REQUIRE(info.bitsPerPixel == 16 && info.bottomUp == 1 && info.bytesPerRow % 4 == 0 &&
                    info.bytesPerRow >= 2 * info.width,
                "bitmap format");
    // Matrix bytes per row, rounded up: 69 modules give 68 / 8 + 1 = 9.
    const int rowBytes = (s.moduleColumns - 1) / 8 + 1;
    const auto* pixels = static_cast<const unsigned char*>(info.pixels);
    // py counts from the top of the picture while the rows are stored bottom-up, so in a bitmap 12
    // pixels high, row 0 is the twelfth in memory.
    for (int py = 0; py < info.height; ++py) {
        const unsigned char* row =
            pixels + static_cast<std::size_t>(info.height - 1 - py) * info.bytesPerRow;
        const int r = py / h;
        for (int px = 0; px < info.width; ++px) {
            const int m = px / w;
            // The leftmost module sits in the highest bit: module 10 is in byte 1 under mask 0x20.
            const bool bar = (s.matrix[r * rowBytes + m / 8] & (0x80 >> (m % 8))) != 0;
            // The 16-bit pixel is stored low byte first.
            const int pixel = row[2 * px] | (row[2 * px + 1] << 8);
            PCD_REQUIRE(pixel == (bar ? PCD_PIXEL_BLACK : PCD_PIXEL_WHITE),
                        Format("pixel (%d, %d) of module (%d, %d) is %04X", px, py, m, r, pixel));
        }
    }
}

// PrtPDF417 at (x, y) on a small white canvas: each canvas pixel inside the
// symbol's extent has its module's colour, every other pixel stays white;
// nothing at all is drawn when the size is unusable or the far edge leaves
// the int range.
void RequirePrinted(const std::string& path, const std::string& text, int textLength, int rows,
                    int columns, int level, int xDpi, int yDpi, int x, int y, const Pdf417Symbol& s,
                    int w, int h) {
    constexpr int kSide = 192;
    PcdDC dc = PcdCreateMemoryDC(kSide, kSide);
    PCD_REQUIRE(dc != nullptr, "no canvas");
    // The return value must be 0 even when nothing is drawn, so the canvas is what tells the two
    // cases apart.
    PCD_REQUIRE(PrtPDF417(dc, x, y, path.c_str(), text.c_str(), textLength, rows, columns, level, 0,
                          0, 0, 0, xDpi, yDpi, 0, 0) == 0,
                "PrtPDF417 returned other than 0");
    // 64-bit sums let the far edge pass INT_MAX without wrapping, so the test below can see it.
    const std::int64_t right = std::int64_t(x) + std::int64_t(w) * s.moduleColumns;
    const std::int64_t bottom = std::int64_t(y) + std::int64_t(h) * s.rowCount;
    const bool drawn =
        s.status == SYM_OK && w > 0 && h > 0 && right <= INT_MAX && bottom <= INT_MAX;
    const int rowBytes = (s.moduleColumns - 1) / 8 + 1;
    PcdBitmapInfo info;
    PCD_REQUIRE(PcdGetBitmapInfo(PcdGetDCBitmap(dc), &info) == 1, "no canvas bitmap");
    const auto* pixels = static_cast<const unsigned char*>(info.pixels);
    for (int py = 0; py < kSide; ++py) {
        const unsigned char* row =
            pixels +
            static_cast<std::size_t>(info.bottomUp ? kSide - 1 - py : py) * info.bytesPerRow;
        for (int px = 0; px < kSide; ++px) {
            int expected = PCD_PIXEL_WHITE;
            // Position inside the symbol. With x = -10 and w = 2, canvas column 0 gives sx = 10
            // and module 5, so a symbol that starts off the canvas is checked where it shows.
            const std::int64_t sx = std::int64_t(px) - x, sy = std::int64_t(py) - y;
            // drawn must come first: it guarantees that w and h are above zero before the
            // divisions.
            if (drawn && sx >= 0 && sy >= 0 && sx < right - x && sy < bottom - y) {
                const std::int64_t m = sx / w, r = sy / h;
                const bool bar = (s.matrix[r * rowBytes + m / 8] & (0x80 >> (m % 8))) != 0;
                expected = bar ? PCD_PIXEL_BLACK : PCD_PIXEL_WHITE;
            }
            const int pixel = row[2 * px] | (row[2 * px + 1] << 8);
            PCD_REQUIRE(
                pixel == expected,
                Format("PrtPDF417 at (%d, %d) with modules of %d x %d: canvas pixel (%d, %d) "
                       "is %04X, not %04X",
                       x, y, w, h, px, py, pixel, expected));
        }
    }
    PcdDeleteMemoryDC(dc);
}

}  // namespace

// Flag bits 0 and 1 choose the path mode, bit 2 takes the resolution from a section of the file,
// bit 3 passes a text length of 0, and bit 4 widens the length field. Whatever follows the text
// becomes the calibration file.
void CheckMakePDF417Ex(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t flags = in.Byte();
    const std::uint8_t sectionIndex = in.Byte();
    int x = in.Int16();
    int y = in.Int16();
    const int rows = in.Int8();
    const int columns = in.Int8();
    const int level = in.Int8();
    const int drawX = in.Int16();
    const int drawY = in.Int16();
    // Flag 0x10: a 16-bit text length, for inputs at and past the capacity.
    const std::size_t textSize = (flags & 0x10) != 0
                                     ? static_cast<std::uint16_t>(in.Int16()) % 8192u
                                     : std::size_t{in.Byte()};
    std::string text;
    for (std::size_t i = 0; i < textSize; ++i) text.push_back(static_cast<char>(in.Byte()));
    const std::string contents(reinterpret_cast<const char*>(in.rest()), in.restSize());
    const int pathMode = flags & 3;  // 0: a file; 1: no file; 2: empty path; 3: a directory
    // The result can be ignored: when the contents name no pair, the two numbers read from the
    // input stand.
    if ((flags & 4) != 0) SectionPair(contents, sectionIndex, &x, &y);
    const int textLength = (flags & 8) != 0 ? 0 : static_cast<int>(text.size());

    const std::string dir = PrivateDirectory() + "/ex";
    const std::string model = PrivateDirectory() + "/ex-model";
    // Leftovers of an earlier input would spoil the directory listings and the missing-file case,
    // so both trees start empty. The library works in one, the model copy is in the other.
    RemoveTree(dir);
    RemoveTree(model);
    PCD_REQUIRE(mkdir(dir.c_str(), 0700) == 0 && mkdir(model.c_str(), 0700) == 0,
                "cannot create the directories");
    const std::string path = pathMode == 2 ? std::string() : dir + "/cal.ini";
    const std::string modelPath = model + "/cal.ini";
    if (pathMode == 0) {
        WriteFileBytes(path, contents);
        WriteFileBytes(modelPath, contents);
    }
    if (pathMode == 3) PCD_REQUIRE(mkdir(path.c_str(), 0700) == 0, "cannot create " + path);

    // The module size the file or the derivation gives, read through the
    // same profile function the library uses.
    const std::string section = Format("dpi%d_%d", x, y);
    const int xPixel = static_cast<int>(
        pcdgdi::GetPrivateProfileIntA(section.c_str(), "xpixel", -1, path.c_str()));
    const int yPixel = static_cast<int>(
        pcdgdi::GetPrivateProfileIntA(section.c_str(), "ypixel", -1, path.c_str()));
    int w = 2, h = 6;
    bool derived = false;
    // -1 stands for a missing key, and one missing key is enough to derive both values. A stored 0
    // is kept as it is and leads to no bitmap.
    if (xPixel != -1 && yPixel != -1) {
        w = xPixel;
        h = yPixel;
    } else {
        derived = ReferenceModuleSize(x, y, &w, &h);
        // A failed derivation means modules of 2 x 6 and no write to the file. The pair is set
        // again so that nothing from the failed call remains in it.
        if (!derived) {
            w = 2;
            h = 6;
        }
    }
    // The writes the library must make, made on a copy.
    if (derived && (pathMode == 0 || pathMode == 1)) {
        // The files are compared byte for byte later, so the model gets xpixel first and ypixel
        // second.
        pcdgdi::WritePrivateProfileStringA(section.c_str(), "xpixel", Format("%d", w).c_str(),
                                           modelPath.c_str());
        pcdgdi::WritePrivateProfileStringA(section.c_str(), "ypixel", Format("%d", h).c_str(),
                                           modelPath.c_str());
    }

    Pdf417Symbol s;
    InitSymbol(&s);
    s.text = text.c_str();
    s.textLength = textLength;
    // Columns win over rows: with columns 5 and rows 10, the rows are not passed on. Zero means
    // that nothing was asked for, for the level too.
    if (columns != 0) {
        s.columnCount = columns;
        s.options |= SYM_COLUMNS_SET;
    } else if (rows != 0) {
        s.rowCount = rows;
        s.options |= SYM_ROWS_SET;
    }
    if (level != 0) {
        s.eccLevel = level;
        s.options |= SYM_LEVEL_SET;
    }
    EncodeSymbol(&s);

    const std::int64_t width = std::int64_t(w) * s.moduleColumns;
    const std::int64_t height = std::int64_t(h) * s.rowCount;
    const bool encoded = s.status == SYM_OK;
    const bool drawable = encoded && w > 0 && h > 0;
    const std::int64_t bytes = drawable ? DibBytes(width, height) : 0;
    // Leaves before the library is called, so the file and canvas checks are skipped as well.
    if (drawable && bytes > kLargestPainted && bytes < kSurelyRefused) {
        FreeSymbolMatrix(&s);
        return;
    }

    PcdBitmap bitmap = MakePDF417Ex(path.c_str(), text.c_str(), textLength, rows, columns, level, 7,
                                    8, 9, 10, x, y, 13, 14);
    if (!drawable || bytes >= kSurelyRefused) {
        PCD_REQUIRE(bitmap == nullptr,
                    Format("a bitmap for status %d and modules of %d x %d", s.status, w, h));
    } else {
        PCD_REQUIRE(bitmap != nullptr, Format("no bitmap for modules of %d x %d", w, h));
        RequirePixels(bitmap, s, w, h);
        PCD_REQUIRE(PcdFreeBitmap(bitmap) == 1, "the bitmap cannot be freed");
    }
    // Once written, the pair is read back: the same size, the file as it is.
    const bool wroteFile = encoded && derived && (pathMode == 0 || pathMode == 1);
    std::string first;
    if (wroteFile && drawable && bytes <= (1 << 20) && ReadFileBytes(dir + "/cal.ini", &first)) {
        // The section now exists, so the size comes from the file. The arguments that were 7 to
        // 10, 13 and 14 are 0 here and must make no difference.
        PcdBitmap again = MakePDF417Ex(path.c_str(), text.c_str(), textLength, rows, columns, level,
                                       0, 0, 0, 0, x, y, 0, 0);
        PcdBitmapInfo info;
        PCD_REQUIRE(again != nullptr && PcdGetBitmapInfo(again, &info) == 1 &&
                        info.width == width && info.height == height,
                    "the second call with the written section gives another bitmap");
        PcdFreeBitmap(again);
        std::string second;
        PCD_REQUIRE(ReadFileBytes(dir + "/cal.ini", &second) && second == first,
                    "the second call changed the calibration file");
    }

    std::string after, expected;
    const bool exists = ReadFileBytes(dir + "/cal.ini", &after);
    const bool wrote = encoded && derived && (pathMode == 0 || pathMode == 1);
    switch (pathMode) {
        case 0:
        case 1: {
            const bool expectedExists = ReadFileBytes(modelPath, &expected);
            // Without a write, mode 0 must still have its original contents and mode 1 must still
            // have no file.
            if (!wrote) {
                PCD_REQUIRE(exists == (pathMode == 0) &&
                                after == (pathMode == 0 ? contents : std::string()),
                            "the calibration file changed");
            } else {
                PCD_REQUIRE(exists == expectedExists && after == expected,
                            "the calibration file differs from the two writes of the derived size");
            }
            PCD_REQUIRE(DirectoryListing(dir) == (exists ? "cal.ini\n" : ""),
                        "stray files: " + DirectoryListing(dir));
            break;
        }
        case 2:
            PCD_REQUIRE(DirectoryListing(dir).empty(),
                        "an empty path wrote " + DirectoryListing(dir));
            break;
        default:
            // The path is itself a directory here: it must stay empty and be the one entry in its
            // parent.
            PCD_REQUIRE(DirectoryListing(path).empty() && DirectoryListing(dir) == "cal.ini\n",
                        "a directory as calibration file was written into");
            break;
    }

    // The section is in place now (or cannot be), so PrtPDF417 draws with the
    // same module size and leaves the file as it is.
    std::string beforePrint;
    const bool hadFile = ReadFileBytes(dir + "/cal.ini", &beforePrint);
    // A symbol refused as a bitmap for its size also gets here. On the canvas just the far edge
    // counts against it, so the part that falls inside must still be drawn.
    RequirePrinted(path, text, textLength, rows, columns, level, x, y, drawX, drawY, s, w, h);
    std::string afterPrint;
    PCD_REQUIRE(
        ReadFileBytes(dir + "/cal.ini", &afterPrint) == hadFile && afterPrint == beforePrint,
        "PrtPDF417 changed the calibration file");
    FreeSymbolMatrix(&s);
}

}  // namespace pcdfuzz
