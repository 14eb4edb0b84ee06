// Compiled only with PELLICORDE_FAULT_HOOKS (see fault_hooks.h).
#include "fault_hooks.h"

namespace pcd {

thread_local FaultStage g_faultStage = FaultStage::None;

}  // namespace pcd
