/*
 * Runs the tool in a forked child and turns what it did into plain values for the tests. RunTool
 * puts pipes on the child's three standard streams, applies the privilege, limit and directory
 * settings between fork and exec, then moves bytes in a poll loop until every pipe is closed, and
 * reaps the child last. StartTool and WaitTool split starting from reaping for tests that act
 * while the tool runs. Setup that fails in the child ends in _exit with 124 to 127, so it reaches
 * the caller as an ordinary exit status.
 */
#include "tool_runner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace clitest {

namespace {

void CloseBoth(int pipeEnds[2]) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

}  // namespace

ToolResult RunTool(const ToolRun& run) {
    ToolResult result;
    int in[2], out[2], err[2];
    if (pipe(in) != 0) return result;
    if (pipe(out) != 0) {
        CloseBoth(in);
        return result;
    }
    if (pipe(err) != 0) {
        CloseBoth(in);
        CloseBoth(out);
        return result;
    }
    std::vector<std::string> argv0 = {PELLICORDE_TOOL};
    argv0.insert(argv0.end(), run.args.begin(), run.args.end());
    // The pointers are taken only once argv0 is complete, since a later insertion could move the
    // strings they point into.
    std::vector<char*> argv;
    for (std::string& arg : argv0) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        if (run.outputToDevFull) {
            int full = open("/dev/full", O_WRONLY);
            dup2(full, STDOUT_FILENO);
        } else {
            dup2(out[1], STDOUT_FILENO);
        }
        if (run.errorToDevFull) {
            int full = open("/dev/full", O_WRONLY);
            dup2(full, STDERR_FILENO);
        } else {
            dup2(err[1], STDERR_FILENO);
        }
        // The child must not keep in[1]: while it holds a write end of its own standard input, it
        // would never see end of input.
        CloseBoth(in);
        CloseBoth(out);
        CloseBoth(err);
        umask(022);
        // Groups go first and the user last, because after setuid the process no longer has the
        // right to change its groups.
        if (run.unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(125);
        for (const auto& limit : run.limits) {
            // Soft and hard limit are equal, so an unprivileged tool cannot raise its own limit
            // again.
            const rlimit value{static_cast<rlim_t>(limit.second), static_cast<rlim_t>(limit.second)};
            if (setrlimit(static_cast<__rlimit_resource>(limit.first), &value) != 0) _exit(124);
        }
        if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With out[1] or err[1] still open here, the reads below would never report end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (child < 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return result;
    }
    // Feed and drain at the same time so that neither side blocks the other.
    std::signal(SIGPIPE, SIG_IGN);
    std::size_t fed = 0;
    int toChild = in[1];
    if (run.input.empty()) {
        close(toChild);
        toChild = -1;
    }
    int fromOut = out[0], fromErr = err[0];
    while (fromOut >= 0 || fromErr >= 0 || toChild >= 0) {
        pollfd fds[3];
        int count = 0;
        if (toChild >= 0) fds[count++] = {toChild, POLLOUT, 0};
        if (fromOut >= 0) fds[count++] = {fromOut, POLLIN, 0};
        if (fromErr >= 0) fds[count++] = {fromErr, POLLIN, 0};
        // The 60 seconds count from the last activity, not from the start. A killed child leaves
        // status at -1, with the output gathered so far.
        if (poll(fds, count, 60000) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == toChild) {
                ssize_t wrote = write(toChild, run.input.data() + fed, run.input.size() - fed);
                if (wrote > 0) fed += static_cast<std::size_t>(wrote);
                // A tool that exits without reading everything makes write fail, as SIGPIPE is
                // ignored; the rest of the input is dropped and the run goes on.
                if (wrote < 0 || fed == run.input.size()) {
                    close(toChild);
                    toChild = -1;
                }
                continue;
            }
            char buffer[65536];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            std::string& sink = fds[i].fd == fromOut ? result.out : result.err;
            if (got > 0) {
                sink.append(buffer, static_cast<std::size_t>(got));
            } else {
                // End of file and a read error both retire the stream; -1 keeps it out of the next
                // poll and of the final closing.
                close(fds[i].fd);
                (fds[i].fd == fromOut ? fromOut : fromErr) = -1;
            }
        }
    }
    for (int fd : {toChild, fromOut, fromErr})
        if (fd >= 0) close(fd);
    int wstatus = 0;
    if (waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    return result;
}

// The caller keeps its own stdinFd open and should pass the pid to WaitTool, or the finished child
// stays a zombie.
int StartTool(const std::vector<std::string>& args, int stdinFd, const std::string& directory) {
    std::vector<std::string> argv0 = {PELLICORDE_TOOL};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv0) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(stdinFd, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

int WaitTool(int pid) {
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
    return WEXITSTATUS(wstatus);
}

ToolResult RunTool(const std::vector<std::string>& args) {
    ToolRun run;
    run.args = args;
    return RunTool(run);
}

// Arguments are joined without quoting: {"-o", "a b"} gives "pellicorde -o a b".
std::string CommandLine(const std::vector<std::string>& args) {
    std::string line = "pellicorde";
    for (const std::string& arg : args) line += " " + arg;
    return line;
}

}  // namespace clitest
