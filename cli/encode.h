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
// The longest input of a Macro PDF417 sequence.
constexpr std::size_t kMaxMacroInputLength = PCD_MAX_MACRO_INPUT;

// Owns a pcd_result.
class Encoding {
public:
    Encoding() = default;
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;
    ~Encoding() { pcd_result_free(result_); }

    // Encodes bytes (at most kMaxInputLength, or kMaxMacroInputLength under
    // --macro) with the wishes of options (columns win over rows; --invert;
    // the variants). The library's trace lines are appended to trace(), byte
    // for byte. False with *error set when the input is refused; *status is
    // then the exit status: 1 for input that no symbol holds, 2 for input or
    // a --macro shape that the options cannot work with (not UTF-8 under
    // --utf8; a shape too small for the control block, a sequence over 99999
    // symbols), 3 for a failure of the library.
    bool Encode(const std::string& bytes, const Options& options, int* status,
                std::string* error);

    // The symbols, in order (one, or a Macro PDF417 sequence); valid after a
    // successful Encode.
    std::size_t symbolCount() const { return result_->symbol_count; }
    // "--charset auto chose ISO-8859-5 (ECI 7)": the set and ECI used.
    std::string CharsetNote() const;
    const pcd_symbol& symbol(std::size_t i = 0) const { return result_->symbols[i]; }
    const std::string& trace() const { return trace_; }
    // The last Encode failed for lack of memory.
    bool lackedMemory() const { return result_ != nullptr && result_->status == PCD_ERR_MEMORY; }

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
