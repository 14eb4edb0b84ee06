// Where a finished output goes: standard output, or a file.
//
// A regular file is replaced atomically (an unnamed or fixed-pattern
// temporary beside it, renamed over it), keeping its permissions; a
// symbolic link is followed and its target replaced, except another user's
// link in a sticky, world-writable directory (refused, as is another user's
// file there); a FIFO, character device or other non-regular file is opened
// and written, never replaced; when the directory takes no new file but the
// target is writable, the content is written in place with one write (the
// one case in which a failure can leave the file incomplete).
#ifndef PELLICORDE_CLI_OUTPUT_H
#define PELLICORDE_CLI_OUTPUT_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pcdfile {
class CleanedDirectories;
class DirectoryCache;
}

// How one run writes its files. A run that writes many files shares one
// `cleaned`, so that the stale temporaries of each directory are looked for
// once, and may share `directories`, so that the path to each directory is
// walked once; `sync` (--sync) waits for the disk after each file.
struct OutputPolicy {
    bool sync = false;
    pcdfile::CleanedDirectories* cleaned = nullptr;
    pcdfile::DirectoryCache* directories = nullptr;
};

// Writes content as the whole of target. False with *error set.
bool WriteOutputFile(const std::string& target, const std::string& content,
                     const OutputPolicy& policy, std::string* error);

// A file's bytes made while they are written, so that no whole file is
// held: the producer hands each piece to `write`, which returns false (errno
// set) when it could not be written, and returns false itself, with *error
// set unless a write failed, when it stops.
typedef std::function<bool(const char* data, std::size_t size)> ContentWrite;
typedef std::function<bool(const ContentWrite& write, std::string* error)> ContentProducer;

// WriteOutputFile with the content made as it is written. A target that is
// replaced gets the new bytes only once all are there; one written in place
// (see above) is truncated at the first piece, so a producer that fails
// before writing anything leaves it as it was, one that fails later leaves
// it incomplete.
bool WriteOutputFile(const std::string& target, const ContentProducer& produce,
                     const OutputPolicy& policy, std::string* error);

// Files that appear as a whole (a Macro PDF417 sequence): each is written
// beside its target by Stage, and only Commit puts them all in place, one
// rename each with the signals held. Dropped uncommitted, nothing of them
// is left. Not shared between threads.
class OutputSet {
public:
    explicit OutputSet(const OutputPolicy& policy);
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;
    ~OutputSet();

    // False with *error set; the files staged before stay staged.
    bool Stage(const std::string& target, const std::string& content, std::string* error);
    // False with *error set: then the files before the one named may be in
    // place already.
    bool Commit(std::string* error);

private:
    struct Staged;
    int DirectoryFor(int walkedDirfd);

    OutputPolicy policy_;
    std::vector<std::unique_ptr<Staged>> staged_;
    std::vector<int> directories_;  // owned, one per directory
    std::size_t descriptorBudget_ = 0;  // read at the first Stage
    bool budgetRead_ = false;
    std::size_t openFiles_ = 0;
};

// Writes all of content to file descriptor fd; false with errno set.
bool WriteAll(int fd, const char* data, std::size_t size);

// Writes content to standard output. False with *error set.
bool WriteStdout(const std::string& content, std::string* error);

#endif
