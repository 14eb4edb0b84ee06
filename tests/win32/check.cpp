/*
 * Keeps the registered cases, the stack of active traces and the count of failed checks, and runs
 * the cases in order of registration. A failed check is printed with the traces alive at that
 * moment and does not stop its case.
 */
#include "check.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace wintest {
namespace {

std::vector<std::string>& Traces() {
    static std::vector<std::string> traces;
    return traces;
}

int failures = 0;

}  // namespace

// A local static exists from the first call on, so registrars in other source files can add cases
// during static initialisation, whatever its order.
std::vector<Case>& Registry() {
    static std::vector<Case> cases;
    return cases;
}

Trace::Trace(std::string what) { Traces().push_back(std::move(what)); }
// Removes the newest entry, so traces must end in reverse order of creation, as scoped locals do.
Trace::~Trace() { Traces().pop_back(); }

std::string Format(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void Fail(const char* file, int line, const std::string& message) {
    ++failures;
    std::fprintf(stderr, "%s:%d: FAILED: %s\n", file, line, message.c_str());
    for (const std::string& trace : Traces()) std::fprintf(stderr, "    while: %s\n", trace.c_str());
    std::fflush(stderr);
}

int FailureCount() { return failures; }

int RunAll(const char* filter) {
    int failedCases = 0;
    int ran = 0;
    for (const Case& c : Registry()) {
        if (filter != nullptr && std::strstr(c.name, filter) == nullptr) continue;
        ++ran;
        std::fprintf(stderr, "[ RUN      ] %s\n", c.name);
        // A case returns nothing, so it counts as failed if the counter moved while it ran.
        const int before = failures;
        c.run();
        const bool ok = failures == before;
        if (!ok) ++failedCases;
        std::fprintf(stderr, "[ %s ] %s\n", ok ? "      OK" : " FAILED ", c.name);
        std::fflush(stderr);
    }
    std::fprintf(stderr, "%d case(s) run, %d failed, %d check(s) failed\n", ran, failedCases,
                 failures);
    // A filter that matches no case is a failure, so a mistyped name cannot pass.
    if (ran == 0) return 1;
    return failedCases == 0 ? 0 : 1;
}

}  // namespace wintest
