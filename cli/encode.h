// Encoding one input through the library's C interface, with its trace kept
// for --trace and the wishes it did not meet turned into warnings.
#ifndef PELLICORDE_CLI_ENCODE_H
#define PELLICORDE_CLI_ENCODE_H

#include <string>
#include <vector>

#include <pellicorde/pcd.h>

struct Options;

// The longest input of one symbol.
constexpr std::size_t kMaxInputLength = PCD_MAX_INPUT_LENGTH;

// Owns a pcd_result.
class Encoding {
public:
    Encoding() = default;
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;
    ~Encoding() { pcd_result_free(result_); }

    // Encodes bytes (at most kMaxInputLength) with the wishes of options
    // (columns win over rows; --invert). The library's trace lines are
    // appended to trace(), byte for byte. False with *error set when the
    // input is refused; *refused is then true for input that no symbol
    // holds (exit 1) and false for a failure of the library (exit 3).
    bool Encode(const std::string& bytes, const Options& options, bool* refused,
                std::string* error);

    // The symbol; valid after a successful Encode.
    const pcd_symbol& symbol() const { return result_->symbols[0]; }
    const std::string& trace() const { return trace_; }

private:
    static void OnTrace(void* context, const char* line, std::size_t length);

    pcd_result* result_ = nullptr;
    std::string trace_;
};

// The message for an input whose codewords do not fit a symbol.
std::string CapacityMessage(std::size_t length);

// One line each (without "pellicorde: warning: ") for every wish of options
// that symbol does not meet.
std::vector<std::string> Warnings(const pcd_symbol& symbol, const Options& options);

#endif
