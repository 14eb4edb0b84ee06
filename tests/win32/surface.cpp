/*
 * Supplies both sides of the bitmap tests' comparisons. One side encodes a request with the
 * statically linked encoder and keeps a copy of its module matrix; the other turns a GDI bitmap or
 * the test's own canvas into a view over raw 16-bit pixels, which the compare functions walk and
 * report on as text, empty meaning equal. The rest handles scratch files and captured standard
 * output. The capture has state shared by its three functions: it must be started before a take
 * returns anything, and ended before the scratch directory can be removed.
 */
#include "surface.h"

#include "check.h"

#include "symbol.h"

#include <cstdio>
#include <cstring>

namespace wintest {

// Rows start on a byte boundary: 86 modules take 11 bytes, so column 85 is byte 10, shifted right
// by 2, and the last two bits are padding. Indices are not checked; callers stay within rows and
// columns.
bool ModuleMatrix::Dark(int row, int column) const {
    const int rowBytes = (columns + 7) / 8;
    return (bits[std::size_t(row) * rowBytes + column / 8] >> (7 - column % 8)) & 1;
}

ModuleMatrix EncodeLikeExports(const char* text, int textLength, int rows, int columns,
                               int eccLevel, bool levelGiven) {
    // Being static, the symbol keeps the last request's fields, so InitSymbol has to run before
    // anything is filled in.
    static Pdf417Symbol symbol;  // large; one test thread
    InitSymbol(&symbol);
    symbol.text = text;
    symbol.textLength = textLength;
    if (columns != 0) {
        symbol.columnCount = columns;
        symbol.options |= SYM_COLUMNS_SET;
    } else if (rows != 0) {
        symbol.rowCount = rows;
        symbol.options |= SYM_ROWS_SET;
    }
    if (eccLevel != 0 || levelGiven) {
        symbol.eccLevel = eccLevel;
        symbol.options |= SYM_LEVEL_SET;
    }
    EncodeSymbol(&symbol);
    ModuleMatrix m;
    m.status = symbol.status;
    // On rejection the sizes stay 0 and bits stays empty, so callers must look at ok before
    // calling Dark.
    m.ok = symbol.status == SYM_OK && symbol.matrix != nullptr;
    if (m.ok) {
        m.columns = symbol.moduleColumns;
        m.rows = symbol.rowCount;
        // Copied, because the matrix is released with the symbol's storage just below.
        m.bits.assign(symbol.matrix, symbol.matrix + symbol.matrixBytes);
    }
    FreeSymbolMatrix(&symbol);
    return m;
}

WORD PixelView::At(int x, int y) const {
    // In a bottom-up section the first stored row is the lowest image row: with height 78, y = 0
    // reads stored row 77.
    const int storedRow = bottomUp ? height - 1 - y : y;
    WORD value;
    std::memcpy(&value, bits + std::size_t(storedRow) * stride + 2 * std::size_t(x), 2);
    return value;
}

std::string DescribeDib(HBITMAP bitmap, int width, int height, PixelView* view) {
    if (bitmap == nullptr) return "null bitmap";
    // GDI may batch drawing calls; flushing makes sure the pixels are in memory before they are
    // read directly.
    GdiFlush();
    DIBSECTION ds;
    std::memset(&ds, 0, sizeof ds);
    // GetObject fills a whole DIBSECTION for section bitmaps alone; a device-dependent bitmap
    // yields just the smaller BITMAP, which the size test catches.
    const int got = GetObjectA(bitmap, sizeof ds, &ds);
    if (got != int(sizeof ds)) return Format("GetObject gave %d bytes, not a DIB section", got);
    const BITMAPINFOHEADER& h = ds.dsBmih;
    // Collects all differences instead of stopping at the first. Each entry starts with a space,
    // and the final substr(1) drops the leading one. While there is a problem the view is left
    // untouched, so callers can test view.bits.
    std::string problems;
    if (ds.dsBm.bmWidth != width || ds.dsBm.bmHeight != height)
        problems += Format(" size %ldx%ld, expected %dx%d", ds.dsBm.bmWidth, ds.dsBm.bmHeight,
                           width, height);
    if (ds.dsBm.bmBitsPixel != 16 || h.biBitCount != 16)
        problems += Format(" %d bits per pixel", ds.dsBm.bmBitsPixel);
    if (h.biSize != 40) problems += Format(" header size %lu", h.biSize);
    if (h.biHeight != height) problems += Format(" biHeight %ld (bottom-up wants +%d)", h.biHeight, height);
    if (h.biPlanes != 1) problems += Format(" %d planes", h.biPlanes);
    // GDI reports a 16-bit BI_RGB section as BI_BITFIELDS with the 5-5-5 masks.
    const bool rgb555 = h.biCompression == BI_RGB ||
                        (h.biCompression == BI_BITFIELDS && ds.dsBitfields[0] == 0x7C00 &&
                         ds.dsBitfields[1] == 0x03E0 && ds.dsBitfields[2] == 0x001F);
    if (!rgb555)
        problems += Format(" compression %lu, masks %lX %lX %lX", h.biCompression,
                           ds.dsBitfields[0], ds.dsBitfields[1], ds.dsBitfields[2]);
    if (h.biClrUsed != 0 || h.biClrImportant != 0) problems += " colour counts set";
    if (ds.dsBm.bmBits == nullptr) problems += " no pixels";
    // DIB rows are padded to 4 bytes: 103 pixels need 206 bytes and take 208.
    if (ds.dsBm.bmWidthBytes != (width * 2 + 3) / 4 * 4)
        problems += Format(" stride %ld", ds.dsBm.bmWidthBytes);
    if (!problems.empty()) return problems.substr(1);
    view->bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
    view->width = width;
    view->height = height;
    view->stride = ds.dsBm.bmWidthBytes;
    view->bottomUp = true;
    return std::string();
}

std::string CompareSymbol(const PixelView& view, const ModuleMatrix& m, int left, int top,
                          int moduleWidth, int moduleHeight, WORD bar, WORD space, WORD mask) {
    if (!m.ok) return "the encoder rejected the request";
    // Checked before any pixel is read, since At does no bounds checking of its own.
    if (left + m.columns * moduleWidth > view.width || top + m.rows * moduleHeight > view.height)
        return Format("symbol of %dx%d modules does not fit the %dx%d surface", m.columns, m.rows,
                      view.width, view.height);
    for (int r = 0; r < m.rows; ++r) {
        for (int c = 0; c < m.columns; ++c) {
            const WORD want = m.Dark(r, c) ? bar : space;
            for (int dy = 0; dy < moduleHeight; ++dy) {
                for (int dx = 0; dx < moduleWidth; ++dx) {
                    // With 2 x 6 modules at (7, 3), module row 1, column 2 covers x 11 to 12 and y
                    // 9 to 14.
                    const int x = left + c * moduleWidth + dx, y = top + r * moduleHeight + dy;
                    const WORD got = view.At(x, y);
                    if ((got & mask) != (want & mask))
                        return Format("module (row %d, column %d) pixel (%d, %d) is 0x%04X, "
                                      "expected 0x%04X",
                                      r, c, x, y, got, want);
                }
            }
        }
    }
    return std::string();
}

std::string ComparePixels(const PixelView& a, const PixelView& b) {
    // Two views of size 0 x 0 count as equal, so a caller comparing bitmaps has to check
    // separately that they exist.
    if (a.width != b.width || a.height != b.height)
        return Format("%dx%d against %dx%d", a.width, a.height, b.width, b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return Format("pixel (%d, %d): 0x%04X against 0x%04X", x, y, a.At(x, y), b.At(x, y));
    return std::string();
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height makes the section bottom-up, which View relies on when it sets bottomUp.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // The bitmap the new context came with is kept, to be selected back before destruction.
    kept_ = SelectObject(dc_, bitmap_);
    Fill(kBackground);
}

Canvas::~Canvas() {
    // The order matters: GDI does not delete a bitmap that is still selected into a device
    // context.
    SelectObject(dc_, kept_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

PixelView Canvas::View() const {
    GdiFlush();
    PixelView v;
    v.bits = static_cast<const BYTE*>(bits_);
    v.width = width_;
    v.height = height_;
    v.stride = (width_ * 2 + 3) / 4 * 4;
    v.bottomUp = true;
    return v;
}

void Canvas::Fill(WORD value) {
    // Drawing still queued in GDI would otherwise land on top of the values written here.
    GdiFlush();
    BYTE* row = static_cast<BYTE*>(bits_);
    const int stride = (width_ * 2 + 3) / 4 * 4;
    // Goes through rows in storage order; as all pixels get the same value, the orientation makes
    // no difference.
    for (int y = 0; y < height_; ++y, row += stride)
        for (int x = 0; x < width_; ++x) std::memcpy(row + 2 * x, &value, 2);
}

std::string Canvas::OnlyChangedWithin(int left, int top, int w, int h) const {
    // View flushes GDI once here, so the loop sees finished drawing.
    const PixelView v = View();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (x >= left && x < left + w && y >= top && y < top + h) continue;
            if (v.At(x, y) != kBackground)
                return Format("pixel (%d, %d) outside the symbol became 0x%04X", x, y, v.At(x, y));
        }
    return std::string();
}

namespace {
std::string scratch = ".";
}

void SetScratchDirectory(const std::string& dir) { scratch = dir; }
std::string ScratchPath(const char* name) { return scratch + "\\" + name; }

std::string FileContents(const std::string& path) {
    // Binary mode keeps line ends as stored, so tests can compare files byte for byte.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return "<missing>";
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

void WriteFileContents(const std::string& path, const std::string& contents) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        Fail(__FILE__, __LINE__, "cannot write " + path);
        return;
    }
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

int ProfileInt(const std::string& file, const char* section, const char* key) {
    // A missing key or section gives -1, which no stored module size uses.
    return int(GetPrivateProfileIntA(section, key, -1, file.c_str()));
}

namespace {
// An empty name means that no capture is running; captureTaken counts the bytes already handed
// out.
std::string captureFile;
std::size_t captureTaken = 0;
}  // namespace

void CaptureStandardOutput(const std::string& file) {
    std::fflush(stdout);
    // Binary mode stores a newline as the single byte the tests compare with.
    if (std::freopen(file.c_str(), "wb", stdout) == nullptr) {
        Fail(__FILE__, __LINE__, "cannot redirect standard output to " + file);
        return;
    }
    captureFile = file;
    captureTaken = 0;
}

std::string TakeStandardOutput() {
    if (captureFile.empty()) return std::string();
    // Text still in the stream's buffer is not in the file yet and would show up in a later take.
    std::fflush(stdout);
    const std::string all = FileContents(captureFile);
    if (all == "<missing>" || all.size() < captureTaken) return std::string();
    // After a first take of the 8 bytes "TPDF417\n", the next one starts at offset 8.
    std::string fresh = all.substr(captureTaken);
    captureTaken = all.size();
    return fresh;
}

void EndStandardOutputCapture() {
    if (captureFile.empty()) return;
    std::fflush(stdout);
    // Pointing the stream elsewhere closes the capture file, which Windows would otherwise refuse
    // to delete.
    std::freopen("NUL", "wb", stdout);
    RemoveFile(captureFile);
    captureFile.clear();
}

}  // namespace wintest
