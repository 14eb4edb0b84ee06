// One symbol from input bytes to its output, with everything it has to say
// collected in order, so that batch lines made on several threads are shown
// exactly as a serial run would show them.
#ifndef PELLICORDE_CLI_SYMBOL_JOB_H
#define PELLICORDE_CLI_SYMBOL_JOB_H

#include <string>
#include <vector>

#include "writers.h"

struct Options;

struct Report {
    struct Message {
        bool trace;        // a failed write of a trace line is exit 3; of a message, nothing
        std::string text;  // whole lines
    };
    std::vector<Message> messages;  // for standard error, in order
    std::string out;                // for standard output
    int status = 0;                 // the exit status this symbol asks for

    // "pellicorde: WHERE TEXT", or "pellicorde: warning: WHERE TEXT".
    void Error(int exitStatus, const std::string& where, const std::string& text);
    void Warning(const std::string& where, const std::string& text);
};

struct OutputPolicy;

// Encodes bytes (1 to kMaxInputLength of them) and writes the format of
// options to target, or into report->out when target is "" (standard
// output). `where` prefixes every message ("" or "line N: "). `policy` is
// shared by every symbol of one run (see WriteOutputFile). The files of a
// Macro PDF417 sequence are put in place only once every one is complete.
void MakeSymbol(const std::string& bytes, const Options& options, const DrawStyle& style,
                const std::string& target, const std::string& where,
                const OutputPolicy& policy, Report* report);

// Shows a report: messages on standard error, then the output on standard
// output. Returns its status, or 3 when a trace line or the output could not
// be written.
int Emit(const Report& report);

#endif
