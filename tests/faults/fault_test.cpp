// Each encoder stage's fault hook makes verify refuse every symbol of its
// table, while the same request without verify is accepted (the fault is
// silent) and with the hook off passes verify.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include "fault_cases.h"

namespace {

using faults_test::FaultCase;

pcd_status Encode(const FaultCase& c, bool verify, pcd::FaultStage stage, std::string* message) {
    pcd_options o;
    pcd_options_init(&o);
    if (c.options != nullptr) c.options(&o);
    o.verify = verify ? 1 : 0;
    pcd::g_faultStage = stage;
    pcd_result* result = pcd_encode(c.input.data(), c.input.size(), &o);
    pcd::g_faultStage = pcd::FaultStage::None;
    const pcd_status status = result->status;
    *message = result->message;
    pcd_result_free(result);
    return status;
}

TEST(FaultHooks, VerifyRefusesEverySymbolOfAFaultyStage) {
    int stages[8] = {};
    for (const FaultCase& c : faults_test::FaultCases()) {
        SCOPED_TRACE(std::string(c.name) + ", stage " + std::to_string(static_cast<int>(c.stage)));
        std::string message;
        EXPECT_EQ(Encode(c, true, pcd::FaultStage::None, &message), PCD_OK) << message;
        EXPECT_EQ(Encode(c, false, c.stage, &message), PCD_OK) << message;
        EXPECT_EQ(Encode(c, true, c.stage, &message), PCD_ERR_VERIFY);
        EXPECT_EQ(message.rfind("verify: symbol ", 0), 0u) << message;
        ++stages[static_cast<int>(c.stage)];
    }
    for (int stage = 1; stage < 8; ++stage) EXPECT_GT(stages[stage], 0) << "stage " << stage << " untested";
}

}  // namespace
