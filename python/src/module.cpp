// pellicorde._pellicorde: the C interface of pcd.h for Python (pybind11).
// encode() and encode_macro() take the input as bytes-like or str and the
// options as keywords, release the GIL while the library encodes, and
// raise the status classes of errors.h.
#include <pybind11/pybind11.h>
#include <pellicorde/pcd.h>

#include "errors.h"
#include "keywords.h"
#include "render.h"
#include "symbol.h"

#include <cstring>
#include <memory>
#include <string>

namespace py = pybind11;

namespace pellicorde_python {
namespace {

// The bytes of `data`: a bytes-like object's, or a str's UTF-8. Held, and
// so unchanged, until the end of the call.
class Input {
public:
    explicit Input(py::handle data) {
        if (PyUnicode_Check(data.ptr())) {
            Py_ssize_t size = 0;
            // Python caches this UTF-8 inside the str object, so there is nothing to release; the
            // caller's reference to data keeps it valid.
            bytes_ = PyUnicode_AsUTF8AndSize(data.ptr(), &size);
            if (bytes_ == nullptr) throw py::error_already_set();
            size_ = static_cast<size_t>(size);
        } else if (PyObject_CheckBuffer(data.ptr())) {
            // PyBUF_SIMPLE asks for one contiguous block, so a stepped memoryview such as m[::2]
            // raises here. While the view is held, a bytearray refuses to be resized, which keeps
            // the pointer valid.
            if (PyObject_GetBuffer(data.ptr(), &view_, PyBUF_SIMPLE) != 0) throw py::error_already_set();
            // Set only after the view was obtained, so the destructor never releases one it does
            // not have, as for a str.
            held_ = true;
            bytes_ = static_cast<const char*>(view_.buf);
            size_ = static_cast<size_t>(view_.len);
        } else {
            PyErr_Format(PyExc_TypeError, "data must be bytes, bytearray, memoryview or str, not %s",
                         Py_TYPE(data.ptr())->tp_name);
            throw py::error_already_set();
        }
    }
    ~Input() {
        if (held_) PyBuffer_Release(&view_);
    }
    // A copy would release the same view a second time.
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    const char* bytes() const { return bytes_; }
    size_t size() const { return size_; }

private:
    Py_buffer view_{};
    bool held_ = false;
    const char* bytes_ = nullptr;
    size_t size_ = 0;
};

// Below this many bytes an encoding takes about a microsecond: less than
// handing the GIL to a waiting thread and getting it back, so it keeps it.
constexpr size_t kReleaseFrom = 128;

// The references must outlive the call: the library reads the input's bytes and the strings the
// options point to, possibly while other Python threads run.
std::shared_ptr<const Sequence> Run(const Input& input, const EncodeRequest& request) {
    pcd_result* result;
    // A macro request releases the GIL whatever its size, so an input of 127 bytes keeps it in
    // encode() but not in encode_macro().
    if (input.size() < kReleaseFrom && !request.options.macro) {
        result = pcd_encode(input.bytes(), input.size(), &request.options);
    } else {
        // The inner block ends the release before anything below touches Python: raising the
        // status and releasing the input's buffer both need the GIL.
        py::gil_scoped_release released;
        result = pcd_encode(input.bytes(), input.size(), &request.options);
    }
    // Wrapped before the status is looked at, so success and failure take the same path. sequence
    // is still in scope when RaiseStatus reads result->message, and Python makes its own string of
    // it before the throw unwinds.
    auto sequence = std::make_shared<const Sequence>(result);
    if (result->status != PCD_OK) RaiseStatus(result->status, result->message);
    return sequence;
}

// Takes the data before the keywords, so with both wrong encode_macro() reports the data, whereas
// Encode below reports the keyword.
std::shared_ptr<const Sequence> Run(py::handle data, const py::kwargs& kwargs, Caller caller) {
    Input input(data);
    EncodeRequest request;
    ApplyEncodeKeywords(kwargs, caller, &request);
    return Run(input, request);
}

// encode() with Python's vectorcall protocol rather than pybind11's
// dispatch, whose keyword dict and overload search cost about as much as
// encoding a short input.
py::object Encode(PyObject*, PyObject* const* args, Py_ssize_t positional, PyObject* keywordNames) {
    if (positional > 1) {
        PyErr_Format(PyExc_TypeError, "encode() takes 1 positional argument but %zd were given", positional);
        throw py::error_already_set();
    }
    // nullptr marks data as not given yet; the loop below may still find it among the keywords.
    PyObject* data = positional == 1 ? args[0] : nullptr;
    // keywordNames is null when the call has no keywords. Otherwise it is a tuple of names, and
    // their values follow the positional arguments in args: for encode(b"x", level=2), args[0] is
    // the data and args[1], at positional + 0, the level.
    const Py_ssize_t keywords = keywordNames == nullptr ? 0 : PyTuple_GET_SIZE(keywordNames);
    EncodeRequest request;
    for (Py_ssize_t i = 0; i < keywords; ++i) {
        const char* name = KeywordName(PyTuple_GET_ITEM(keywordNames, i));
        // data may also be passed by name. It is picked out here because the option table does not
        // know it and would report an unexpected keyword.
        if (std::strcmp(name, "data") != 0) {
            ApplyEncodeKeyword(name, args[positional + i], Caller::Encode, &request);
        } else if (data == nullptr) {
            data = args[positional + i];
        } else {
            // Reached when data was given by position and again by name.
            PyErr_SetString(PyExc_TypeError, "encode() got multiple values for argument 'data'");
            throw py::error_already_set();
        }
    }
    if (data == nullptr) {
        PyErr_SetString(PyExc_TypeError, "encode() missing 1 required argument: 'data'");
        throw py::error_already_set();
    }
    // Built only after the loop, since data can stand anywhere among the keywords.
    Input input(data);
    // encode() never sets the macro option, and its one symbol is at index 0.
    return NewSymbol(Run(input, request), 0);
}

// Goes through pybind11's dispatch, unlike Encode; the keywords arrive as a dict.
py::list EncodeMacro(py::handle data, const py::kwargs& kwargs) {
    std::shared_ptr<const Sequence> sequence = Run(data, kwargs, Caller::EncodeMacro);
    // The list is created at its full length with empty slots, so the loop must fill each index
    // before the list is returned.
    py::list symbols(sequence->result->symbol_count);
    for (size_t i = 0; i < sequence->result->symbol_count; ++i)
        symbols[i] = NewSymbol(sequence, i);
    return symbols;
}

// The limits and defaults in this text are written by hand, so a change to the option table or the
// library's limits has to be repeated here.
const char* const kEncodeDoc =
    "encode(data, *, columns=None, rows=None, level=None, aspect=None, exact_shape=False,\n"
    "       compact=False, optimal=False, eci=None, utf8=False, reader_init=False,\n"
    "       verify=False, micro=False) -> Symbol\n\n"
    "Encodes data as one PDF417 symbol.\n\n"
    "data: bytes, bytearray or memoryview (the bytes as given) or str (its UTF-8), at most\n"
    "5420 bytes. columns (1..30), rows (3..90), level (0..8) and aspect (height / width)\n"
    "are wishes: out of range they are clamped, and the symbol grows to hold the data\n"
    "(Symbol.changed says which wish was not met). exact_shape keeps rows x columns when\n"
    "they hold the data; compact gives compact rows; optimal the fewest codewords; eci an\n"
    "ECI 0..811799; utf8 checks the input and adds ECI 26 when it holds a byte above\n"
    "0x7F; reader_init makes a reader initialisation symbol; verify decodes every symbol\n"
    "before it is returned and raises VerifyError when it does not carry the input.\n"
    "micro makes a MicroPDF417 symbol: columns 1..4 (a wish; with rows and exact_shape an\n"
    "exact size of the 34), no level, compact or verify.\n\n"
    "Raises a subclass of pellicorde.Error (TooLongError, CapacityError, OptionError,\n"
    "Utf8Error, ...) with the library's message, TypeError for a wrong type.";

const char* const kEncodeMacroDoc =
    "encode_macro(data, *, macro_id=None, macro_name=None, **encode_options) -> list[Symbol]\n\n"
    "Spreads data (at most 1 MiB) over a Macro PDF417 sequence of as many symbols as it\n"
    "needs, each a complete symbol that readers join again. macro_id: the file ID, 3 to 30\n"
    "digits, a multiple of 3, each group of three 000..899 (default: from the input's\n"
    "CRC-32); macro_name: a file name written in every symbol. The other options are\n"
    "encode()'s.";

}  // namespace
}  // namespace pellicorde_python

