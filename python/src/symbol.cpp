/*
 * Publishes Symbol to Python and builds its instances by filling pybind11's instance record
 * directly. AddSymbolClass has to run first, because it stores the type record that NewSymbol uses
 * and registers the matrix type that ModuleMatrix casts to. Each Symbol reads from a result shared
 * with the others of its sequence, so nothing is copied when it is made. Codewords and the list of
 * changes are built anew on each access, while the unpacked matrix is made once and kept in the
 * Symbol.
 */
#include "symbol.h"

#include "errors.h"
#include "render.h"

#include <pybind11/stl.h>

#include <string>
#include <vector>

namespace py = pybind11;

namespace pellicorde_python {
namespace {

// The module matrix unpacked, one byte a module, 1 dark: a read-only
// (rows, module_columns) buffer of uint8.
struct UnpackedModules {
    // Exported views point into this vector, so it must not be resized once a buffer has been
    // handed out.
    std::vector<unsigned char> modules;
    py::ssize_t rows;
    py::ssize_t columns;
};

UnpackedModules Unpack(const pcd_symbol& symbol) {
    // The cast makes the product a size_t, so a large matrix is not computed in int.
    UnpackedModules matrix{std::vector<unsigned char>(static_cast<size_t>(symbol.rows) * symbol.module_columns),
                        symbol.rows, symbol.module_columns};
    unsigned char* out = matrix.modules.data();
    for (int row = 0; row < symbol.rows; ++row) {
        // Packed rows start on a byte boundary, so the source is found anew for each row, while
        // out runs on without gaps.
        const unsigned char* bits = symbol.matrix + static_cast<size_t>(row) * symbol.row_bytes;
        // The leftmost module is the most significant bit. Column 10 lies in byte 1 (10 >> 3) and
        // is shifted down by 7 - 2 = 5; the final & 1 drops the modules to its left.
        for (int column = 0; column < symbol.module_columns; ++column)
            *out++ = bits[column >> 3] >> (7 - (column & 7)) & 1;
    }
    return matrix;
}

py::tuple Codewords(const Symbol& self) {
    const pcd_symbol& s = self.raw();
    py::tuple codewords(s.codeword_count);
    // PyTuple_SET_ITEM takes over the new int's reference and does not release what the slot held,
    // which suits a fresh tuple that no other code has seen yet.
    for (int i = 0; i < s.codeword_count; ++i)
        PyTuple_SET_ITEM(codewords.ptr(), i, PyLong_FromLong(s.codewords[i]));
    return codewords;
}

// The table's order fixes the order of the names: with the rows and columns bits set the result is
// ('rows', 'columns'), and with none set an empty tuple.
py::tuple Changed(const Symbol& self) {
    static const struct { unsigned bit; const char* name; } kChanged[] = {
        {PCD_CHANGED_LEVEL, "level"},
        {PCD_CHANGED_ROWS, "rows"},
        {PCD_CHANGED_COLUMNS, "columns"},
        {PCD_CHANGED_ROWS_IGNORED, "rows_ignored"},
    };
    py::list names;
    for (const auto& entry : kChanged)
        if (self.raw().changed & entry.bit) names.append(entry.name);
    return py::tuple(names);
}

int Module(const Symbol& self, int row, int column) {
    int module = pcd_module(&self.raw(), row, column);
    // A negative result marks a position outside the matrix. The message gives the last valid
    // indices, so 10 rows read as 0..9.
    if (module < 0) {
        const pcd_symbol& s = self.raw();
        throw py::index_error("module (" + std::to_string(row) + ", " + std::to_string(column) +
                              ") is outside 0.." + std::to_string(s.rows - 1) + ", 0.." +
                              std::to_string(s.module_columns - 1));
    }
    return module;
}

std::string Repr(const Symbol& self) {
    const pcd_symbol& s = self.raw();
    // Gives, for example, "<pellicorde.Symbol 10 rows x 3 columns, level 2>". The parentheses
    // around the last choice are needed, as + binds tighter than ?:.
    return "<pellicorde.Symbol " + std::to_string(s.rows) + " rows x " + std::to_string(s.columns) +
           " columns, level " + std::to_string(s.level) + (s.flags & PCD_SYMBOL_COMPACT ? ", compact>" : ">");
}

// Null until AddSymbolClass has run; NewSymbol dereferences it without a check.
const py::detail::type_info* symbolType = nullptr;

}  // namespace

py::object NewSymbol(std::shared_ptr<const Sequence> sequence, size_t index) {
    // The new instance has no C++ value yet; the steps below give it one, record it and hand it to
    // the holder.
    auto instance = py::reinterpret_steal<py::object>(py::detail::make_new_instance(symbolType->type));
    auto* wrapper = reinterpret_cast<py::detail::instance*>(instance.ptr());
    // What class_::init_instance does for the unique_ptr holder, given the
    // type record instead of looking it up.
    py::detail::value_and_holder made = wrapper->get_value_and_holder(symbolType);
    auto* value = new Symbol(std::move(sequence), index);
    made.value_ptr() = value;
    wrapper->owned = true;
    // Registration lets pybind11 find this wrapper from the C++ pointer; the flag set next tells
    // it to remove that entry when the instance dies.
    py::detail::register_instance(wrapper, value, symbolType);
    made.set_instance_registered();
    // The holder's storage is raw memory inside the instance, so the unique_ptr is constructed in
    // place. Its type must be the holder type of the class. Once marked as constructed, it is
    // destroyed with the instance, which deletes the Symbol and gives up its share of the
    // Sequence.
    new (std::addressof(made.holder<std::unique_ptr<Symbol>>())) std::unique_ptr<Symbol>(value);
    made.set_holder_constructed();
    return instance;
}

// The cast is unchecked: self must be an instance of Symbol or a subclass, which the method
// descriptor of to_raster verifies before calling. The returned reference is valid while self
// lives.
const Symbol& SymbolOf(PyObject* self) {
    // Symbol has no constructor for Python, so every instance holds one.
    const Symbol* symbol = reinterpret_cast<py::detail::instance*>(self)->get_value_and_holder().value_ptr<Symbol>();
    // An instance obtained through Symbol.__new__ alone has a null value pointer and ends here as
    // a TypeError.
    if (symbol == nullptr) throw py::type_error("a pellicorde.Symbol made without encode()");
    return *symbol;
}

py::object Symbol::ModuleMatrix() {
    // The cast moves the temporary into a Python object that owns it. Views refer to that object
    // and not to the Symbol, so they stay valid after the Symbol is gone; the cache needs no
    // renewal because the symbol is const.
    if (!moduleMatrix_) moduleMatrix_ = py::cast(Unpack(*symbol_));
    return moduleMatrix_;
}

void AddSymbolClass(py::module_& module) {
    py::class_<UnpackedModules>(module, "_ModuleMatrix", py::buffer_protocol(),
                                                "The module matrix of a Symbol, one byte a module.")
        .def_buffer([](UnpackedModules& m) {
            // Rows are contiguous: 10 rows of 120 modules have shape (10, 120) and strides (120,
            // 1).
            return py::buffer_info(m.modules.data(), 1, py::format_descriptor<unsigned char>::format(), 2,
                                   {m.rows, m.columns}, {m.columns, py::ssize_t{1}}, /*readonly=*/true);
        });

    // No holder is named, so pybind11 uses std::unique_ptr<Symbol>, the type NewSymbol constructs
    // by hand: changing one means changing the other. No constructor is defined either, so calling
    // Symbol() from Python raises TypeError.
    py::class_<Symbol> symbol(module, "Symbol",
                       "One PDF417 symbol: its shape, codewords and modules, and its pictures.\n\n"
                       "Made by encode() and encode_macro(); immutable.");
    // The getters read through raw() on each access. The modules getter alone takes a non-const
    // Symbol, since it may fill the cache. The drawing methods bound here accept keywords only, as
    // their sole parameter after self is a kwargs; to_raster is added separately below.
    symbol
        .def_property_readonly("rows", [](const Symbol& s) { return s.raw().rows; }, "Rows, 3 to 90.")
        .def_property_readonly("columns", [](const Symbol& s) { return s.raw().columns; }, "Data columns, 1 to 30.")
        .def_property_readonly("level", [](const Symbol& s) { return s.raw().level; },
                               "Error-correction level, 0 to 8 (2 << level error-correction codewords).")
        .def_property_readonly("module_columns", [](const Symbol& s) { return s.raw().module_columns; },
                               "Modules per row: 17 x columns + 69 (compact: + 35).")
        .def_property_readonly("codewords", &Codewords,
                               "All rows x columns codewords in reading order, a tuple of int 0..928:\n"
                               "length descriptor, data, pads (900), Macro control block, error correction.")
        .def_property_readonly("data_codewords", [](const Symbol& s) { return s.raw().data_codewords; },
                               "Data codewords: length descriptor and Macro control block included, pads excluded.")
        .def_property_readonly("pad_codewords", [](const Symbol& s) { return s.raw().pad_codewords; },
                               "Pad codewords (900) after the data.")
        .def_property_readonly("compact", [](const Symbol& s) { return (s.raw().flags & PCD_SYMBOL_COMPACT) != 0; },
                               "True for compact rows.")
        .def_property_readonly("micro", [](const Symbol& s) { return (s.raw().flags & PCD_SYMBOL_MICRO) != 0; },
                               "True for a MicroPDF417 symbol (level is then -1).")
        .def_property_readonly("changed", &Changed,
                               "The wishes the symbol does not meet: a tuple of 'level', 'rows', 'columns'\n"
                               "and 'rows_ignored' (rows given, ignored because columns were given).")
        .def_property_readonly("input_offset", [](const Symbol& s) { return s.raw().input_offset; },
                               "Offset of the input bytes this symbol carries (a Macro sequence's piece).")
        .def_property_readonly("input_length", [](const Symbol& s) { return s.raw().input_length; },
                               "Number of input bytes this symbol carries.")
        .def_property_readonly(
            "modules", [](Symbol& s) { return py::memoryview(py::buffer(s.ModuleMatrix())); },
            "The module matrix as a read-only 2-D memoryview of uint8, shape (rows, module_columns),\n"
            "1 dark, 0 light. numpy.asarray(symbol.modules) is a view of it, without a copy.")
        .def("module", &Module, py::arg("row"), py::arg("column"),
             "module(row, column) -> int\n\nModule (row, column): 1 dark, 0 light. IndexError outside the matrix.")
        .def("to_svg", &ToSvg,
             "to_svg(**draw) -> str\n\nThe symbol as an SVG document; draw options as for to_png().")
        .def("to_png", &ToPng,
             "to_png(**draw) -> bytes\n\n"
             "The symbol as a PNG file: 1-bit grey in black and white, else 8-bit RGB.\n"
             "Draw options: module=(width, height) in pixels (default (2, 6)), quiet=2 (module\n"
             "widths on every side), fg and bg (0xRRGGBB, 'RRGGBB', '#RRGGBB' or (r, g, b);\n"
             "default black on white), invert=False (the negative, quiet zone included),\n"
             "rotate=0 (clockwise, 0/90/180/270), dpi=None (an int or (x, y), 1..8999: without\n"
             "module, the module size calibrated for it, as MakePDF417Ex derives it; the\n"
             "resolution recorded in the PNG; in SVG the size in millimetres).")
        .def("to_image", &ToImage,
             "to_image(**draw) -> PIL.Image.Image\n\n"
             "The picture as a Pillow image ('L' or 'RGB'); needs Pillow. Draw options as for to_png().")
        .def("to_pdf", &ToPdf,
             "to_pdf(**draw) -> bytes\n\n"
             "A one-page PDF of filled rectangles: module=(width, height) in printer dots of dpi\n"
             "(72 when not given: a dot a point), so the page is the symbol's physical size;\n"
             "the other draw options as for to_png().")
        .def("to_eps", &ToEps,
             "to_eps(**draw) -> bytes\n\nThe same drawing as Encapsulated PostScript (EPSF-3.0).")
        .def("to_zpl", &ToZpl,
             "to_zpl(**draw) -> bytes\n\n"
             "A ZPL II label holding the dot bitmap as a ^GFA graphic field: module in printer\n"
             "dots (or calibrated for dpi), quiet, rotate; fg, bg and invert do not apply.")
        .def("to_escpos", &ToEscPos,
             "to_escpos(**draw) -> bytes\n\n"
             "ESC/POS raster commands (GS v 0) of the dot bitmap; draw options as for to_zpl().\n"
             "A symbol wider than 576 dots raises ImageSizeError.")
        .def("__repr__", &Repr);
    // Static because the descriptor keeps a pointer to this record instead of a copy. The flags
    // must match ToRaster's parameters: an argument array, a positional count and a tuple of
    // keyword names.
    static PyMethodDef toRaster = {"to_raster", VectorCall<ToRaster>(), METH_FASTCALL | METH_KEYWORDS,
                                   "to_raster(**draw) -> memoryview\n\n"
                                   "The pixels as a read-only memoryview of uint8: shape (height, width) in grey, or\n"
                                   "(height, width, 3) RGB when a colour is not a grey. Draw options as for "
                                   "to_png()."};
    // The lookup succeeds only after class_ has registered Symbol above; doing it once here spares
    // NewSymbol from repeating it for each instance.
    symbolType = py::detail::get_type_info(typeid(Symbol));
    // A method descriptor binds self on attribute access like a method written in Python, which a
    // plain function object built from the same record would not do.
    symbol.attr("to_raster") = py::reinterpret_steal<py::object>(
        PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(symbol.ptr()), &toRaster));
}

}  // namespace pellicorde_python
