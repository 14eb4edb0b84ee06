#include "render.h"

#include "errors.h"
#include "keywords.h"

#include <memory>
#include <string>

namespace py = pybind11;

namespace pellicorde_python {
namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* object) const { Free(object); }
};
using RasterPtr = std::unique_ptr<pcd_raster, Deleter<pcd_raster, pcd_raster_free>>;
using SvgPtr = std::unique_ptr<pcd_svg, Deleter<pcd_svg, pcd_svg_free>>;
using PngPtr = std::unique_ptr<pcd_png, Deleter<pcd_png, pcd_png_free>>;
using DocumentPtr = std::unique_ptr<pcd_document, Deleter<pcd_document, pcd_document_free>>;

// A raster's pixels as a read-only buffer, (height, width) or (height,
// width, 3).
struct Pixels {
    RasterPtr raster;
};

Drawing ReadDrawing(const py::kwargs& draw, const char* function) {
    Drawing drawing;
    ApplyDrawKeywords(draw, function, &drawing);
    return drawing;
}

RasterPtr Raster(const Symbol& symbol, const py::kwargs& draw, const char* function) {
    pcd_raster_options options = RasterOptions(ReadDrawing(draw, function));
    RasterPtr raster;
    {
        py::gil_scoped_release released;
        raster.reset(pcd_render_raster(&symbol.raw(), &options));
    }
    if (raster->status != PCD_OK) RaiseStatus(raster->status, raster->message);
    return raster;
}

template <typename Options>
py::bytes Print(const Symbol& symbol, const Options& options,
                pcd_document* (*render)(const pcd_symbol*, const Options*)) {
    DocumentPtr document;
    {
        py::gil_scoped_release released;
        document.reset(render(&symbol.raw(), &options));
    }
    if (document->status != PCD_OK) RaiseStatus(document->status, document->message);
    return py::bytes(reinterpret_cast<const char*>(document->bytes), document->length);
}

pcd_vector_options VectorOptions(const py::kwargs& draw, const char* function) {
    const Drawing drawing = ReadDrawing(draw, function);
    const pcd_raster_options looks = RasterOptions(drawing);
    pcd_vector_options options;
    pcd_vector_options_init(&options);
    options.module_width = looks.module_width;
    options.module_height = looks.module_height;
    options.quiet = looks.quiet;
    options.dark = looks.dark;
    options.light = looks.light;
    options.rotation = looks.rotation;
    if (drawing.dpiX > 0) {
        options.dpi_x = drawing.dpiX;
        options.dpi_y = drawing.dpiY;
    }
    return options;
}

// Label printers print dark dots: colours and the drawn negative do not
// apply (encode(..., ) gives no inverted matrix here).
pcd_label_options LabelOptions(const py::kwargs& draw, const char* function) {
    const Drawing drawing = ReadDrawing(draw, function);
    if (drawing.invert || drawing.fg != 0x000000 || drawing.bg != 0xFFFFFF)
        throw py::type_error(std::string(function) +
                             "() prints dark dots: fg, bg and invert do not apply");
    const pcd_raster_options looks = RasterOptions(drawing);
    pcd_label_options options;
    pcd_label_options_init(&options);
    options.module_width = looks.module_width;
    options.module_height = looks.module_height;
    options.quiet = looks.quiet;
    options.rotation = looks.rotation;
    return options;
}

}  // namespace

py::bytes ToPdf(const Symbol& symbol, const py::kwargs& draw) {
    return Print(symbol, VectorOptions(draw, "to_pdf"), pcd_render_pdf);
}

py::bytes ToEps(const Symbol& symbol, const py::kwargs& draw) {
    return Print(symbol, VectorOptions(draw, "to_eps"), pcd_render_eps);
}

py::bytes ToZpl(const Symbol& symbol, const py::kwargs& draw) {
    return Print(symbol, LabelOptions(draw, "to_zpl"), pcd_render_zpl);
}

py::bytes ToEscPos(const Symbol& symbol, const py::kwargs& draw) {
    return Print(symbol, LabelOptions(draw, "to_escpos"), pcd_render_escpos);
}

py::str ToSvg(const Symbol& symbol, const py::kwargs& draw) {
    pcd_svg_options options = SvgOptions(ReadDrawing(draw, "to_svg"), symbol.raw());
    SvgPtr svg;
    {
        py::gil_scoped_release released;
        svg.reset(pcd_render_svg(&symbol.raw(), &options));
    }
    if (svg->status != PCD_OK) RaiseStatus(svg->status, svg->message);
    return py::str(svg->text, svg->length);
}

py::bytes ToPng(const Symbol& symbol, const py::kwargs& draw) {
    Drawing drawing = ReadDrawing(draw, "to_png");
    pcd_png_options options;
    pcd_png_options_init(&options);
    options.raster = RasterOptions(drawing);
    options.dpi_x = drawing.dpiX;
    options.dpi_y = drawing.dpiY;
    PngPtr png;
    {
        py::gil_scoped_release released;
        png.reset(pcd_render_png(&symbol.raw(), &options));
    }
    if (png->status != PCD_OK) RaiseStatus(png->status, png->message);
    return py::bytes(reinterpret_cast<const char*>(png->bytes), png->length);
}

py::memoryview ToRaster(const Symbol& symbol, const py::kwargs& draw) {
    return py::memoryview(py::buffer(py::cast(Pixels{Raster(symbol, draw, "to_raster")})));
}

py::object ToImage(const Symbol& symbol, const py::kwargs& draw) {
    py::object image;
    try {
        image = py::module_::import("PIL.Image");
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_ImportError)) throw;
        py::raise_from(error, PyExc_ImportError,
                       "Symbol.to_image() needs Pillow (pip install Pillow; Debian: python3-pil)");
        throw py::error_already_set();
    }
    RasterPtr raster = Raster(symbol, draw, "to_image");
    py::bytes pixels(reinterpret_cast<const char*>(raster->pixels), raster->stride * raster->height);
    return image.attr("frombytes")(raster->channels == 3 ? "RGB" : "L",
                                   py::make_tuple(raster->width, raster->height), pixels);
}

void AddRasterClass(py::module_& module) {
    py::class_<Pixels>(module, "_Pixels", py::buffer_protocol(), "The pixels of Symbol.to_raster().")
        .def_buffer([](Pixels& p) {
            const pcd_raster& r = *p.raster;
            py::ssize_t height = r.height, width = r.width, channels = r.channels,
                        stride = static_cast<py::ssize_t>(r.stride);
            if (channels == 1)
                return py::buffer_info(r.pixels, 1, py::format_descriptor<unsigned char>::format(), 2,
                                       {height, width}, {stride, py::ssize_t{1}}, /*readonly=*/true);
            return py::buffer_info(r.pixels, 1, py::format_descriptor<unsigned char>::format(), 3,
                                   {height, width, channels}, {stride, channels, py::ssize_t{1}},
                                   /*readonly=*/true);
        });
}

}  // namespace pellicorde_python
