/*
 * Runs a fixed table of requests through the DLL's bitmap and drawing calls and writes the
 * resulting pixels to one file. The inputs are computed, so each run asks for the same symbols. A
 * request without a bitmap is counted and the dump goes on; the count and the result of closing
 * the file decide the return value.
 */
#include "bitmap_dump.h"

#include "dll.h"
#include "surface.h"

#include <cstdio>
#include <string>

namespace wintest {
namespace {

struct Dump {
    FILE* out;
    int failures = 0;

    void Write(const std::string& name, const PixelView& view) {
        if (view.bits == nullptr) {
            std::fprintf(stderr, "%s: no bitmap\n", name.c_str());
            ++failures;
            return;
        }
        std::fprintf(out, "%s %dx%d\n", name.c_str(), view.width, view.height);
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) {
                const WORD p = view.At(x, y);
                // The low byte is written first by hand, so the file does not depend on the byte
                // order of the machine.
                std::fputc(p & 0xFF, out);
                std::fputc(p >> 8, out);
            }
    }

    // Takes over the bitmap and deletes it once written. If it is null or cannot be queried, the
    // view keeps its initial state, and Write counts a failure when the bits are null.
    void WriteBitmap(const std::string& name, HBITMAP bitmap) {
        PixelView view;
        BITMAP bm;
        // GDI may still hold drawing calls in its batch; they must be finished before the pixels
        // are read straight from memory.
        GdiFlush();
        if (bitmap != nullptr && GetObjectA(bitmap, sizeof bm, &bm) == int(sizeof bm)) {
            view.bits = static_cast<const BYTE*>(bm.bmBits);
            view.width = bm.bmWidth;
            view.height = bm.bmHeight;
            view.stride = bm.bmWidthBytes;
        }
        Write(name, view);
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
};

}  // namespace

int DumpBitmaps(const char* file) {
    static char digits[2001];
    // Steps of 7 visit all ten digits: 0 7 4 1 8 5 2 9 6 3. The static array starts zeroed, so
    // element 2000 stays as the terminator.
    for (int i = 0; i < 2000; ++i) digits[i] = char('0' + (i * 7) % 10);
    static char bytes[700];
    // 37 is odd, so 256 steps in a row give every byte value once, zero included; the request
    // therefore has to state its length of 700.
    for (int i = 0; i < 700; ++i) bytes[i] = char((i * 37 + 11) & 0xFF);
    static char prose[1501];
    const char* words = "Pellicorde draws PDF417 symbols, 0.2 mm modules; ";
    // The phrase is 49 characters long, trailing space included, so it repeats without a seam.
    for (int i = 0; i < 1500; ++i) prose[i] = words[i % 49];

    struct Row {
        const char* name;
        Request request;
    };
    const Row rows[] = {
        {"text", {"PDF417", 0, 0, 0, 0, 0, 0}},
        {"mixed", {"Invoice 2024-000123456789012 total 1234567890123 EUR", 0, 0, 0, 0, 0, 0}},
        {"digits", {digits, 2000, 0, 0, 0, 0, 0}},
        {"bytes", {bytes, 700, 0, 0, 0, 0, 0}},
        {"prose", {prose, 1500, 0, 0, 0, 0, 0}},
        {"columns", {"PDF417 in five columns", 0, 0, 5, 0, 0, 0}},
        {"rows", {"PDF417 in forty rows", 0, 40, 0, 0, 0, 0}},
        {"level 8", {"PDF417 at level 8", 0, 0, 0, 8, 0, 0}},
    };

    FILE* out = std::fopen(file, "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", file);
        return 1;
    }
    Dump dump{out};
    for (const Row& row : rows) {
        const std::string name = row.name;
        dump.WriteBitmap("MakePDF417/" + name, CallMake(row.request));
        Request atResolution = row.request;
        atResolution.xDpi = 300;
        atResolution.yDpi = 600;
        dump.WriteBitmap("MakePDF417Ex/" + name, CallMakeEx("", atResolution));
        // Leaves out the three generated inputs, whose stated lengths are 700 and more; the other
        // rows state 0.
        if (row.request.textLength < 100) {
            Canvas canvas(1000, 700);
            CallPrt(canvas.dc(), 13, 9, "", row.request);
            dump.Write("PrtPDF417/" + name, canvas.View());
        }
    }
    // Buffered output may fail only when it is flushed here, so closing counts as part of writing.
    const bool written = std::fclose(out) == 0;
    return dump.failures == 0 && written ? 0 : 1;
}

}  // namespace wintest