// Runs once per import. An exception thrown in here makes the import fail with that error.
PYBIND11_MODULE(_pellicorde, module) {
    using namespace pellicorde_python;
    // The docstrings start with the Python signature themselves.
    py::options options;
    options.disable_function_signatures();
    module.doc() = "PDF417 barcodes over Pellicorde's C interface.";
    // Has to run before any function of the module can be called: until then the class table
    // RaiseStatus reads holds only null pointers.
    AddErrorClasses(module);
    AddSymbolClass(module);
    AddRasterClass(module);
    // static because the function object keeps a pointer to this record and no copy of it, so it
    // must live as long as the function does.
    static PyMethodDef encode = {"encode", VectorCall<Encode>(), METH_FASTCALL | METH_KEYWORDS, kEncodeDoc};
    // PyCFunction_NewEx returns a new reference, which the steal takes over. The self passed is
    // null, which Encode ignores, and the module's name gives the function its __module__.
    module.add_object("encode", py::reinterpret_steal<py::object>(
                                    PyCFunction_NewEx(&encode, nullptr, module.attr("__name__").ptr())));
    module.def("encode_macro", &EncodeMacro, py::arg("data"), kEncodeMacroDoc);
    module.def(
        "dots_for_mm", [](double mm, double dpi) { return pcd_dots_for_mm(mm, dpi); }, py::arg("mm"),
        py::arg("dpi"),
        "dots_for_mm(mm, dpi) -> int\n\n"
        "An X-dimension in whole printer dots: round(mm x dpi / 25.4), halves up; 0 below\n"
        "half a dot, -1 for a length that is not above 0 or a dpi outside 1..8999.");
    module.attr("__version__") = pcd_version();
    module.attr("MAX_INPUT_LENGTH") = PCD_MAX_INPUT_LENGTH;
    module.attr("MAX_MACRO_INPUT") = PCD_MAX_MACRO_INPUT;
}
