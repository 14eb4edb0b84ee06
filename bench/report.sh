#!/usr/bin/env bash
# The benchmark report: runs pellicorde_bench once and prints, per workload,
# the median CPU time per symbol of our encoder and exports and of zint and
# zxing-cpp, each peer's ratio to ours, the growth series, the painter
# against a memset of its bitmap, allocation counts and the targets; then the
# peak memory of the command-line tool on the largest workload
# (/usr/bin/time -v, Debian package "time"). Figures only: the exit status is
# 0 whatever they say, non-zero only when something cannot be built or run.
#
# Usage: bench/report.sh [--short] [BUILD_DIR]
#   --short    3 repetitions of short timings (CI); default 9 repetitions
#   BUILD_DIR  a build with -DPELLICORDE_BENCH=ON (default build/bench);
#              configured and built here when its programs are missing
# Google Benchmark's JSON of the run is kept at BUILD_DIR/bench-report.json,
# its progress lines at BUILD_DIR/bench-report.log, the table at
# BUILD_DIR/bench-report.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=9
min_time=0.1
short=
build=build/bench
for arg in "$@"; do
    case "$arg" in
        --short) repetitions=3; min_time=0.01; short=--short ;;
        -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "report.sh: unknown option '$arg' (expected --short or a build directory)" >&2; exit 2 ;;
        *) build=$arg ;;
    esac
done

bench=$build/bench/pellicorde_bench
cli=$build/cli/pellicorde
if [ ! -x "$bench" ] || [ ! -x "$cli" ]; then
    echo "== building $bench and $cli" >&2
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELLICORDE_BENCH=ON >&2
    cmake --build "$build" -j2 --target pellicorde_bench pellicorde_cli >&2
fi

json=$build/bench-report.json
log=$build/bench-report.log
table=$build/bench-report.txt
if ! "$bench" --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time" \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$json" --benchmark_out_format=json >"$table" 2>"$log"; then
    cat "$log" >&2
    echo "report.sh: $bench failed (progress above)" >&2
    exit 1
fi
cat "$table"

# The fewest-codeword encoding against zint 2.16 (built only when its source
# tarball is there).
optimal=$build/bench/optimal/pellicorde_bench_optimal
echo
if [ -x "$optimal" ]; then
    "$optimal" $short
else
    echo "Fewest-codeword benchmark skipped: zint 2.16 not built (no PELLICORDE_ZINT216_TARBALL)"
fi

# verify against encoding alone (pcd_encode with and without options.verify).
verify=$build/bench/verify/pellicorde_bench_verify
echo
if [ ! -x "$verify" ]; then
    cmake --build "$build" -j2 --target pellicorde_bench_verify >&2
fi
"$verify" $short

# Peak memory of the tool: the largest workload by size, written as PNG (the
# tool's own drawing) and as BMP (the library's bitmap from MakePDF417).
workloads=bench/workloads
largest=
for file in "$workloads"/*.bin; do
    if [ -z "$largest" ] || [ "$(wc -c <"$file")" -gt "$(wc -c <"$largest")" ]; then
        largest=$file
    fi
done
echo
echo "Peak memory of the tool on the largest workload, $(basename "$largest" .bin)" \
     "($(wc -c <"$largest") bytes), /usr/bin/time -v:"
if [ ! -x /usr/bin/time ]; then
    echo "  not measured: /usr/bin/time is missing (install the Debian package \"time\")"
    exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for format in png bmp; do
    if /usr/bin/time -v -o "$scratch/time.txt" "$cli" --input "$largest" \
            -o "$scratch/symbol.$format" >/dev/null 2>"$scratch/cli.txt"; then
        awk -v f="$format" -F': ' '/Maximum resident set size/ { printf "  %-4s %8d KiB maximum resident set size\n", f, $2 }' \
            "$scratch/time.txt"
    else
        echo "  $format: the tool failed: $(head -n 1 "$scratch/cli.txt")"
    fi
done
