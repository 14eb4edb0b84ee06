// A scratch directory per test, and small helpers over the tool's outputs.
#ifndef PELLICORDE_TESTS_CLI_FIXTURE_H
#define PELLICORDE_TESTS_CLI_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace clitest {

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the scratch directory.
    std::string Path(const std::string& name) const { return directory_ + "/" + name; }
    // Names in the scratch directory, sorted.
    std::vector<std::string> Entries() const;

    std::string directory_;
};

// The first line of `--format codewords` output after the trace:
// "rows R columns C level L".
struct Shape {
    int rows = 0;
    int columns = 0;
    int level = -1;
    std::vector<int> codewords;
};

// Parses the tool's codewords output (trace lines first). False when it does
// not have the documented form.
bool ParseCodewords(const std::string& out, Shape* shape);

// The lines of text, without their newlines.
std::vector<std::string> Lines(const std::string& text);

// Printable form of bytes for failure messages.
std::string Printable(const std::string& bytes);

}  // namespace clitest

#endif
