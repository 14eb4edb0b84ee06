#!/bin/bash
# Builds the libFuzzer targets with clang-14 under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time, starting from
# a copy of its seed corpus (fuzz/corpus/<target>) and its saved findings
# (fuzz/regressions/<target>). A crash, a broken invariant (the checks
# abort), a leak, a timeout or running out of memory fails the run; the
# input is kept under <build>/run/<target>/findings/ and belongs, once the
# fault is mended, in fuzz/regressions/<target>/.
#
#   PELLICORDE_FUZZ_SECONDS  seconds per target (60)
#   PELLICORDE_FUZZ_BUILD    build directory (build/ci-fuzz)
#   PELLICORDE_FUZZ_TARGETS  targets to run (all that were built)
#   PELLICORDE_JOBS          parallel build jobs (nproc)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${PELLICORDE_FUZZ_SECONDS:-60}
dir=${PELLICORDE_FUZZ_BUILD:-build/ci-fuzz}
jobs=${PELLICORDE_JOBS:-$(nproc 2>/dev/null || echo 2)}

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all"
# The encoder's Reed-Solomon tables are computed at compile time, beyond
# clang's default constexpr step limit.
cxx_extra="-fconstexpr-steps=50000000"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELLICORDE_FUZZ=ON -DPELLICORDE_TESTS=OFF -DPELLICORDE_CLI=OFF -DPELLICORDE_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$sanitize" "-DCMAKE_CXX_FLAGS=$sanitize $cxx_extra"
cmake --build "$dir" -j "$jobs"

targets=${PELLICORDE_FUZZ_TARGETS:-$(cd "$dir/fuzz" && ls fuzz_* | sed 's/^fuzz_//' | sort)}
[[ -n $targets ]] || { echo "no fuzz targets were built" >&2; exit 1; }

# Profile writes sync their files; a memory file system keeps that cheap.
scratch_base=/tmp
[[ -w /dev/shm ]] && scratch_base=/dev/shm

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
summary=()
for target in $targets; do
    work="$dir/run/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/findings"
    cp fuzz/corpus/"$target"/* "$work/corpus/"
    seeds=$(ls "$work/corpus" | wc -l)
    inputs=("$work/corpus")
    if [[ -d fuzz/regressions/$target ]] && [[ -n $(ls -A "fuzz/regressions/$target") ]]; then
        inputs+=("fuzz/regressions/$target")
    fi
    options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=8192
             -print_final_stats=1 -artifact_prefix="$work/findings/")
    case $target in
        encode_text) options+=(-dict=fuzz/dict/encode_text.dict) ;;
        profile | make_pdf417ex) options+=(-dict=fuzz/dict/ini.dict) ;;
    esac
    scratch=$(mktemp -d -p "$scratch_base" pellicorde-fuzz.XXXXXX)
    echo "== fuzz_$target for ${seconds}s ($seeds seeds)"
    status=0
    TMPDIR=$scratch "$dir/fuzz/fuzz_$target" "${options[@]}" "${inputs[@]}" >"$work/log" 2>&1 || status=$?
    rm -rf "$scratch"
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
    corpus=$(ls "$work/corpus" | wc -l)
    summary+=("$(printf '%-18s %10s executions %6s/s  corpus %4s -> %4s' "$target" "${executions:-?}" \
        "${speed:-?}" "$seeds" "$corpus")")
    if [[ $status -ne 0 ]]; then
        failed+=("$target")
        echo "fuzz_$target failed (status $status); its report:"
        grep -E 'invariant violated|ERROR|SUMMARY|Test unit written|==[0-9]+==' "$work/log" | head -40 || true
        tail -20 "$work/log"
    fi
done

echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz findings in: ${failed[*]} (inputs under $dir/run/<target>/findings/)" >&2
    exit 1
fi
echo "== fuzzing: no findings"
