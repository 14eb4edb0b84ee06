/*
 * Turns Python keyword arguments into the option structs of the C interface. A name is looked up
 * in one of two constant tables, and the entry found holds a setter that checks the value's Python
 * type, converts it and stores it in an EncodeRequest or a Drawing. Encode options land in
 * pcd_options at once; drawing options are gathered first, and RasterOptions and SvgOptions read
 * the finished Drawing, because module size, dpi, colours and inversion depend on one another. A
 * refused value leaves as a C++ exception that carries the Python one, so a half-filled struct is
 * abandoned by the throw.
 */
#include "keywords.h"

#include "errors.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace py = pybind11;

namespace pellicorde_python {
namespace {

// The order matters: error_already_set takes over the Python error that is set when it is
// constructed, so the message has to be set before the throw.
[[noreturn]] void RaiseType(const std::string& message) {
    PyErr_SetString(PyExc_TypeError, message.c_str());
    throw py::error_already_set();
}

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

// Anything with __index__ counts, so integer types of other packages pass and a float does not.
// bool is a subclass of int and has to be excluded by name, or level=True would be read as level
// 1.
bool IsInt(py::handle value) { return PyIndex_Check(value.ptr()) && !PyBool_Check(value.ptr()); }

// Saturates instead of failing: 2**70 comes back as LLONG_MAX and -2**70 as LLONG_MIN, so a
// caller's range check still sees a value outside its range. wanted completes the message, as in
// "level must be an int or None, not str".
long long AsLongLong(py::handle value, const char* name, const char* wanted) {
    if (!IsInt(value)) RaiseType(std::string(name) + " must be " + wanted + ", not " + TypeName(value));
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    long long result = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0) return overflow > 0 ? LLONG_MAX : LLONG_MIN;
    // -1 is a legal value as well as the error return, so only a pending Python error tells the
    // two apart.
    if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
    return result;
}

// A wish: the library clamps any value, so one beyond int is clamped here.
int WishInt(py::handle value, const char* name) {
    long long v = AsLongLong(value, name, "an int or None");
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// A value the library checks: one beyond int is an overflow, as for any C int.
int CheckedInt(py::handle value, const char* name) {
    long long v = AsLongLong(value, name, "an int");
    if (v > INT_MAX || v < INT_MIN) {
        PyErr_SetString(PyExc_OverflowError, (std::string(name) + " " + std::to_string(v) +
                                              " does not fit a C int").c_str());
        throw py::error_already_set();
    }
    return static_cast<int>(v);
}

// Takes bool or int, so verify=2 stores 1, while a str such as "no" is a TypeError and is not
// taken as true for being non-empty.
bool Flag(py::handle value, const char* name) {
    if (!PyBool_Check(value.ptr()) && !IsInt(value))
        RaiseType(std::string(name) + " must be a bool, not " + TypeName(value));
    return PyObject_IsTrue(value.ptr()) != 0;
}

// Returns a copy, so the text does not depend on the Python object's lifetime. An empty str is
// accepted and stays distinct from None, which never reaches a setter.
std::string Text(py::handle value, const char* name) {
    if (!PyUnicode_Check(value.ptr())) RaiseType(std::string(name) + " must be a str, not " + TypeName(value));
    Py_ssize_t length = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &length);
    // A str holding a lone surrogate has no UTF-8 form; Python's own exception is passed on.
    if (utf8 == nullptr) throw py::error_already_set();
    std::string text(utf8, static_cast<size_t>(length));
    // The C interface takes zero-terminated strings.
    if (text.find('\0') != std::string::npos) RaiseOption(std::string(name) + " holds a zero character");
    return text;
}

// (a, b) from a pair of ints, or (v, v) from one int when single is allowed.
void IntPair(py::handle value, const char* name, bool single, int* a, int* b) {
    // With single allowed, dpi=300 gives 300 for both outputs. A lone int without it falls through
    // to the TypeError below.
    if (single && IsInt(value)) {
        *a = *b = CheckedInt(value, name);
        return;
    }
    const char* wanted = single ? " must be an int or a pair of ints, not " : " must be a pair of ints, not ";
    // Only tuple and list are taken: a str of two characters is a sequence of length 2 as well,
    // and would otherwise get past the size check.
    if (!PyTuple_Check(value.ptr()) && !PyList_Check(value.ptr())) RaiseType(name + std::string(wanted) + TypeName(value));
    py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
    if (pair.size() != 2) RaiseType(std::string(name) + " must be a pair of ints, not " + std::to_string(pair.size()) + " items");
    *a = CheckedInt(pair[0], name);
    *b = CheckedInt(pair[1], name);
}

// A colour: 0xRRGGBB, "RRGGBB" or "#RRGGBB", or (r, g, b) of 0..255.
std::uint32_t Colour(py::handle value, const char* name) {
    char shown[32];
    // An int too large for long long arrives here saturated and so fails the same range check as
    // 0x1000000 does.
    if (IsInt(value)) {
        long long v = AsLongLong(value, name, "a colour");
        if (v < 0 || v > 0xFFFFFF) {
            std::snprintf(shown, sizeof shown, "%lld", v);
            RaiseOption(std::string(name) + " " + shown + " is outside 0x000000..0xFFFFFF");
        }
        return static_cast<std::uint32_t>(v);
    }
    if (PyUnicode_Check(value.ptr())) {
        std::string text = Text(value, name);
        // Drops one leading '#' at most; a second one is no hexadecimal digit and fails the test
        // that follows.
        std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
        // Keeps std::stoul from throwing or being lenient: by itself it would accept leading
        // blanks, a sign or "0x", and stop quietly at the first bad character. Six checked digits
        // give at most 0xFFFFFF.
        bool hex = digits.size() == 6 && digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        if (!hex) RaiseOption(std::string(name) + " '" + text + "' is not RRGGBB or #RRGGBB in hexadecimal");
        return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    }
    if (PyTuple_Check(value.ptr()) || PyList_Check(value.ptr())) {
        py::sequence rgb = py::reinterpret_borrow<py::sequence>(value);
        if (rgb.size() != 3) RaiseType(std::string(name) + " must have 3 components (r, g, b), not " + std::to_string(rgb.size()));
        std::uint32_t colour = 0;
        for (py::handle component : rgb) {
            long long c = AsLongLong(component, name, "ints (r, g, b)");
            // Each component must fit 8 bits, or its high bits would spill into the component
            // shifted in before it.
            if (c < 0 || c > 255) RaiseOption(std::string(name) + " component " + std::to_string(c) + " is outside 0..255");
            // The first component ends up highest: (255, 128, 0) goes 0xFF, 0xFF80, 0xFF8000.
            colour = colour << 8 | static_cast<std::uint32_t>(c);
        }
        return colour;
    }
    RaiseType(std::string(name) + " must be an int 0xRRGGBB, a str 'RRGGBB' or an (r, g, b) tuple, not " + TypeName(value));
}

// ---- encode options ---------------------------------------------------------

template <int pcd_options::*Field>
void SetWish(EncodeRequest* r, py::handle v, const char* name) { r->options.*Field = WishInt(v, name); }

// The field is a template argument, so each instantiation is a plain function with the signature
// that EncodeKeyword::set stores, and a new flag needs only a table line.
template <int pcd_options::*Field>
void SetFlag(EncodeRequest* r, py::handle v, const char* name) { r->options.*Field = Flag(v, name); }

// Accepts ints too, so aspect=1 works; bool is refused because IsInt excludes it.
void SetAspect(EncodeRequest* r, py::handle v, const char* name) {
    if (!PyFloat_Check(v.ptr()) && !IsInt(v)) RaiseType(std::string(name) + " must be a float or None, not " + TypeName(v));
    r->options.aspect = static_cast<float>(PyFloat_AsDouble(v.ptr()));
    // PyFloat_AsDouble reports failure as -1.0, which is also a possible value, so the pending
    // error is checked instead. An int beyond the range of double, such as 10**400, ends here.
    if (PyErr_Occurred()) throw py::error_already_set();
}

// Not a wish: a value beyond int raises OverflowError here, where a wish such as columns would be
// clamped.
void SetEci(EncodeRequest* r, py::handle v, const char* name) { r->options.eci = CheckedInt(v, name); }

// The option points into r->macroId, so the text must be stored first and the string left alone
// until the library call is over. EncodeRequest is not copyable for the same reason: a copy's
// pointers would still lead into the original.
void SetMacroId(EncodeRequest* r, py::handle v, const char* name) {
    r->macroId = Text(v, name);
    r->options.macro_id = r->macroId.c_str();
}

void SetMacroName(EncodeRequest* r, py::handle v, const char* name) {
    r->macroName = Text(v, name);
    r->options.macro_name = r->macroName.c_str();
}

// Storage names the string that owns the text and Field the pointer that refers to it. The two
// must belong together in the table line, and two options must not share one Storage, or the
// second would change the first one's text.
template <std::string EncodeRequest::*Storage, const char* pcd_options::*Field>
void SetText(EncodeRequest* r, py::handle v, const char* name) {
    r->*Storage = Text(v, name);
    r->options.*Field = (r->*Storage).c_str();
}

template <typename T, T pcd_options::*Field>
void SetNumber(EncodeRequest* r, py::handle v, const char* name) {
    r->options.*Field = static_cast<T>(AsLongLong(v, name, "an int"));
}

// A number, or "auto": computed by the library from the bytes encoded.
template <typename T, T pcd_options::*Field>
void SetNumberOrAuto(EncodeRequest* r, py::handle v, const char* name) {
    // Any other str falls through to AsLongLong, which refuses it with "must be an int or 'auto',
    // not str".
    if (PyUnicode_Check(v.ptr()) && Text(v, name) == "auto") {
        r->options.*Field = PCD_MACRO_AUTO;
        return;
    }
    r->options.*Field = static_cast<T>(AsLongLong(v, name, "an int or 'auto'"));
}

// set gets the keyword's name only to build its messages. macroOnly entries are refused for
// Caller::Encode before set is called.
struct EncodeKeyword {
    const char* name;
    void (*set)(EncodeRequest*, py::handle, const char*);
    bool macroOnly;
};

// The setter chosen fixes how a value out of range is treated: SetWish clamps to int, SetEci
// raises beyond int, and SetFlag reduces to 0 or 1. Names are matched exactly and are distinct, so
// the order of the lines has no effect.
const EncodeKeyword kEncodeKeywords[] = {
    {"columns", SetWish<&pcd_options::columns>, false},
    {"rows", SetWish<&pcd_options::rows>, false},
    {"level", SetWish<&pcd_options::level>, false},
    {"aspect", SetAspect, false},
    {"exact_shape", SetFlag<&pcd_options::exact_shape>, false},
    {"compact", SetFlag<&pcd_options::compact>, false},
    {"optimal", SetFlag<&pcd_options::optimal>, false},
    {"eci", SetEci, false},
    {"utf8", SetFlag<&pcd_options::utf8>, false},
    {"reader_init", SetFlag<&pcd_options::reader_init>, false},
    {"verify", SetFlag<&pcd_options::verify>, false},
    {"micro", SetFlag<&pcd_options::micro>, false},
    {"macro_id", SetMacroId, true},
    {"macro_name", SetMacroName, true},
    {"charset", SetText<&EncodeRequest::charset, &pcd_options::charset>, false},
    {"macro_timestamp", SetNumber<std::int64_t, &pcd_options::macro_timestamp>, true},
    {"macro_sender", SetText<&EncodeRequest::macroSender, &pcd_options::macro_sender>, true},
    {"macro_addressee", SetText<&EncodeRequest::macroAddressee, &pcd_options::macro_addressee>, true},
    {"macro_file_size", SetNumberOrAuto<std::int64_t, &pcd_options::macro_file_size>, true},
    {"macro_checksum", SetNumberOrAuto<std::int32_t, &pcd_options::macro_checksum>, true},
    {"macro_index", SetNumber<std::int32_t, &pcd_options::macro_index>, true},
    {"macro_count", SetNumber<std::int32_t, &pcd_options::macro_count>, true},
};

// ---- drawing options ----------------------------------------------------------

void SetModule(Drawing* d, py::handle v, const char* name) {
    IntPair(v, name, false, &d->moduleWidth, &d->moduleHeight);
    // A separate flag rather than a test for zero: module=(0, 0) thus counts as given and is
    // passed on, instead of falling back to the dpi or the default size.
    d->moduleGiven = true;
}
// No range check here; a negative value stays in the Drawing, which is why SvgOptions tests quiet
// before it computes a size.
void SetQuiet(Drawing* d, py::handle v, const char* name) { d->quiet = CheckedInt(v, name); }
void SetFg(Drawing* d, py::handle v, const char* name) { d->fg = Colour(v, name); }
void SetBg(Drawing* d, py::handle v, const char* name) { d->bg = Colour(v, name); }
void SetInvert(Drawing* d, py::handle v, const char* name) { d->invert = Flag(v, name); }
void SetRotate(Drawing* d, py::handle v, const char* name) { d->rotate = CheckedInt(v, name); }

void SetDpi(Drawing* d, py::handle v, const char* name) {
    IntPair(v, name, true, &d->dpiX, &d->dpiY);
    // Both axes are checked, since a pair may hold one good and one bad value. Drawing uses dpiX 0
    // for "no resolution", so RasterOptions and SvgOptions test dpiX alone.
    if (d->dpiX < PCD_MIN_DPI || d->dpiX > PCD_MAX_DPI || d->dpiY < PCD_MIN_DPI || d->dpiY > PCD_MAX_DPI)
        RaiseOption("dpi " + std::to_string(d->dpiX) + " x " + std::to_string(d->dpiY) + " is outside " +
                    std::to_string(PCD_MIN_DPI) + ".." + std::to_string(PCD_MAX_DPI));
}

struct DrawKeyword {
    const char* name;
    void (*set)(Drawing*, py::handle, const char*);
};

const DrawKeyword kDrawKeywords[] = {
    {"module", SetModule},
    {"quiet", SetQuiet},
    {"fg", SetFg},
    {"bg", SetBg},
    {"invert", SetInvert},
    {"rotate", SetRotate},
    {"dpi", SetDpi},
};

template <typename Table>
const auto* Find(const Table& table, const char* name) {
    for (const auto& entry : table)
        if (std::strcmp(name, entry.name) == 0) return &entry;
    // The return type is deduced and must agree in both returns. A bare nullptr has no pointee
    // type, so it is cast to the pointer type that &entry has.
    return static_cast<decltype(&table[0])>(nullptr);
}

[[noreturn]] void RaiseUnknown(const char* function, const std::string& name) {
    RaiseType(std::string(function) + "() got an unexpected keyword argument '" + name + "'");
}

// Grey means equal red, green and blue: 0x808080 is, 0x808081 is not.
bool IsGrey(std::uint32_t colour) {
    return (colour >> 16 & 0xFF) == (colour >> 8 & 0xFF) && (colour >> 8 & 0xFF) == (colour & 0xFF);
}

}  // namespace

