// What the tests compare against: the encoder's module matrix for a request
// (the encoder is linked into the test program statically), 16-bit DIB
// sections read pixel by pixel, and drawing targets of the test's own.
#ifndef PELLICORDE_WINTEST_SURFACE_H
#define PELLICORDE_WINTEST_SURFACE_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace wintest {

constexpr WORD kBarPixel = 0x0000;    // black in 5-5-5
constexpr WORD kSpacePixel = 0x7FFF;  // white in 5-5-5

// The symbol the encoder builds for a request filled in as the exports fill
// it: columns win over rows, a level of 0 is not passed on unless
// levelGiven says so.
struct ModuleMatrix {
    bool ok = false;
    int status = -1;
    int columns = 0;  // modules per row
    int rows = 0;
    std::vector<unsigned char> bits;  // rows of ceil(columns / 8) bytes, MSB first
    bool Dark(int row, int column) const;
};
ModuleMatrix EncodeLikeExports(const char* text, int textLength, int rows, int columns,
                               int eccLevel, bool levelGiven = false);

// A 16-bit DIB section's pixels, y = 0 being the top image row.
struct PixelView {
    const BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool bottomUp = true;
    WORD At(int x, int y) const;
};

// Reads a bitmap returned by the DLL; empty string when it is a 16-bit,
// uncompressed, bottom-up DIB section of width x height with no colour
// table, else what differs.
std::string DescribeDib(HBITMAP bitmap, int width, int height, PixelView* view);

// "" when every pixel of the symbol at (left, top) with the given module
// size has its module's colour in the bits of mask, else the first mismatch.
std::string CompareSymbol(const PixelView& view, const ModuleMatrix& m, int left, int top,
                          int moduleWidth, int moduleHeight, WORD bar = kBarPixel,
                          WORD space = kSpacePixel, WORD mask = 0xFFFF);

// "" when the pixels of a and b are equal; both must be the same size.
std::string ComparePixels(const PixelView& a, const PixelView& b);

// A memory device context over a DIB section of the test's own, every
// pixel set to a background value that neither bars nor spaces have.
class Canvas {
public:
    static constexpr WORD kBackground = 0x1234;
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    PixelView View() const;
    void Fill(WORD value);
    // "" when every pixel outside the rectangle [left, left + w) x
    // [top, top + h) still has the background value.
    std::string OnlyChangedWithin(int left, int top, int w, int h) const;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ kept_ = nullptr;
    void* bits_ = nullptr;
    int width_, height_;
};

// Files inside the test's scratch directory.
std::string ScratchPath(const char* name);
void SetScratchDirectory(const std::string& dir);
// The whole file, or "<missing>" when it cannot be opened.
std::string FileContents(const std::string& path);
void WriteFileContents(const std::string& path, const std::string& contents);
void RemoveFile(const std::string& path);
int ProfileInt(const std::string& file, const char* section, const char* key);

// Standard output of the process (the DLL shares the C runtime's stream) goes
// to a file; TakeStandardOutput returns what was written since the last take.
void CaptureStandardOutput(const std::string& file);
std::string TakeStandardOutput();
void EndStandardOutputCapture();

}  // namespace wintest

#endif
