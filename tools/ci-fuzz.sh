#!/bin/bash
# Builds the libFuzzer targets with clang-14 under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time, starting from
# a copy of its seed corpus (fuzz/corpus/<target>) and its saved findings
# (fuzz/regressions/<target>). A crash, a broken invariant (the checks
# abort), a leak, a timeout or running out of memory fails the run; the
# input is kept under <build>/run/<target>/findings/ and belongs, once the
# fault is mended, in fuzz/regressions/<target>/.
#
#   tools/ci-fuzz.sh [TOTAL [WORKERS]]
#
# TOTAL is the fuzzing time of the whole run, shared evenly by the targets:
# seconds, or a number with s, m or h (1h). Without it each target gets
# PELLICORDE_FUZZ_SECONDS. Targets run side by side, cores / WORKERS at a time. WORKERS is the number of fuzzing processes per
# target (libFuzzer's -fork), a number or "all" for every core; default 1.
# An hour on all cores: tools/ci-fuzz.sh 1h all
#
#   PELLICORDE_FUZZ_SECONDS  seconds per target without TOTAL (40)
#   PELLICORDE_FUZZ_BUILD    build directory (build/ci-fuzz)
#   PELLICORDE_FUZZ_TARGETS  targets to run (all that were built)
#   PELLICORDE_JOBS          parallel build jobs (nproc)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: tools/ci-fuzz.sh [TOTAL[s|m|h] [WORKERS|all]]" >&2
    exit 2
}
seconds_of() {
    local n=${1%[smh]}
    [[ $n =~ ^[0-9]+$ ]] || usage
    case $1 in
        *h) echo $((n * 3600)) ;;
        *m) echo $((n * 60)) ;;
        *) echo "$n" ;;
    esac
}
[[ $# -le 2 ]] || usage
total=
[[ $# -ge 1 ]] && total=$(seconds_of "$1")
workers=${2:-1}
[[ $workers == all ]] && workers=$(nproc 2>/dev/null || echo 1)
[[ $workers =~ ^[0-9]+$ && $workers -ge 1 ]] || usage

dir=${PELLICORDE_FUZZ_BUILD:-build/ci-fuzz}
jobs=${PELLICORDE_JOBS:-$(nproc 2>/dev/null || echo 2)}

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all"
# The encoder's Reed-Solomon tables are computed at compile time, beyond
# clang's default constexpr step limit.
cxx_extra="-fconstexpr-steps=50000000"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELLICORDE_FUZZ=ON -DPELLICORDE_TESTS=OFF -DPELLICORDE_CLI=ON -DPELLICORDE_BENCH=OFF -DPELLICORDE_WERROR=ON \
    "-DCMAKE_C_FLAGS=$sanitize" "-DCMAKE_CXX_FLAGS=$sanitize $cxx_extra"
cmake --build "$dir" -j "$jobs"

targets=${PELLICORDE_FUZZ_TARGETS:-$(cd "$dir/fuzz" && ls fuzz_* | sed 's/^fuzz_//' | sort)}
[[ -n $targets ]] || { echo "no fuzz targets were built" >&2; exit 1; }
count=$(wc -w <<<"$targets")
# Targets run side by side, as many as the cores hold at the workers each.
parallel=$(( jobs / workers ))
[[ $parallel -ge 1 ]] || parallel=1
[[ $parallel -le $count ]] || parallel=$count
if [[ -n $total ]]; then
    seconds=$((total * parallel / count))
    [[ $seconds -ge 1 ]] || seconds=1
else
    seconds=${PELLICORDE_FUZZ_SECONDS:-40}
fi

# Profile writes sync their files; a memory file system keeps that cheap.
scratch_base=/tmp
[[ -w /dev/shm ]] && scratch_base=/dev/shm

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One target's run; its summary line and report go to files in its folder,
# so that several targets can run side by side.
fuzz_one() {
    local target=$1 work="$dir/run/$1" seeds inputs options scratch status executions speed corpus
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/findings"
    cp fuzz/corpus/"$target"/* "$work/corpus/"
    seeds=$(ls "$work/corpus" | wc -l)
    inputs=("$work/corpus")
    if [[ -d fuzz/regressions/$target ]] && [[ -n $(ls -A "fuzz/regressions/$target") ]]; then
        inputs+=("fuzz/regressions/$target")
    fi
    # Without -len_control=0 libFuzzer grows inputs slowly and a short run
    # never reaches the capacity edges (2710 digits, 5420 bytes).
    options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=8192
             -len_control=0 -print_final_stats=1 -artifact_prefix="$work/findings/")
    if [[ $workers -gt 1 ]]; then
        # Fork mode would otherwise carry on past timeouts and running out of memory.
        options+=(-fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0)
    fi
    case $target in
        encode_text) options+=(-dict=fuzz/dict/encode_text.dict) ;;
        profile | make_pdf417ex) options+=(-dict=fuzz/dict/ini.dict) ;;
    esac
    scratch=$(mktemp -d -p "$scratch_base" pellicorde-fuzz.XXXXXX)
    echo "== fuzz_$target for ${seconds}s, $workers worker(s) ($seeds seeds)"
    status=0
    TMPDIR=$scratch "$dir/fuzz/fuzz_$target" "${options[@]}" "${inputs[@]}" >"$work/log" 2>&1 || status=$?
    rm -rf "$scratch"
    if [[ $workers -gt 1 ]]; then
        # The fork server's last status line: "#N: cov: ... exec/s: S ...".
        executions=$(sed -n 's/^#\([0-9]*\): .*/\1/p' "$work/log" | tail -1)
        speed=$(( ${executions:-0} / seconds ))
    else
        executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
        speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
    fi
    corpus=$(ls "$work/corpus" | wc -l)
    printf '%-18s %10s executions %6s/s  corpus %4s -> %4s\n' "$target" "${executions:-?}" \
        "${speed:-?}" "$seeds" "$corpus" >"$work/summary"
    echo "$status" >"$work/status"
}

running=0
for target in $targets; do
    if [[ $running -ge $parallel ]]; then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
done
wait

failed=()
summary=()
for target in $targets; do
    work="$dir/run/$target"
    summary+=("$(cat "$work/summary" 2>/dev/null || echo "$target: no summary")")
    status=$(cat "$work/status" 2>/dev/null || echo 1)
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
