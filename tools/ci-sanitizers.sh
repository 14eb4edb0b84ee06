#!/bin/bash
# The whole test suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (LeakSanitizer included), then the threaded
# tests under ThreadSanitizer. Any report fails the run.
#
# The ASan/UBSan build uses clang-14 with -Werror, so that the tests, the
# tool and the library stay free of clang's warnings too (the Linux stage
# builds them with g++). The TSan build uses g++: TSan needs the libstdc++
# it was built against.
#
#   PELLICORDE_ASAN_BUILD  build directory of the ASan/UBSan build (build/ci-asan)
#   PELLICORDE_TSAN_BUILD  build directory of the TSan build (build/ci-tsan)
#   PELLICORDE_JOBS        parallel jobs (nproc)
#   PELLICORDE_SANITIZERS  which builds to run: "asan tsan" (both)
set -euo pipefail
cd "$(dirname "$0")/.."

asan_dir=${PELLICORDE_ASAN_BUILD:-build/ci-asan}
tsan_dir=${PELLICORDE_TSAN_BUILD:-build/ci-tsan}
jobs=${PELLICORDE_JOBS:-$(nproc 2>/dev/null || echo 2)}
which=" ${PELLICORDE_SANITIZERS:-asan tsan} "

common_flags="-O1 -g -fno-omit-frame-pointer"

# configure_sanitized DIR C_COMPILER CXX_COMPILER SANITIZERS EXTRA_COMPILE_FLAGS [CMAKE_OPTION...]
configure_sanitized() {
    local dir=$1 cc=$2 cxx=$3 sanitizers=$4 extra=$5
    shift 5
    local flags="$common_flags -fsanitize=$sanitizers $extra"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_C_COMPILER=$cc" "-DCMAKE_CXX_COMPILER=$cxx" \
        "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=$sanitizers" \
        "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=$sanitizers" \
        -DPELLICORDE_TESTS=ON -DPELLICORDE_BENCH=OFF -DPELLICORDE_FUZZ=OFF "$@"
}

# LeakSanitizer stops the process with ptrace-like means that some
# containers refuse; then the leak questions go to valgrind instead.
lsan_works() {
    local probe
    probe=$(mktemp -d)
    printf '#include <cstdlib>\nint main(){ void* volatile p = std::malloc(8); p = nullptr; return 0; }\n' \
        >"$probe/leak.cpp"
    g++ -fsanitize=address -g "$probe/leak.cpp" -o "$probe/leak"
    local output
    output=$("$probe/leak" 2>&1 || true)
    rm -rf "$probe"
    [[ $output == *"detected memory leaks"* ]]
}

if [[ $which == *" asan "* ]]; then
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer: $asan_dir"
    # The C test programs link the library, whose checks (vptr) need
    # UBSan's C++ runtime, which clang links into C++ programs only: they
    # link as C++ programs here.
    configure_sanitized "$asan_dir" clang-14 clang++-14 address,undefined -fno-sanitize-recover=all \
        -DPELLICORDE_WERROR=ON \
        "-DCMAKE_C_LINK_EXECUTABLE=clang++-14 <FLAGS> <CMAKE_C_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>"
    cmake --build "$asan_dir" -j "$jobs"
    leaks=1
    if ! lsan_works; then
        echo "LeakSanitizer does not work here; leaks are checked with valgrind below"
        leaks=0
    fi
    # consumer.* builds an outside program against the installed library
    # without the sanitizer runtime, which an instrumented library cannot
    # serve; the plain build runs it.
    ASAN_OPTIONS="detect_leaks=$leaks:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs" -E '^consumer\.'
    if [[ $leaks == 0 ]]; then
        plain_dir="$asan_dir/valgrind"
        cmake -S . -B "$plain_dir" -DCMAKE_BUILD_TYPE=Debug -DPELLICORDE_TESTS=ON \
            -DPELLICORDE_BENCH=OFF -DPELLICORDE_CLI=OFF
        cmake --build "$plain_dir" -j "$jobs" --target reliability_tests
        valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect --error-exitcode=1 \
            "$plain_dir/tests/reliability/reliability_tests" --gtest_filter='ExportHeap.LongRun*' >/dev/null
    fi
fi

if [[ $which == *" tsan "* ]]; then
    echo "== ThreadSanitizer: $tsan_dir (tests named threads.*)"
    configure_sanitized "$tsan_dir" gcc g++ thread "" -DPELLICORDE_CLI=OFF
    cmake --build "$tsan_dir" -j "$jobs" --target thread_tests pellicorde_capi_thread_tests
    # Kernels with many random mmap bits place memory where this TSan does
    # not expect it; without address randomisation it runs everywhere.
    run=()
    if ! TSAN_OPTIONS=halt_on_error=1 "$tsan_dir/tests/reliability/thread_tests" --gtest_list_tests >/dev/null 2>&1; then
        echo "ThreadSanitizer cannot start here; running without address randomisation"
        run=(setarch "$(uname -m)" -R)
    fi
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4" \
        "${run[@]}" ctest --test-dir "$tsan_dir" --output-on-failure -R '^threads\.'
    if [[ $(ctest --test-dir "$tsan_dir" -N -R '^threads\.' | grep -c 'Test *#') -eq 0 ]]; then
        echo "no threaded tests found" >&2
        exit 1
    fi
fi
echo "== sanitizers: no findings"
