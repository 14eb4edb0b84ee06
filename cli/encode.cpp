/*
 * Passes one input to the library and puts the outcome in the tool's own terms. Encode copies the
 * options into the library's structure, keeps the result and its trace in the object, and turns
 * each failure into an exit status and a message. The accessors and CharsetNote read that kept
 * result, so they need a successful Encode first. Warnings compares a finished symbol's change
 * flags with what the user asked for.
 */
#include "encode.h"

#include "exit_status.h"
#include "options.h"

// Static, so that it can be passed as a plain function pointer; the object comes back through
// context. The line is appended by length and needs no terminating zero.
void Encoding::OnTrace(void* context, const char* line, std::size_t length) {
    static_cast<Encoding*>(context)->trace_.append(line, length);
}

std::string CapacityMessage(std::size_t length) {
    return "input of " + std::to_string(length) +
           " bytes needs too many codewords for a symbol (at most " +
           std::to_string(PCD_MAX_DATA_CODEWORDS) + " data codewords)";
}

bool Encoding::Encode(const std::string& bytes, const Options& options, int* status,
                      std::string* error) {
    pcd_options wishes;
    pcd_options_init(&wishes);
    wishes.columns = options.columns;
    wishes.rows = options.rows;
    // A negative level or ECI in the options means "not given" and is mapped to the library's own
    // constant, because 0 can be a real wish.
    wishes.level = options.level < 0 ? PCD_LEVEL_AUTO : options.level;
    wishes.aspect = options.aspect;
    wishes.exact_shape = options.exactShape ? 1 : 0;
    wishes.invert = options.invert ? 1 : 0;
    wishes.compact = options.compact ? 1 : 0;
    wishes.reader_init = options.readerInit ? 1 : 0;
    wishes.eci = options.eci < 0 ? PCD_ECI_NONE : options.eci;
    wishes.utf8 = options.utf8 ? 1 : 0;
    wishes.macro = options.macro ? 1 : 0;
    // The text pointers refer to strings inside options, which must stay unchanged until
    // pcd_encode returns. The have flags keep a text given as empty apart from one not given,
    // which is passed as null.
    wishes.macro_id = options.haveMacroId ? options.macroId.c_str() : nullptr;
    wishes.macro_name = options.haveMacroName ? options.macroName.c_str() : nullptr;
    wishes.micro = options.micro ? 1 : 0;
    if (options.micro && options.rows != 0) wishes.exact_shape = 1;  // rows name a size
    wishes.charset = options.charset.empty() ? nullptr : options.charset.c_str();
    wishes.macro_timestamp = options.macroTime;
    wishes.macro_sender = options.haveMacroSender ? options.macroSender.c_str() : nullptr;
    wishes.macro_addressee = options.haveMacroAddressee ? options.macroAddressee.c_str() : nullptr;
    wishes.macro_file_size = options.macroFileSize;
    wishes.macro_checksum = options.macroChecksum;
    wishes.macro_index = options.macroIndex;
    wishes.macro_count = options.macroCount;
    wishes.optimal = options.optimal ? 1 : 0;
    wishes.verify = options.verify ? 1 : 0;
    wishes.trace = OnTrace;
    wishes.trace_all_bytes = 1;  // the tool's trace shows every byte
    wishes.trace_context = this;
    // Frees the result of an earlier call, so one object can encode repeatedly. References
    // obtained from symbol() before this point are no longer valid, and the trace holds only the
    // latest run.
    pcd_result_free(result_);
    trace_.clear();
    result_ = pcd_encode(bytes.data(), bytes.size(), &wishes);
    *status = kExitFailed;
    // *status was preset to kExitFailed, so only the cases that differ change it. It keeps that
    // value on success too, so callers must go by the return value and read *status only after
    // false.
    switch (result_->status) {
        case PCD_OK:
            // Several symbols are expected only under --macro. Otherwise anything but one is an
            // error, as callers use symbol 0 alone.
            if (result_->symbol_count == 1 || options.macro) return true;
            *error = "the library returned " + std::to_string(result_->symbol_count) + " symbols";
            return false;
        case PCD_ERR_CAPACITY:
            // Under --macro every symbol holds what fits: only the shape or
            // the sequence's length can be at fault.
            *status = options.macro ? kExitUsage : kExitRejected;
            *error = options.macro || options.micro ? result_->message : CapacityMessage(bytes.size());
            return false;
        // Without --macro this reads the same to the user as a capacity refusal, so both share one
        // message.
        case PCD_ERR_TOO_LONG:
            *status = kExitRejected;
            *error = options.macro ? result_->message : CapacityMessage(bytes.size());
            return false;
        case PCD_ERR_CHARSET:  // like a capacity refusal: this input, not the options
            *status = kExitRejected;
            *error = result_->message;
            return false;
        case PCD_ERR_UTF8:
        case PCD_ERR_OPTION:
            *status = kExitUsage;
            *error = result_->message;
            return false;
        case PCD_ERR_VERIFY:  // kExitFailed: the encoder, not the input, is at fault
            *error = result_->message;
            return false;
        case PCD_ERR_MEMORY:
            *error = "out of memory while encoding";
            return false;
        default:
            *error = std::string("the library refused the input (") +
                     pcd_status_name(result_->status) + "): " + result_->message;
            return false;
    }
}

// Reads result_ without a check, so Encode must have run. A null charset is described as "no
// conversion".
std::string Encoding::CharsetNote() const {
    const std::string name = result_->charset != nullptr ? result_->charset : "no conversion";
    return "--charset auto chose " + name +
           (result_->eci == PCD_ECI_NONE ? std::string(", without an ECI")
                                        : " (ECI " + std::to_string(result_->eci) + ")");
}

// A flag alone gives no warning: the option must also have been set, since changing a default
// breaks no wish. Level 0 is a real wish, hence the test for >= 0, while 0 rows or columns means
// "not given".
std::vector<std::string> Warnings(const pcd_symbol& symbol, const Options& options) {
    std::vector<std::string> lines;
    if ((symbol.changed & PCD_CHANGED_LEVEL) != 0 && options.level >= 0)
        lines.push_back("error-correction level " + std::to_string(symbol.level) +
                        " used, not the " + std::to_string(options.level) + " asked for");
    // At most one line is given about rows. When they were ignored altogether, the count that was
    // used instead is not reported as well.
    if ((symbol.changed & PCD_CHANGED_ROWS_IGNORED) != 0)
        lines.push_back("--rows " + std::to_string(options.rows) +
                        " ignored because --columns was given");
    else if ((symbol.changed & PCD_CHANGED_ROWS) != 0 && options.rows != 0)
        lines.push_back(std::to_string(symbol.rows) + " rows used, not the " +
                        std::to_string(options.rows) + " asked for");
    if ((symbol.changed & PCD_CHANGED_COLUMNS) != 0 && options.columns != 0)
        lines.push_back(std::to_string(symbol.columns) + " columns used, not the " +
                        std::to_string(options.columns) + " asked for");
    return lines;
}
