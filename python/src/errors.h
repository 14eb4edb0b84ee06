// The exceptions of pellicorde: Error (a ValueError) and one subclass per
// status of the C interface, named after the status's name ("too long" ->
// TooLongError), so that a status the library adds gets its class from the
// same rule. PCD_ERR_MEMORY is Python's MemoryError.
#ifndef PELLICORDE_PYTHON_ERRORS_H
#define PELLICORDE_PYTHON_ERRORS_H

#include <pybind11/pybind11.h>
#include <pellicorde/pcd.h>

#include <new>
#include <string>

namespace pellicorde_python {

// Creates Error and the status classes as attributes of module.
void AddErrorClasses(pybind11::module_& module);

// Raises the class of status with the library's message.
[[noreturn]] void RaiseStatus(pcd_status status, const char* message);

// Raises OptionError for a keyword value the binding itself refuses (one the
// C interface has no field for, such as a colour string).
[[noreturn]] void RaiseOption(const std::string& message);

// A function of the vectorcall protocol (METH_FASTCALL | METH_KEYWORDS)
// over F, which returns its result or throws as the pybind11 functions do:
// for the calls where pybind11's dispatch costs as much as the work.
template <pybind11::object (*F)(PyObject* self, PyObject* const* args, Py_ssize_t positional,
                                PyObject* keywordNames)>
PyObject* VectorCallOf(PyObject* self, PyObject* const* args, Py_ssize_t positional, PyObject* keywordNames) {
    try {
        return F(self, args, positional, keywordNames).release().ptr();
    } catch (pybind11::error_already_set& error) {
        error.restore();
    } catch (const pybind11::builtin_exception& error) {
        error.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    }
    return nullptr;
}

// VectorCallOf<F> as a PyMethodDef takes it.
template <pybind11::object (*F)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*)>
PyCFunction VectorCall() {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&VectorCallOf<F>));
}

}  // namespace pellicorde_python

#endif
