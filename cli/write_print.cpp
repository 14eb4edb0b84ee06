// The print formats: pdf and eps from the library's vector renderers, zpl
// and escpos from its printer bitmaps.
#include "writers.h"

namespace {

// Owns a pcd_document.
struct Document {
    // Takes over the document and frees it at the end of the scope; copying is deleted because two
    // owners would free it twice.
    explicit Document(pcd_document* document) : document(document) {}
    ~Document() { pcd_document_free(document); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    pcd_document* document;
};

// Turns a renderer's result into the file's bytes or an error. It owns `made` from the first line,
// so both returns free it; `format` only names the output in the message.
bool Take(pcd_document* made, const char* format, std::string* file, std::string* error) {
    Document owned(made);
    if (owned.document->status != PCD_OK) {
        *error = std::string("cannot make the ") + format + ": " + owned.document->message;
        return false;
    }
    // Copied by length, so that zero bytes do not end the file early, and before `owned` frees
    // them.
    file->assign(reinterpret_cast<const char*>(owned.document->bytes), owned.document->length);
    return true;
}

pcd_vector_options VectorOptions(const DrawStyle& style) {
    pcd_vector_options options;
    pcd_vector_options_init(&options);
    SetCommonLooks(style, &options);
    // Without an xDpi both resolutions stay as pcd_vector_options_init left them.
    if (style.xDpi > 0) {
        options.dpi_x = style.xDpi;
        options.dpi_y = style.yDpi;
    }
    // One CMYK colour is enough to switch both to CMYK, so the other has to be converted.
    if (style.foreground.isCmyk || style.background.isCmyk) {
        options.cmyk = 1;
        for (int i = 0; i < 4; ++i) {
            // An RGB colour beside a CMYK one: its plain complement.
            const Colour& f = style.foreground;
            const Colour& b = style.background;
            const unsigned char fRgb[3] = {f.red, f.green, f.blue}, bRgb[3] = {b.red, b.green, b.blue};
            // RGB 255, 0, 0 becomes 0, 100, 100, 0. The test i < 3 keeps the fourth component from
            // reading past the three RGB values, so black becomes 100, 100, 100, 0.
            options.dark_cmyk[i] = f.isCmyk ? f.cmyk[i] : i < 3 ? 100 - fRgb[i] * 100.0 / 255 : 0;
            options.light_cmyk[i] = b.isCmyk ? b.cmyk[i] : i < 3 ? 100 - bRgb[i] * 100.0 / 255 : 0;
        }
    }
    return options;
}

// One record serves zpl and escpos alike, so it carries both the label origin and the printable
// width. Colours and resolution are not passed on.
pcd_label_options LabelOptions(const DrawStyle& style) {
    pcd_label_options options;
    pcd_label_options_init(&options);
    options.module_width = style.moduleWidth;
    options.module_height = style.moduleHeight;
    options.quiet = style.quiet;
    options.rotation = style.rotate;
    options.origin_x = style.zplOriginX;
    options.origin_y = style.zplOriginY;
    options.max_width = style.escPosWidth;
    return options;
}

}  // namespace

bool PdfFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error) {
    const pcd_vector_options options = VectorOptions(style);
    return Take(pcd_render_pdf(&symbol, &options), "pdf", file, error);
}

bool EpsFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error) {
    const pcd_vector_options options = VectorOptions(style);
    return Take(pcd_render_eps(&symbol, &options), "eps", file, error);
}

bool ZplFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
             std::string* error) {
    const pcd_label_options options = LabelOptions(style);
    return Take(pcd_render_zpl(&symbol, &options), "zpl", file, error);
}

bool EscPosFile(const pcd_symbol& symbol, const DrawStyle& style, std::string* file,
                std::string* error) {
    const pcd_label_options options = LabelOptions(style);
    return Take(pcd_render_escpos(&symbol, &options), "escpos", file, error);
}