// The name is checked before the value, so encode(macro_id=None) is refused although None would
// change nothing.
void ApplyEncodeKeyword(const char* name, py::handle value, Caller caller, EncodeRequest* request) {
    const EncodeKeyword* keyword = Find(kEncodeKeywords, name);
    if (keyword == nullptr) {
        // "macro" is in no table, so it always arrives here. encode gets a hint to the other
        // function, encode_macro the plain message for an unknown keyword.
        if (caller == Caller::Encode && std::strcmp(name, "macro") == 0)
            RaiseType("encode() makes one symbol; encode_macro() makes a Macro PDF417 sequence");
        RaiseUnknown(caller == Caller::Encode ? "encode" : "encode_macro", name);
    }
    if (keyword->macroOnly && caller == Caller::Encode)
        RaiseType(std::string("encode() takes no ") + name + "; encode_macro() makes a Macro PDF417 sequence");
    if (!value.is_none()) keyword->set(request, value, keyword->name);
}

void ApplyEncodeKeywords(const py::kwargs& kwargs, Caller caller, EncodeRequest* request) {
    if (kwargs)
        for (auto item : kwargs) ApplyEncodeKeyword(KeywordName(item.first), item.second, caller, request);
    // Set here and not by a keyword; Run reads this flag to decide whether to release the GIL.
    if (caller == Caller::EncodeMacro) request->options.macro = 1;
}

