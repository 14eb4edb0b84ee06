#!/bin/sh
# Builds everything and runs every test: the Linux suite, the fault hooks'
# build (verify against a faulty encoder), the Windows DLLs' suites under
# Wine, the Python package, a short benchmark report, the sanitizer builds,
# the fuzz targets and the npm package. Needs what tools/install-test-deps.sh
# installs.
#   PELLICORDE_FUZZ_SECONDS  time per fuzz target (default 40)
#   PELLICORDE_SKIP          space-separated stages to skip:
#                            linux faults windows python bench sanitizers fuzz js
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
skip=" ${PELLICORDE_SKIP:-} "

stage() {
    case "$skip" in *" $1 "*) echo "== skipping $1"; return 1 ;; esac
    echo "== $1"
}

if stage linux; then
    cmake -S . -B build/ci-linux -DCMAKE_BUILD_TYPE=Release -DPELLICORDE_WERROR=ON \
        -DPELLICORDE_BENCH=ON
    cmake --build build/ci-linux -j "$jobs"
    ctest --test-dir build/ci-linux --output-on-failure -j "$jobs"
fi
if stage faults; then
    tools/ci-faults.sh
fi
if stage windows; then
    tools/run-windows-tests.sh
fi
if stage python; then
    # The linux stage's build serves as the reference when it ran.
    if [ -f build/ci-linux/CMakeCache.txt ]; then
        PELLICORDE_BUILD_DIR=build/ci-linux python/run-tests.sh
    else
        python/run-tests.sh
    fi
fi
if stage bench; then
    bench/report.sh --short build/ci-linux
    bench/wine-report.sh
fi
if stage sanitizers; then
    tools/ci-sanitizers.sh
fi
if stage fuzz; then
    tools/ci-fuzz.sh
fi
if stage js; then
    # The npm package (js/): the WebAssembly build and the Node tests against
    # the native library (the linux stage's build when there is one), the
    # demo page in Chromium, the packed tarball installed offline, a short
    # benchmark against bwip-js.
    if [ -f build/ci-linux/CMakeCache.txt ]; then
        export PELLICORDE_NATIVE_BUILD="$PWD/build/ci-linux"
    fi
    (cd js && npm ci --no-audit --no-fund && PELLICORDE_JOBS="$jobs" npm test &&
        npm run test:browser && npm run test:pack && npm run bench -- --short)
fi
echo "== all tests passed"
