// The exceptions of pellicorde: Error (a ValueError) and one subclass per
// status of the C interface, named after the status's name ("too long" ->
// TooLongError), so that a status the library adds gets its class from the
// same rule. PCD_ERR_MEMORY is Python's MemoryError.
#ifndef PELLICORDE_PYTHON_ERRORS_H
#define PELLICORDE_PYTHON_ERRORS_H

#include <pybind11/pybind11.h>
#include <pellicorde/pcd.h>

namespace pellicorde_python {

// Creates Error and the status classes as attributes of module.
void AddErrorClasses(pybind11::module_& module);

// Raises the class of status with the library's message.
[[noreturn]] void RaiseStatus(pcd_status status, const char* message);

// Raises OptionError for a keyword value the binding itself refuses (one the
// C interface has no field for, such as a colour string).
[[noreturn]] void RaiseOption(const std::string& message);

}  // namespace pellicorde_python

#endif
