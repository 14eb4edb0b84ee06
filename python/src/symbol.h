// pellicorde.Symbol: one symbol of a pcd_result, which the symbols of a
// Macro PDF417 sequence share and which lives as long as any of them.
#ifndef PELLICORDE_PYTHON_SYMBOL_H
#define PELLICORDE_PYTHON_SYMBOL_H

#include <pybind11/pybind11.h>
#include <pellicorde/pcd.h>

#include <memory>

namespace pellicorde_python {

// Owns a pcd_result.
struct Sequence {
    explicit Sequence(pcd_result* result) : result(result) {}
    ~Sequence() { pcd_result_free(result); }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    pcd_result* result;
};

class Symbol {
public:
    Symbol(std::shared_ptr<const Sequence> sequence, size_t index)
        : sequence_(std::move(sequence)), symbol_(&sequence_->result->symbols[index]) {}

    const pcd_symbol& raw() const { return *symbol_; }

    // The exporter of the unpacked module matrix, one byte a module, made
    // on first use and kept: every view of it shares that memory.
    pybind11::object ModuleMatrix();

private:
    std::shared_ptr<const Sequence> sequence_;
    const pcd_symbol* symbol_;
    pybind11::object moduleMatrix_;
};

// Registers Symbol and the buffer exporters behind its views.
void AddSymbolClass(pybind11::module_& module);

// A new pellicorde.Symbol for symbol `index` of the sequence: made directly
// from the class's type record, without pybind11's per-call type lookups,
// which cost as much as encoding a short input.
pybind11::object NewSymbol(std::shared_ptr<const Sequence> sequence, size_t index);

// The Symbol of `self`, an instance of pellicorde.Symbol (or of a subclass),
// as a method of the class receives it.
const Symbol& SymbolOf(PyObject* self);

}  // namespace pellicorde_python

#endif
