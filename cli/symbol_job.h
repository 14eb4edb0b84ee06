// One symbol from input bytes to its output, with everything it has to say
// collected in order, so that batch lines made on several threads are shown
// exactly as a serial run would show them.
#ifndef PELLICORDE_CLI_SYMBOL_JOB_H
#define PELLICORDE_CLI_SYMBOL_JOB_H

#include <cstddef>
#include <string>
#include <vector>

#include "writers.h"

struct Options;
struct OutputPolicy;
class StyleOnce;

struct Report {
    struct Message {
        bool trace;        // a failed write of a trace line is exit 3; of a message, nothing
        std::string text;  // whole lines
    };
    std::vector<Message> messages;  // for standard error, in order
    std::string out;                // for standard output
    int status = 0;                 // the exit status this symbol asks for
    // Where the run's calibration warnings go when this is the first symbol
    // to need the drawing style; kNoStyle when it did not.
    static constexpr std::size_t kNoStyle = static_cast<std::size_t>(-1);
    std::size_t styleAt = kNoStyle;
    // The failure was for lack of memory, descriptors or threads: a run on
    // several threads tries the symbol again alone.
    bool lackedResources = false;

    // "pellicorde: WHERE TEXT", or "pellicorde: warning: WHERE TEXT".
    void Error(int exitStatus, const std::string& where, const std::string& text);
    void Warning(const std::string& where, const std::string& text);
    // "pellicorde: note: WHERE TEXT": what was chosen for the options.
    void Note(const std::string& where, const std::string& text);
};

// Encodes bytes (1 to kMaxInputLength of them) and writes the format of
// options to target, or into report->out when target is "" (standard
// output). `where` prefixes every message ("" or "line N: "). `policy` and
// `style` are shared by every symbol of one run (see WriteOutputFile). The
// files of a Macro PDF417 sequence are put in place only once every one is
// complete. Running out of memory is an error of this symbol (exit 3).
void MakeSymbol(const std::string& bytes, const Options& options, StyleOnce* style,
                const std::string& target, const std::string& where,
                const OutputPolicy& policy, Report* report);

// Puts the calibration's warnings into the first report, in order, that
// needed the drawing style, once per run; *placed says whether that happened.
void PlaceStyleWarnings(StyleOnce* style, std::vector<Report>* reports, bool* placed);

// Shows a report: messages on standard error, then the output on standard
// output. Returns its status, or 3 when a trace line or the output could not
// be written.
int Emit(const Report& report);

#endif
