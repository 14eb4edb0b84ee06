#!/bin/sh
# The fault hooks' build (PELLICORDE_FAULT_HOOKS=ON, in build/ci-faults):
# each encoder stage made to go wrong in turn, and verify refusing every
# symbol it touches, also through the tool's --verify (tests/faults). Only
# the library, the tool and the two tests are built; such a build is never
# installed.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/ci-faults -DCMAKE_BUILD_TYPE=Release -DPELLICORDE_WERROR=ON \
    -DPELLICORDE_FAULT_HOOKS=ON -DPELLICORDE_CLI=ON
cmake --build build/ci-faults -j "$jobs" --target fault_tests fault_tool_tests
ctest --test-dir build/ci-faults --output-on-failure -R '^faults\.'
