// --version and the manual page.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

TEST(Package, VersionIsTheProjectVersion) {
    ToolResult result = RunTool({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "pellicorde " PELLICORDE_VERSION "\n");
    EXPECT_EQ(result.err, "");
    ToolRun full;
    full.args = {"--version"};
    full.outputToDevFull = true;
    EXPECT_EQ(RunTool(full).status, 3);
}

// Every long option of --help is in the manual page, and the other way round.
TEST(Package, ManualPageNamesEveryOption) {
    std::string manual = ReadFile(PELLICORDE_MANUAL);
    ASSERT_FALSE(manual.empty()) << PELLICORDE_MANUAL;
    EXPECT_EQ(manual.rfind(".TH PELLICORDE 1", 0), 0u) << manual.substr(0, 80);
    EXPECT_NE(manual.find("\"Pellicorde " PELLICORDE_VERSION "\""), std::string::npos)
        << manual.substr(0, 80);
    std::string help = RunTool({"--help"}).out;
    // The page writes "\-\-name" in roff, and "\-" for a hyphen inside a name.
    std::regex option("--([a-z][a-z0-9-]+)");
    std::regex manualOption("\\\\-\\\\-([a-z](?:[a-z0-9]|\\\\-)+)");
    std::set<std::string> inHelp, inManual;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        inHelp.insert((*it)[1]);
    for (auto it = std::sregex_iterator(manual.begin(), manual.end(), manualOption);
         it != std::sregex_iterator(); ++it)
        inManual.insert(std::regex_replace((*it)[1].str(), std::regex("\\\\-"), "-"));
    EXPECT_GE(inHelp.size(), 20u);
    for (const std::string& name : inHelp) EXPECT_TRUE(inManual.count(name)) << "--" << name << " not in the manual";
    for (const std::string& name : inManual) EXPECT_TRUE(inHelp.count(name)) << "--" << name << " not in --help";
}

}  // namespace
}  // namespace clitest
