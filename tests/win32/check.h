// A small harness for the Windows test program: the cross build has no test
// framework, so cases register themselves, checks record failures with file,
// line and the active trace, and main runs every case.
#ifndef PELLICORDE_WINTEST_CHECK_H
#define PELLICORDE_WINTEST_CHECK_H

#include <string>
#include <vector>

namespace wintest {

struct Case {
    const char* name;
    void (*run)();
};

std::vector<Case>& Registry();

struct Registrar {
    Registrar(const char* name, void (*run)()) { Registry().push_back({name, run}); }
};

// Context printed with every failure while it is alive (for table rows).
class Trace {
public:
    explicit Trace(std::string what);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
};

void Fail(const char* file, int line, const std::string& message);
int FailureCount();
int RunAll(const char* filter);  // cases whose name contains filter (null: all)

std::string Format(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

}  // namespace wintest

#define WIN_TEST(name)                                                  \
    static void name();                                                 \
    static ::wintest::Registrar name##_registrar(#name, name);          \
    static void name()

#define CHECK(cond)                                                     \
    do {                                                                \
        if (!(cond)) ::wintest::Fail(__FILE__, __LINE__, "CHECK(" #cond ")"); \
    } while (0)

// Integer comparison that prints both sides.
#define CHECK_EQ(actual, expected)                                                  \
    do {                                                                            \
        const long long a_ = (long long)(actual), e_ = (long long)(expected);       \
        if (a_ != e_)                                                               \
            ::wintest::Fail(__FILE__, __LINE__,                                     \
                            ::wintest::Format("%s is %lld, expected %s = %lld",     \
                                              #actual, a_, #expected, e_));         \
    } while (0)

// A check whose failure text comes from the code under test's helpers:
// an empty string means success.
#define CHECK_NO_MISMATCH(text)                                                 \
    do {                                                                        \
        const std::string m_ = (text);                                          \
        if (!m_.empty()) ::wintest::Fail(__FILE__, __LINE__, #text ": " + m_);  \
    } while (0)

#endif
