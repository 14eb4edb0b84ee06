// Fault injection for the tests of verify, one fault per encoder stage. Only
// a build configured with PELLICORDE_FAULT_HOOKS=ON (a test build, never a
// release) has them: there a test names the stage that goes wrong. In every
// other build FaultActive is constant false and each hook compiles to
// nothing, so the kernels are exactly as without it.
#ifndef PELLICORDE_FAULT_HOOKS_H
#define PELLICORDE_FAULT_HOOKS_H

namespace pcd {

enum class FaultStage {
    None,
    TextCompaction,     // the two values of a text codeword swapped
    ByteCompaction,     // the first two bytes of a group swapped; single bytes off by 0x80
    NumericCompaction,  // a short chunk of digits scaled by one power of ten too few
    ReedSolomon,        // the last error-correction codeword off by one
    RowIndicators,      // (rows) mod 3 where (rows - 1) mod 3 belongs
    PatternTable,       // in cluster 6, the patterns of each even value and the next swapped
    MatrixLayout,       // the rows laid out bottom-up
};

#ifdef PELLICORDE_FAULT_HOOKS
// The stage that goes wrong on this thread: FaultStage::None unless the
// environment names one (PELLICORDE_FAULT_STAGE, its number).
extern thread_local FaultStage g_faultStage;
inline bool FaultActive(FaultStage stage) { return g_faultStage == stage; }
#else
constexpr bool FaultActive(FaultStage) { return false; }
#endif

}  // namespace pcd

#endif
