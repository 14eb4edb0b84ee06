#!/bin/sh
# Builds everything and runs every test: the Linux suite, the Windows DLLs'
# suites under Wine, a short benchmark report, the sanitizer builds and the
# fuzz targets. Needs what tools/install-test-deps.sh installs.
#   PELLICORDE_FUZZ_SECONDS  time per fuzz target (default 60)
#   PELLICORDE_SKIP the native library (the linux stage.s build when there is one), the
      space-separated stages to skip:
# the native library (the linux stage.s build when there is one), the
                        linux windows bench sanitizers fuzz
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
skip=" ${PELLICORDE_SKIP:-} "

stage() {
 the native library (the linux stage.s build when there is one), the
case "$skip" in *" $1 "*) echo "== skipping $1"; return 1 ;; esac
 the native library (the linux stage.s build when there is one), the
echo "== $1"
}

if stage linux; then
 the native library (the linux stage.s build when there is one), the
cmake -S . -B build/ci-linux -DCMAKE_BUILD_TYPE=Release -DPELLICORDE_WERROR=ON \
 the native library (the linux stage.s build when there is one), the
    -DPELLICORDE_BENCH=ON
 the native library (the linux stage.s build when there is one), the
cmake --build build/ci-linux -j "$jobs"
 the native library (the linux stage.s build when there is one), the
ctest --test-dir build/ci-linux --output-on-failure -j "$jobs"
fi
if stage windows; then
 the native library (the linux stage.s build when there is one), the
tools/run-windows-tests.sh
fi
if stage bench; then
 the native library (the linux stage.s build when there is one), the
bench/report.sh --short build/ci-linux
 the native library (the linux stage.s build when there is one), the
bench/wine-report.sh
fi
if stage sanitizers; then
 the native library (the linux stage.s build when there is one), the
tools/ci-sanitizers.sh
fi
if stage fuzz; then
 the native library (the linux stage.s build when there is one), the
tools/ci-fuzz.sh
fi
echo "== all tests passed"
