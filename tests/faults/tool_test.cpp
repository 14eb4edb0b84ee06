// The tool's --verify against a faulty encoder (the fault named in the
// tool's environment): exit 3, and no file written or replaced; with the
// fault and without --verify the symbol is written, unnoticed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fault_hooks.h"
#include "tool_runner.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FaultTool, VerifyIsExitThreeAndLeavesTheOldFile) {
    const std::string path = ::testing::TempDir() + "verified.png";
    {
        std::ofstream(path) << "old";
    }
    const std::string stage = std::to_string(static_cast<int>(pcd::FaultStage::PatternTable));
    setenv("PELLICORDE_FAULT_STAGE", stage.c_str(), 1);
    const clitest::ToolResult refused = clitest::RunTool({"--verify", "-o", path, "PDF417"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("verify: symbol 1 of 1"), std::string::npos) << refused.err;
    EXPECT_EQ(Contents(path), "old");
    const clitest::ToolResult unnoticed = clitest::RunTool({"-o", path, "PDF417"});
    EXPECT_EQ(unnoticed.status, 0) << unnoticed.err;
    EXPECT_NE(Contents(path), "old");
    unsetenv("PELLICORDE_FAULT_STAGE");
}

}  // namespace
