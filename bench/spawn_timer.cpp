// pellicorde_bench_spawn: the wall time of a program run as a process, as a
// shell would start it, for bench/report.sh's end-to-end comparisons.
//
//   pellicorde_bench_spawn RUNS PROGRAM [ARGUMENT...]
//
// Runs PROGRAM RUNS times, one after the other, with standard output and
// error on /dev/null, and prints the median wall time in microseconds. Exit
// status 1 when a run fails to start or exits with a non-zero status (its
// command line is named on standard error).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
    const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
    if (runs < 1) {
        std::fprintf(stderr, "usage: pellicorde_bench_spawn RUNS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<double> micros;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid;
        int status = 0;
        if (posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::string line;
            for (int k = 2; k < argc; ++k) line += std::string(k > 2 ? " " : "") + argv[k];
            std::fprintf(stderr, "pellicorde_bench_spawn: '%s' failed\n", line.c_str());
            return 1;
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%.0f\n", micros[micros.size() / 2]);
    return 0;
}
