/*
 * Drawing keywords become a Drawing, which is turned into an option struct of the C library; the
 * library then renders with the GIL released, and the returned handle's status is checked before
 * its contents are used. Text and file formats are copied into a Python str or bytes and the
 * handle is freed on return. Raster pixels are not copied here: the handle moves into a small
 * exporter object that memoryviews keep alive. AddRasterClass has to run before ToRaster or
 * ToImage, because it sets the type that PixelsOwner allocates.
 */
#include "render.h"

#include "errors.h"
#include "keywords.h"

#include <memory>
#include <string>

namespace py = pybind11;

namespace pellicorde_python {
namespace {

// Free is part of the type, so the deleter holds no state; unique_ptr does not call it for a null
// handle.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* object) const { Free(object); }
};
using RasterPtr = std::unique_ptr<pcd_raster, Deleter<pcd_raster, pcd_raster_free>>;
using SvgPtr = std::unique_ptr<pcd_svg, Deleter<pcd_svg, pcd_svg_free>>;
using PngPtr = std::unique_ptr<pcd_png, Deleter<pcd_png, pcd_png_free>>;
using DocumentPtr = std::unique_ptr<pcd_document, Deleter<pcd_document, pcd_document_free>>;

// The owner of a raster's pixels, exporting them as a read-only buffer of
// (height, width) or (height, width, 3) bytes: a plain CPython type, so that
// handing out a picture costs one small object and no copy.
struct PixelsObject {
    PyObject_HEAD
    pcd_raster* raster;
    // ndim, shape and strides live in the object because a Py_buffer only points at them: they
    // must stay unchanged while a view exists.
    int ndim;
    Py_ssize_t shape[3];
    Py_ssize_t strides[3];
};

PyTypeObject* pixelsType = nullptr;

// Instances of a heap type hold a reference to it, dropped here last: the type is read before
// tp_free releases self, and is still needed to call tp_free.
void PixelsDealloc(PyObject* self) {
    pcd_raster_free(reinterpret_cast<PixelsObject*>(self)->raster);
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

int PixelsGetBuffer(PyObject* self, Py_buffer* view, int flags) {
    auto* pixels = reinterpret_cast<PixelsObject*>(self);
    // The buffer protocol requires a null obj when a request is refused.
    if ((flags & PyBUF_WRITABLE) == PyBUF_WRITABLE) {
        view->obj = nullptr;
        PyErr_SetString(PyExc_BufferError, "the pixels are read-only");
        return -1;
    }
    const pcd_raster& r = *pixels->raster;
    // The rows follow each other: a consumer without shapes gets the bytes.
    view->buf = r.pixels;
    // This reference keeps the raster alive for as long as the view; releasing the buffer drops
    // it, so no release slot is needed.
    view->obj = Py_NewRef(self);
    view->len = static_cast<Py_ssize_t>(r.stride) * r.height;
    view->readonly = 1;
    view->itemsize = 1;
    view->format = (flags & PyBUF_FORMAT) == PyBUF_FORMAT ? const_cast<char*>("B") : nullptr;
    const bool shaped = (flags & PyBUF_ND) == PyBUF_ND;
    view->ndim = shaped ? pixels->ndim : 1;
    view->shape = shaped ? pixels->shape : nullptr;
    // PyBUF_STRIDES contains the PyBUF_ND bit, so the whole mask is compared: a plain bit test
    // would also hand strides to a consumer that asked for a shape alone.
    view->strides = (flags & PyBUF_STRIDES) == PyBUF_STRIDES ? pixels->strides : nullptr;
    view->suboffsets = nullptr;
    view->internal = nullptr;
    return 0;
}

// The exporter of the raster's pixels, which then owns the raster.
py::object PixelsOwner(RasterPtr raster) {
    py::object owner = py::reinterpret_steal<py::object>(PyType_GenericAlloc(pixelsType, 0));
    if (!owner) throw py::error_already_set();
    auto* pixels = reinterpret_cast<PixelsObject*>(owner.ptr());
    const pcd_raster& r = *raster;
    // A grey raster has two dimensions and its third entries go unread. An RGB raster 200 wide and
    // 50 high with a stride of 600 gets shape (50, 200, 3) and strides (600, 3, 1).
    pixels->ndim = r.channels == 1 ? 2 : 3;
    pixels->shape[0] = r.height;
    pixels->shape[1] = r.width;
    pixels->shape[2] = r.channels;
    pixels->strides[0] = static_cast<Py_ssize_t>(r.stride);
    pixels->strides[1] = r.channels;
    pixels->strides[2] = 1;
    // Ownership moves last, when nothing more can fail; if the allocation above throws, the
    // unique_ptr still frees the raster.
    pixels->raster = raster.release();
    return owner;
}

Drawing ReadDrawing(const py::kwargs& draw, const char* function) {
    Drawing drawing;
    ApplyDrawKeywords(draw, function, &drawing);
    return drawing;
}

RasterPtr Raster(const Symbol& symbol, const Drawing& drawing) {
    pcd_raster_options options = RasterOptions(drawing);
    RasterPtr raster;
    {
        // The GIL is taken back at the end of this block, before RaiseStatus, since raising a
        // Python exception needs it. The handle is declared outside so that its status and message
        // outlive the block.
        py::gil_scoped_release released;
        raster.reset(pcd_render_raster(&symbol.raw(), &options));
    }
    if (raster->status != PCD_OK) RaiseStatus(raster->status, raster->message);
    return raster;
}

// The function pointer's type ties each renderer to its own option struct, so vector options
// cannot reach a label renderer.
template <typename Options>
py::bytes Print(const Symbol& symbol, const Options& options,
                pcd_document* (*render)(const pcd_symbol*, const Options*)) {
    DocumentPtr document;
    {
        py::gil_scoped_release released;
        document.reset(render(&symbol.raw(), &options));
    }
    if (document->status != PCD_OK) RaiseStatus(document->status, document->message);
    // The explicit length keeps zero bytes inside the document; the copy is made before the handle
    // is freed.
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
    // Without a dpi keyword the resolution set by pcd_vector_options_init stays.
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
    // Values are compared, not presence: fg=0x000000 given explicitly passes, being the default.
    if (drawing.invert || drawing.fg != 0x000000 || drawing.bg != 0xFFFFFF)
        throw py::type_error(std::string(function) +
                             "() prints dark dots: fg, bg and invert do not apply");
    const pcd_raster_options looks = RasterOptions(drawing);
    pcd_label_options options;
    pcd_label_options_init(&options);
    options.module_width = looks.module_width;
    options.module_height = looks.module_height;
    options.quiet = looks.quiet;
    // No resolution is copied: dpi can affect a label only through the module size taken from
    // RasterOptions.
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

py::object ToRaster(PyObject* self, PyObject* const* args, Py_ssize_t positional, PyObject* keywordNames) {
    // In a vectorcall the keyword values follow the positional ones in args. With none of those,
    // args[i] belongs to keywordNames[i], which the loop below relies on.
    if (positional != 0) {
        PyErr_Format(PyExc_TypeError, "to_raster() takes keyword arguments only, not %zd positional", positional);
        throw py::error_already_set();
    }
    const Symbol& symbol = SymbolOf(self);
    Drawing drawing;
    const Py_ssize_t keywords = keywordNames == nullptr ? 0 : PyTuple_GET_SIZE(keywordNames);
    for (Py_ssize_t i = 0; i < keywords; ++i)
        ApplyDrawKeyword(KeywordName(PyTuple_GET_ITEM(keywordNames, i)), args[i], "to_raster", &drawing);
    py::object owner = PixelsOwner(Raster(symbol, drawing));
    // The memoryview takes its own reference to the exporter, so the pixels outlive the local
    // owner and are freed after the last view.
    py::memoryview view = py::reinterpret_steal<py::memoryview>(PyMemoryView_FromObject(owner.ptr()));
    if (!view) throw py::error_already_set();
    return view;
}

py::object ToImage(const Symbol& symbol, const py::kwargs& draw) {
    py::object image;
    try {
        // Pillow is imported before drawing, so its absence costs no rendering. Errors other than
        // ImportError pass through unchanged; an ImportError becomes the cause of the clearer one.
        image = py::module_::import("PIL.Image");
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_ImportError)) throw;
        py::raise_from(error, PyExc_ImportError,
                       "Symbol.to_image() needs Pillow (pip install Pillow; Debian: python3-pil)");
        throw py::error_already_set();
    }
    RasterPtr raster = Raster(symbol, ReadDrawing(draw, "to_image"));
    // Mode and size are read before the raster is moved away: within one call the order of
    // evaluating arguments is unspecified. Pillow takes (width, height), the reverse of the
    // buffer's shape.
    const char* mode = raster->channels == 3 ? "RGB" : "L";
    py::tuple size = py::make_tuple(raster->width, raster->height);
    // Pillow copies the pixels it is given, as plain bytes.
    return image.attr("frombytes")(mode, size, PixelsOwner(std::move(raster)));
}

void AddRasterClass(py::module_& module) {
    static PyType_Slot slots[] = {
        {Py_tp_doc, const_cast<char*>("The pixels of Symbol.to_raster().")},
        {Py_tp_dealloc, reinterpret_cast<void*>(&PixelsDealloc)},
        {Py_bf_getbuffer, reinterpret_cast<void*>(&PixelsGetBuffer)},
        {0, nullptr},
    };
    static PyType_Spec pixelsDefinition = {"pellicorde._pellicorde._Pixels", sizeof(PixelsObject),
                                           0, Py_TPFLAGS_DEFAULT, slots};
    PyObject* type = PyType_FromSpec(&pixelsDefinition);
    if (type == nullptr) throw py::error_already_set();
    pixelsType = reinterpret_cast<PyTypeObject*>(type);
    // The attribute takes its own reference and the temporary drops the first one, so pixelsType
    // is a borrowed pointer.
    module.attr("_Pixels") = py::reinterpret_steal<py::object>(type);
}

}  // namespace pellicorde_python
