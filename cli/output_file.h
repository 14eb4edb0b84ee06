// Where the tool's output goes: standard output, or a file that is replaced
// only once it is complete (written beside it under a temporary name, then
// renamed over it), so a failed write never leaves a half file and never
// truncates the file that was there.
#ifndef PELLICORDE_CLI_OUTPUT_FILE_H
#define PELLICORDE_CLI_OUTPUT_FILE_H

#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Closes and removes the temporary file unless Commit succeeded.
    ~OutputFile();

    // target "-" means standard output. Otherwise creates the temporary
    // file in target's directory. False with *error set on failure.
    bool Open(const std::string& target, std::string* error);

    // The stream to write to; valid between Open and Commit.
    std::FILE* stream() const { return stream_; }

    // Path of the temporary file, for writers that can only write by path
    // (they must replace its content; "" for standard output).
    const std::string& temporaryPath() const { return temporaryPath_; }

    // Flushes; for a file, gives it the target's permissions (or the usual
    // ones for a new file) and renames it over the target. False with
    // *error set when anything failed; the target is then as it was.
    bool Commit(std::string* error);

private:
    void Discard();

    std::string target_;
    std::string temporaryPath_;
    std::FILE* stream_ = nullptr;
    bool toStdout_ = false;
    unsigned mode_ = 0;
};

#endif
