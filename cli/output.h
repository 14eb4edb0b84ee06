// Where a finished output goes: standard output, or a file.
//
// A regular file is replaced atomically (an unnamed or fixed-pattern
// temporary beside it, renamed over it), keeping its permissions; a
// symbolic link is followed and its target replaced; a FIFO, character
// device or other non-regular file is opened and written, never replaced;
// when the directory takes no new file but the target is writable, the
// content is written in place with one write (the one case in which a
// failure can leave the file incomplete).
#ifndef PELLICORDE_CLI_OUTPUT_H
#define PELLICORDE_CLI_OUTPUT_H

#include <string>

namespace pcdfile {
class CleanedDirectories;
}

// Writes content as the whole of target. False with *error set. A run that
// writes many files passes one `cleaned` to all, so that the stale
// temporaries of each directory are looked for once.
bool WriteOutputFile(const std::string& target, const std::string& content, std::string* error,
                     pcdfile::CleanedDirectories* cleaned = nullptr);

// Writes all of content to file descriptor fd; false with errno set.
bool WriteAll(int fd, const char* data, std::size_t size);

// Writes content to standard output. False with *error set.
bool WriteStdout(const std::string& content, std::string* error);

#endif
