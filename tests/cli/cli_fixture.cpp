/*
 * Gives each test its own scratch directory and turns the tool's text output into lines and
 * numbers. SetUp creates the directory before the test body and TearDown deletes it afterwards, so
 * paths built from it hold only within one test. ParseCodewords builds on Lines and looks only at
 * the last two lines, which lets trace lines come first.
 */
#include "cli_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "decode.h"

namespace clitest {

void CliTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellicorde-cli-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
}

void CliTest::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::string> CliTest::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool ParseCodewords(const std::string& out, Shape* shape) {
    std::vector<std::string> lines = Lines(out);
    if (lines.size() < 2) return false;
    const std::string& header = lines[lines.size() - 2];
    char tail = 0;
    // The %c must stay unmatched: "level 2" gives 3, while "level 2x" gives 4 and is refused.
    if (std::sscanf(header.c_str(), "rows %d columns %d level %d%c", &shape->rows,
                    &shape->columns, &shape->level, &tail) != 3)
        return false;
    const std::string& list = lines.back();
    if (list.empty() || list.front() == ' ' || list.back() == ' ' ||
        list.find("  ") != std::string::npos)
        return false;
    std::istringstream numbers(list);
    shape->codewords.clear();
    for (int value; numbers >> value;) shape->codewords.push_back(value);
    // Extraction also stops at a word that is no number; only reaching the end of the line counts
    // as success.
    return numbers.eof();
}

std::string Printable(const std::string& bytes) { return pellicorde_test::Escape(bytes); }

}  // namespace clitest
