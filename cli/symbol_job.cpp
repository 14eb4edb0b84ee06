#include "symbol_job.h"

#include <unistd.h>

#include "encode.h"
#include "exit_status.h"
#include "options.h"
#include "output.h"

void Report::Error(int exitStatus, const std::string& where, const std::string& text) {
    messages.push_back({false, "pellicorde: " + where + text + "\n"});
    if (exitStatus > status) status = exitStatus;
}

void Report::Warning(const std::string& where, const std::string& text) {
    messages.push_back({false, "pellicorde: warning: " + where + text + "\n"});
}

namespace {

bool BuildContent(const pcd_symbol& symbol, const Options& options, const DrawStyle& style,
                  std::string* content, std::string* error) {
    switch (options.format) {
        case OutputFormat::Codewords:
            *content = CodewordsText(symbol);
            return true;
        case OutputFormat::Matrix:
            *content = MatrixText(symbol);
            return true;
        case OutputFormat::Png:
            return PngFile(symbol, style, content, error);
        case OutputFormat::Svg:
            return SvgFile(symbol, style, content, error);
        case OutputFormat::Bmp:
            return BmpFile(symbol, style, content, error);
        case OutputFormat::Unset:
            break;
    }
    *error = "no writer for this format";
    return false;
}

}  // namespace

void MakeSymbol(const std::string& bytes, const Options& options, const DrawStyle& style,
                const std::string& target, const std::string& where, Report* report) {
    Encoding encoding;
    bool refused = false;
    std::string error;
    bool encoded = encoding.Encode(bytes, options, &refused, &error);
    if (options.trace && !encoding.trace().empty())
        report->messages.push_back({true, encoding.trace()});
    if (!encoded) {
        report->Error(refused ? kExitRejected : kExitFailed, where, error);
        return;
    }
    for (const std::string& warning : Warnings(encoding.symbol(), options))
        report->Warning(where, warning);
    std::string content;
    if (!BuildContent(encoding.symbol(), options, style, &content, &error)) {
        report->Error(kExitFailed, where, error);
        return;
    }
    if (target.empty()) {
        report->out += content;
    } else if (!WriteOutputFile(target, content, &error)) {
        report->Error(kExitFailed, where, error);
    }
}

int Emit(const Report& report) {
    int status = report.status;
    for (const Report::Message& message : report.messages) {
        bool written = WriteAll(STDERR_FILENO, message.text.data(), message.text.size());
        if (!written && message.trace) status = kExitFailed;
    }
    std::string error;
    if (!report.out.empty() && !WriteStdout(report.out, &error)) {
        std::string line = "pellicorde: " + error + "\n";
        WriteAll(STDERR_FILENO, line.data(), line.size());
        status = kExitFailed;
    }
    return status;
}
