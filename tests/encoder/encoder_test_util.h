// Helpers shared by the encoder tests.
#ifndef PELLICORDE_TESTS_ENCODER_UTIL_H
#define PELLICORDE_TESTS_ENCODER_UTIL_H

#include "stages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace enctest {

// Bytes written with printable characters as themselves and any byte as two
// hex digits in square brackets: "AB[00]CD" is 41 42 00 43 44.
std::string Bytes(const std::string& notation);

std::string Repeat(const std::string& part, int times);

// "1 2 3" -> {1, 2, 3}.
std::vector<std::int32_t> Numbers(const std::string& text);

std::string DataPath(const std::string& relativePath);

// A record that owns its matrix and frees it on destruction. It starts as
// InitSymbol leaves it, with the unspecified fields filled with a marker so
// that a stage reading them before setting them shows.
class Symbol {
public:
    Symbol();
    ~Symbol();
    Symbol(const Symbol&) = delete;
    Symbol& operator=(const Symbol&) = delete;

    Pdf417Symbol* operator->() { return &record_; }
    Pdf417Symbol& get() { return record_; }
    const Pdf417Symbol& get() const { return record_; }

    // Keeps `text` alive for the record.
    void SetText(const std::string& text);

    // EncodeSymbol with standard output captured into trace().
    void Encode();
    const std::string& trace() const { return trace_; }

    std::vector<std::int32_t> Codewords() const;  // the first codewordCount entries

private:
    Pdf417Symbol record_;
    std::string text_;
    std::string trace_;
};

// Wishes for an encoding from text; a negative value means "not set".
struct Wishes {
    int columns = -1;
    int rows = -1;
    int level = -1;
    std::uint32_t extraOptions = 0;
};
void Apply(Symbol& symbol, const Wishes& wishes);

// Checks everything a successful encoding promises about the record: the
// shape limits, descriptor + error correction = capacity, the error
// correction itself, and a matrix that lays out exactly these codewords.
void ExpectValidSymbol(const Pdf417Symbol& symbol);

// Checks that the matrix lays out the record's first rowCount x columnCount
// codewords with start and stop patterns and row indicators, in the bit
// order of the matrix (SYM_INVERT honoured).
void ExpectMatrixLayout(const Pdf417Symbol& symbol);

// Reads the 17-module pattern (or 18 for the stop pattern) at module m of
// row r of the matrix, leftmost module in the highest bit.
std::int32_t ModulesAt(const Pdf417Symbol& symbol, int row, int module, int width);

// Evaluates the codewords, first one the highest power, at x over GF(929).
std::int32_t EvaluateAt(const std::vector<std::int32_t>& coefficients, std::int32_t x);

}  // namespace enctest

#endif
