#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "options.h"

namespace {

bool ReadStream(std::FILE* stream, std::size_t keepAtMost, InputBytes* input) {
    char buffer[1 << 16];
    for (;;) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, stream);
        if (got > 0) {
            std::size_t room = keepAtMost - input->bytes.size();
            input->bytes.append(buffer, got < room ? got : room);
            input->length += got;
        }
        if (got < sizeof buffer) return !std::ferror(stream);
    }
}

}  // namespace

bool ReadInput(const Options& options, std::size_t keepAtMost, InputBytes* input,
               std::string* error) {
    input->bytes.clear();
    input->length = 0;
    if (options.haveText) {
        input->length = options.text.size();
        input->bytes = options.text.substr(0, keepAtMost);
        return true;
    }
    bool fromStdin = options.inputPath == "-";
    std::FILE* stream = fromStdin ? stdin : std::fopen(options.inputPath.c_str(), "rb");
    if (stream == nullptr) {
        *error = "cannot open input '" + options.inputPath + "': " + std::strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = ReadStream(stream, keepAtMost, input);
    int readErrno = errno;
    if (!fromStdin) std::fclose(stream);
    if (!ok) {
        *error = "cannot read input '" + options.inputPath +
                 "': " + std::strerror(readErrno != 0 ? readErrno : EIO);
        return false;
    }
    return true;
}
