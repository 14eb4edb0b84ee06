// Compiled only with PELLICORDE_FAULT_HOOKS (see fault_hooks.h).
#include "fault_hooks.h"

#include <cstdlib>

namespace pcd {

namespace {

// A child process (the tool under test) takes its fault from the
// environment: PELLICORDE_FAULT_STAGE, a FaultStage number.
FaultStage StageFromEnvironment() {
    const char* value = std::getenv("PELLICORDE_FAULT_STAGE");
    if (value == nullptr) return FaultStage::None;
    const int stage = std::atoi(value);
    if (stage < 0 || stage > static_cast<int>(FaultStage::MatrixLayout)) return FaultStage::None;
    return static_cast<FaultStage>(stage);
}

}  // namespace

thread_local FaultStage g_faultStage = StageFromEnvironment();

}  // namespace pcd
