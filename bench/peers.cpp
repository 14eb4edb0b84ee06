/*
 * Wraps the two other encoders so that each takes bytes or widened text and reports success as a
 * bool. The zint side sets its options once and reuses one symbol, cleared before each encode; the
 * zxing side keeps a configured writer and turns exceptions into an error string.
 */
#include "peers.h"

#include <zint.h>

#include <exception>
#include <string>

std::string ZintVersion() {
    // 21101 splits into 2, 11 and 1.
    const int v = ZBarcode_Version();  // major * 10000 + minor * 100 + release
    return std::to_string(v / 10000) + "." + std::to_string(v / 100 % 100) + "." +
           std::to_string(v % 100);
}

ZintPeer::ZintPeer(int level, int columns) : symbol_(ZBarcode_Create()) {
    // Set once here, since ZBarcode_Clear drops the output and leaves these options in place.
    symbol_->symbology = BARCODE_PDF417;
    symbol_->input_mode = DATA_MODE;
    symbol_->option_1 = level;
    symbol_->option_2 = columns;
}

ZintPeer::~ZintPeer() { ZBarcode_Delete(symbol_); }

bool ZintPeer::Encode(const std::string& bytes) {
    ZBarcode_Clear(symbol_);
    const int rc = ZBarcode_Encode(symbol_, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
    return rc < ZINT_ERROR;
}

bool ZintPeer::EncodeAndBuffer(const std::string& bytes) {
    ZBarcode_Clear(symbol_);
    // The final 0 is the rotation angle.
    const int rc = ZBarcode_Encode_and_Buffer(
        symbol_, reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<int>(bytes.size()), 0);
    return rc < ZINT_ERROR;
}

// Returns a copy, so the text survives the next clear.
std::string ZintPeer::LastError() const { return symbol_->errtxt; }

ZxingPeer::ZxingPeer(int level) : writer_(ZXing::BarcodeFormat::PDF417) {
    writer_.setMargin(0).setEccLevel(level).setEncoding(ZXing::CharacterSet::ISO8859_1);
}

std::wstring ZxingPeer::Widen(const std::string& bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    // Going through unsigned char keeps 0xE9 at 233; a signed char would widen to a negative
    // value.
    for (unsigned char b : bytes) text.push_back(static_cast<wchar_t>(b));
    return text;
}

bool ZxingPeer::Encode(const std::wstring& text, ZXing::BitMatrix* out, std::string* error) const {
    // *out is assigned only once encode has returned, so a throw there leaves it as it was.
    try {
        *out = writer_.encode(text, 0, 0);
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
}
