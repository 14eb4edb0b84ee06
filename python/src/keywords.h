// Keyword options, each one line of a table: the encode options (fields of
// pcd_options) and the drawing options (fields of a Drawing, turned into the
// renderers' options). A value of None leaves the default.
#ifndef PELLICORDE_PYTHON_KEYWORDS_H
#define PELLICORDE_PYTHON_KEYWORDS_H

#include <pybind11/pybind11.h>
#include <pellicorde/pcd.h>

#include <cstdint>
#include <string>

namespace pellicorde_python {

// pcd_options with the storage its string fields point into.
struct EncodeRequest {
    pcd_options options;
    std::string macroId;
    std::string macroName;
    std::string charset;
    std::string macroSender;
    std::string macroAddressee;
    EncodeRequest() { pcd_options_init(&options); }
    EncodeRequest(const EncodeRequest&) = delete;
    EncodeRequest& operator=(const EncodeRequest&) = delete;
};

// Which function reads the keywords: options only a Macro PDF417 sequence
// has are refused by encode with a TypeError naming encode_macro.
enum class Caller { Encode, EncodeMacro };

// A keyword's name as UTF-8: a keyword is a str, whose UTF-8 Python keeps.
const char* KeywordName(pybind11::handle key);

// Sets request from kwargs (which may be null), or from one keyword; an
// unknown keyword or a wrong type is a TypeError.
void ApplyEncodeKeywords(const pybind11::kwargs& kwargs, Caller caller, EncodeRequest* request);
void ApplyEncodeKeyword(const char* name, pybind11::handle value, Caller caller, EncodeRequest* request);

// The drawing options: module=(w, h) or w, quiet, fg, bg, invert, rotate, dpi.
struct Drawing {
    bool moduleGiven = false;  // else the dpi's calibrated size, or 2 x 6
    int moduleWidth = 0;
    int moduleHeight = 0;
    int quiet = 2;
    std::uint32_t fg = 0x000000;
    std::uint32_t bg = 0xFFFFFF;
    bool invert = false;
    int rotate = 0;
    int dpiX = 0;  // 0: no resolution
    int dpiY = 0;
};

void ApplyDrawKeywords(const pybind11::kwargs& kwargs, const char* function, Drawing* drawing);
void ApplyDrawKeyword(const char* name, pybind11::handle value, const char* function, Drawing* drawing);

// The renderers' options for a drawing: the module size given, else the one
// calibrated for the dpi (as MakePDF417Ex derives it), else 2 x 6; under
// invert the colours swap, so the picture is the negative, quiet zone
// included; rgb when a colour is not a grey.
pcd_raster_options RasterOptions(const Drawing& drawing);
pcd_svg_options SvgOptions(const Drawing& drawing, const pcd_symbol& symbol);

}  // namespace pellicorde_python

#endif