void ApplyDrawKeyword(const char* name, py::handle value, const char* function, Drawing* drawing) {
    const DrawKeyword* keyword = Find(kDrawKeywords, name);
    if (keyword == nullptr) RaiseUnknown(function, name);
    if (!value.is_none()) keyword->set(drawing, value, keyword->name);
}

void ApplyDrawKeywords(const py::kwargs& kwargs, const char* function, Drawing* drawing) {
    if (!kwargs) return;
    for (auto item : kwargs) ApplyDrawKeyword(KeywordName(item.first), item.second, function, drawing);
}

const char* KeywordName(py::handle key) {
    const char* name = PyUnicode_AsUTF8(key.ptr());
    // Keywords passed through ** can be any str, including one with a lone surrogate that cannot
    // be encoded.
    if (name == nullptr) throw py::error_already_set();
    return name;
}

// The init call comes first so that whatever the Drawing does not decide, including the module
// size when neither module nor dpi is given, keeps the library's default.
pcd_raster_options RasterOptions(const Drawing& drawing) {
    pcd_raster_options options;
    pcd_raster_options_init(&options);
    // A given module wins over the dpi's calibrated size. With both given, the dpi still serves
    // SvgOptions for the size in millimetres.
    if (drawing.moduleGiven) {
        options.module_width = drawing.moduleWidth;
        options.module_height = drawing.moduleHeight;
    } else if (drawing.dpiX > 0) {
        pcd_status status =
            pcd_module_size_for_dpi(drawing.dpiX, drawing.dpiY, &options.module_width, &options.module_height);
        if (status != PCD_OK) RaiseStatus(status, "no module size for the dpi given");
    }
    options.quiet = drawing.quiet;
    options.dark = drawing.invert ? drawing.bg : drawing.fg;
    options.light = drawing.invert ? drawing.fg : drawing.bg;
    options.rotation = drawing.rotate;
    // Tested on the colours after the swap, though inversion cannot change the answer: one
    // coloured side is enough, so fg=0x000080 on white sets rgb.
    options.rgb = !IsGrey(options.dark) || !IsGrey(options.light);
    return options;
}

