#include "errors.h"

#include <cctype>
#include <string>

namespace py = pybind11;

namespace pellicorde_python {
namespace {

// Statuses are small consecutive numbers; the ones beyond what this build of
// the library names get no class.
constexpr int kStatusLimit = 64;

// Owned for the life of the process (modules are not unloaded), so no
// destructor runs after the interpreter is gone.
PyObject* g_classes[kStatusLimit] = {};

std::string ClassName(const std::string& statusName) {
    std::string name;
    bool wordStart = true;
    for (char c : statusName) {
        if (c == ' ' || c == '_' || c == '-') {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return name + "Error";
}

}  // namespace

void AddErrorClasses(py::module_& module) {
    PyObject* base = PyErr_NewExceptionWithDoc(
        "pellicorde.Error",
        "A request the library refuses; the message names the value and the limit.\n\n"
        "A ValueError. Each status of the library has a subclass named after it.",
        PyExc_ValueError, nullptr);
    if (base == nullptr) throw py::error_already_set();
    module.add_object("Error", py::reinterpret_borrow<py::object>(base));
    for (int status = 1; status < kStatusLimit; ++status) {
        std::string statusName = pcd_status_name(static_cast<pcd_status>(status));
        if (statusName == "unknown") continue;
        if (status == PCD_ERR_MEMORY) {
            g_classes[status] = PyExc_MemoryError;
            continue;
        }
        std::string name = ClassName(statusName);
        std::string qualified = "pellicorde." + name;
        std::string doc = "The library's status " + std::to_string(status) + ", \"" + statusName + "\".";
        PyObject* cls = PyErr_NewExceptionWithDoc(qualified.c_str(), doc.c_str(), base, nullptr);
        if (cls == nullptr) throw py::error_already_set();
        py::object object = py::reinterpret_borrow<py::object>(cls);
        object.attr("status") = status;
        object.attr("status_name") = statusName;
        module.add_object(name.c_str(), object);
        g_classes[status] = cls;
    }
    // Status 0 never raises; an unnamed one raises the base class.
    for (PyObject*& cls : g_classes)
        if (cls == nullptr) cls = base;
}

void RaiseStatus(pcd_status status, const char* message) {
    int index = static_cast<int>(status);
    PyObject* cls = index > 0 && index < kStatusLimit ? g_classes[index] : g_classes[0];
    PyErr_SetString(cls, message);
    throw py::error_already_set();
}

void RaiseOption(const std::string& message) {
    RaiseStatus(PCD_ERR_OPTION, message.c_str());
}

}  // namespace pellicorde_python
