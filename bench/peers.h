// The two peer encoders, set up as close to ours as their interfaces allow:
// the same error-correction level and, for zint, the same number of data
// columns as our encoder chooses (or is asked for) on the workload.
#ifndef PELLICORDE_BENCH_PEERS_H
#define PELLICORDE_BENCH_PEERS_H

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <string>

struct zint_symbol;

// zint's version as it reports it at run time, e.g. "2.11.1".
std::string ZintVersion();

// zint's PDF417 (BARCODE_PDF417), binary input (DATA_MODE), one zint_symbol
// reused: ZBarcode_Clear before each encoding, as zint requires. The raster
// at scale 1 has modules of 2 x 6 pixels, like our MakePDF417.
class ZintPeer {
public:
    // level 0..8, columns 1..30 (0: zint chooses).
    ZintPeer(int level, int columns);
    ~ZintPeer();
    ZintPeer(const ZintPeer&) = delete;
    ZintPeer& operator=(const ZintPeer&) = delete;

    // True when zint reports no error (warnings are accepted).
    bool Encode(const std::string& bytes);
    bool EncodeAndBuffer(const std::string& bytes);

    const zint_symbol* symbol() const { return symbol_; }
    std::string LastError() const;

private:
    zint_symbol* symbol_;
};

// zxing-cpp's writer: MultiFormatWriter for PDF417 to a BitMatrix with no
// margin and no scaling (one pixel per module, zxing's own row height of 4).
// zxing chooses its own columns; its interface offers no way to ask.
class ZxingPeer {
public:
    explicit ZxingPeer(int level);

    // Input as zxing takes it: each byte one code point, read as ISO-8859-1.
    static std::wstring Widen(const std::string& bytes);

    // False when zxing throws (the message in *error).
    bool Encode(const std::wstring& text, ZXing::BitMatrix* out, std::string* error) const;

private:
    ZXing::MultiFormatWriter writer_;
};

#endif