// Goes through RasterOptions so that both renderers get the same module size, colours and rotation
// from one Drawing.
pcd_svg_options SvgOptions(const Drawing& drawing, const pcd_symbol& symbol) {
    pcd_raster_options looks = RasterOptions(drawing);
    pcd_svg_options options;
    pcd_svg_options_init(&options);
    options.module_width = looks.module_width;
    options.module_height = looks.module_height;
    options.quiet = looks.quiet;
    options.dark = looks.dark;
    options.light = looks.light;
    options.rotation = looks.rotation;
    // Without a dpi, or with a module size or quiet zone that gives no sensible picture, width_mm
    // and height_mm keep their initial values.
    if (drawing.dpiX > 0 && options.module_width > 0 && options.module_height > 0 && options.quiet >= 0) {
        // One user unit is one printer dot, so the picture prints at its size.
        double quiet = static_cast<double>(options.quiet) * options.module_width;
        // The casts make the products double, so large module sizes cannot overflow int. The quiet
        // zone counts module widths on all four sides, hence the same quiet in the height.
        double width = static_cast<double>(symbol.module_columns) * options.module_width + 2 * quiet;
        double height = static_cast<double>(symbol.rows) * options.module_height + 2 * quiet;
        // For 100 module columns 3 dots wide, quiet 2 and 300 dpi: quiet is 6 dots, width 300 + 12
        // = 312 dots, and 312 / 300 * 25.4 = 26.416 mm.
        double widthMm = width / drawing.dpiX * 25.4, heightMm = height / drawing.dpiY * 25.4;
        // True for a quarter turn either way, such as 90 or 270, where the upright picture's width
        // becomes the height.
        bool across = options.rotation % 180 != 0;
        options.width_mm = across ? heightMm : widthMm;
        options.height_mm = across ? widthMm : heightMm;
    }
    return options;
}

}  // namespace pellicorde_python
