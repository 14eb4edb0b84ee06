#!/bin/sh
# The fault hooks' build (PELLICORDE_FAULT_HOOKS=ON, in build/ci-faults):
# each encoder stage made to go wrong in turn, and verify refusing every
# symbol it touches (tests/faults). Only the kernels, the C interface and
# the test are built; such a build is never installed.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/ci-faults -DCMAKE_BUILD_TYPE=Release -DPELLICORDE_WERROR=ON \
    -DPELLICORDE_FAULT_HOOKS=ON -DPELLICORDE_CLI=OFF
cmake --build build/ci-faults -j "$jobs" --target fault_tests
ctest --test-dir build/ci-faults --output-on-failure -R '^faults\.'
