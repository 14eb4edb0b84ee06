// The pictures of a symbol: SVG text, PNG bytes, a raster as a buffer and a
// Pillow image, all with the drawing keywords of keywords.h. The GIL is
// released while the library draws.
#ifndef PELLICORDE_PYTHON_RENDER_H
#define PELLICORDE_PYTHON_RENDER_H

#include <pybind11/pybind11.h>

#include "symbol.h"

namespace pellicorde_python {

pybind11::str ToSvg(const Symbol& symbol, const pybind11::kwargs& draw);
pybind11::bytes ToPng(const Symbol& symbol, const pybind11::kwargs& draw);
// Symbol.to_raster(**draw), a vectorcall method (see VectorCallOf).
pybind11::object ToRaster(PyObject* self, PyObject* const* args, Py_ssize_t positional, PyObject* keywordNames);
pybind11::object ToImage(const Symbol& symbol, const pybind11::kwargs& draw);
// The print formats: module sizes in printer dots of `dpi` (PDF and EPS at
// that physical size, 72 dpi without one).
pybind11::bytes ToPdf(const Symbol& symbol, const pybind11::kwargs& draw);
pybind11::bytes ToEps(const Symbol& symbol, const pybind11::kwargs& draw);
pybind11::bytes ToZpl(const Symbol& symbol, const pybind11::kwargs& draw);
pybind11::bytes ToEscPos(const Symbol& symbol, const pybind11::kwargs& draw);

// Registers the raster's buffer exporter.
void AddRasterClass(pybind11::module_& module);

}  // namespace pellicorde_python

#endif
