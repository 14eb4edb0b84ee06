// Runs the built pellicorde tool as a child process and collects what it did.
#ifndef PELLICORDE_TESTS_CLI_TOOL_RUNNER_H
#define PELLICORDE_TESTS_CLI_TOOL_RUNNER_H

#include <string>
#include <utility>
#include <vector>

namespace clitest {

struct ToolResult {
    int status = -1;  // exit status; -1 when the tool did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

struct ToolRun {
    std::vector<std::string> args;  // after the program name
    std::string input;              // fed to standard input, then closed
    std::string directory;          // working directory; "" = the test's own
    bool outputToDevFull = false;   // standard output is /dev/full instead of a pipe
    bool errorToDevFull = false;    // standard error is /dev/full instead of a pipe
    bool unprivileged = false;      // as root, the child runs as user and group 65534
    // Resource limits set in the child (after dropping privileges), as
    // prlimit sets them: {RLIMIT_AS, 64 << 20}, ...
    std::vector<std::pair<int, unsigned long long>> limits;
};

// The child runs with umask 022.
ToolResult RunTool(const ToolRun& run);

// Starts the tool with standard input on stdinFd and standard output and
// error on /dev/null, without waiting for it; returns its pid, or -1.
int StartTool(const std::vector<std::string>& args, int stdinFd, const std::string& directory);

// Waits for a child of StartTool; its exit status, or -1 when it did not
// exit normally (killed by a signal).
int WaitTool(int pid);

// Shorthand for RunTool with arguments only.
ToolResult RunTool(const std::vector<std::string>& args);

// "pellicorde a b" for failure messages.
std::string CommandLine(const std::vector<std::string>& args);

}  // namespace clitest

#endif
