#!/usr/bin/env bash
# The benchmark report: runs pellicorde_bench once and prints, per workload,
# the median CPU time per symbol of our encoder and exports and of zint and
# zxing-cpp, each peer's ratio to ours, the growth series, the painter
# against a memset of its bitmap, allocation counts and the targets; the
# fewest-codeword encoding, the bitmaps and the SVG against zint 2.16; the
# tool end to end against zint 2.16's command-line tool (one symbol as a
# process, a 5,000-line batch to PNG on a disk folder and on tmpfs); then the
# tool's peak memory on the largest pictures (/usr/bin/time -v, Debian
# package "time"). Each goal's line says met or not met. Figures only: the
# exit status is 0 whatever they say, non-zero only when something cannot be
# built or run.
#
# Usage: bench/report.sh [--short] [BUILD_DIR]
#   --short    3 repetitions of short timings and a 500-line batch (CI);
#              default 9 repetitions and 5,000 lines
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
lines=5000  # of the batch comparison
runs=100    # of one symbol as a process
build=build/bench
for arg in "$@"; do
    case "$arg" in
        --short) repetitions=3; min_time=0.01; short=--short; lines=500; runs=20 ;;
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
    cmake --build "$build" -j2 --target pellicorde_bench pellicorde_cli pellicorde_bench_spawn >&2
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


# Our pictures against zint 2.16's (built with the fewest-codeword one).
pictures=$build/bench/zint216/pellicorde_bench_zint216
echo
if [ -x "$pictures" ]; then
    "$pictures" $short
else
    echo "Pictures against zint 2.16 skipped: zint 2.16 not built (no PELLICORDE_ZINT216_TARBALL)"
fi

scratch=$(mktemp -d)
shm=
trap 'rm -rf "$scratch" ${shm:+"$shm"}' EXIT

# The tool end to end against zint 2.16's front end, both writing PNG: one
# symbol as a process, and a batch of lines on a disk folder (the build
# tree) and on tmpfs, ours on one thread and on the default threads, zint's
# (serial) with its options reset per line (cmake/zint216-batch-reset.cmake).
spawn=$build/bench/pellicorde_bench_spawn
zint_cli=$(cat "$build/zint216-cli.txt" 2>/dev/null || true)
echo
if [ ! -x "$spawn" ] || [ -z "$zint_cli" ] || [ ! -x "$zint_cli" ]; then
    echo "Tool against zint 2.16's command-line tool skipped: zint 2.16's front end not built"
else
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
    goal() {  # what, ratio, bound
        awk -v w="$1" -v r="$2" -v b="$3" \
            'BEGIN { printf "  %-60s %8.2f  (>= %g)  %s\n", w, r, b, (r >= b ? "met" : "not met") }' \
            >>"$scratch/goals.txt"
    }
    : >"$scratch/goals.txt"
    echo "Tool end to end against zint 2.16's command-line tool ($("$zint_cli" --version 2>&1 | head -n 1 | tr -s ' ')), PNG files"
    echo "  one symbol as a process, median wall time of $runs runs (ratio = zint's time / ours)"
    printf '  %-8s %10s %10s %8s\n' "" "ours" "zint 2.16" "ratio"
    for id in W1 W2; do
        text=$(cat "bench/workloads/$id.bin")
        ours=$("$spawn" "$runs" "$cli" -o "$scratch/one.png" -- "$text")
        theirs=$("$spawn" "$runs" "$zint_cli" -b PDF417 -o "$scratch/zint.png" -d "$text")
        r=$(ratio "$theirs" "$ours")
        printf '  %-8s %8s us %8s us %8s\n' "$id" "$ours" "$theirs" "$r"
        goal "one symbol as a process no slower than zint 2.16's, $id" "$r" 1
    done
    # Lines of a label printer's day: numbers, names and codes.
    awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; ++i)
        printf "Order %06d / Customer %d / Item %c%c-%04d / Qty %d\n", i, (i * 7919) % 100000,
               65 + i % 26, 65 + (i * 7) % 26, (i * 31) % 10000, 1 + i % 12 }' >"$scratch/lines.txt"
    shm=$(mktemp -d /dev/shm/pellicorde-bench.XXXXXX 2>/dev/null || true)
    disk=$build/bench-batch
    echo "  a $lines-line batch to PNG, median wall time of 3 runs (ratio = zint's time / ours)"
    printf '  %-22s %10s %10s %10s %10s %10s\n' "" "ours -j 1" "ours" "zint 2.16" "ratio -j 1" "ratio"
    for where in disk tmpfs; do
        dir=$disk
        [ "$where" = tmpfs ] && dir=$shm
        if [ -z "$dir" ]; then
            echo "  $where: no tmpfs at /dev/shm"
            continue
        fi
        rm -rf "$dir/out" && mkdir -p "$dir/out"
        one=$("$spawn" 3 "$cli" --batch -j 1 -i "$scratch/lines.txt" -o "$dir/out/o~~~~~.png")
        all=$("$spawn" 3 "$cli" --batch -i "$scratch/lines.txt" -o "$dir/out/d~~~~~.png")
        theirs=$("$spawn" 3 "$zint_cli" -b PDF417 --batch -i "$scratch/lines.txt" -o "$dir/out/z~~~~~.png")
        fs=$(df -T "$dir" | awk 'NR == 2 { print $2 }')
        r1=$(ratio "$theirs" "$one")
        printf '  %-22s %7.0f ms %7.0f ms %7.0f ms %10s %10s\n' "$where ($fs)" \
            "$(ratio "$one" 1000)" "$(ratio "$all" 1000)" "$(ratio "$theirs" 1000)" "$r1" \
            "$(ratio "$theirs" "$all")"
        goal "batch on one core at least 1.5x zint 2.16's, $where ($fs)" "$r1" 1.5
        rm -rf "$dir/out"
    done
    echo "  Goals (ratio from this run)"
    cat "$scratch/goals.txt"
fi

# Peak memory of the tool: the largest workload by size at the default
# size, as PNG and as BMP (the exports' bitmap), then the largest pictures:
# above 200 million pixels in grey, in colour and turned, and the widest
# row the options allow in colour. The PNG is written row by row.
workloads=bench/workloads
largest=
for file in "$workloads"/*.bin; do
    if [ -z "$largest" ] || [ "$(wc -c <"$file")" -gt "$(wc -c <"$largest")" ]; then
        largest=$file
    fi
done
echo
echo "Peak memory of the tool, /usr/bin/time -v (goal: at most 16 MiB for any PNG)"
if [ ! -x /usr/bin/time ]; then
    echo "  not measured: /usr/bin/time is missing (install the Debian package \"time\")"
    exit 0
fi
big=$workloads/W5.bin
peak() {  # label, format, goal (yes/no), tool arguments...
    local label=$1 format=$2 goal=$3
    shift 3
    if /usr/bin/time -v -o "$scratch/time.txt" "$cli" "$@" -o "$scratch/symbol.$format" \
            >/dev/null 2>"$scratch/cli.txt"; then
        local kib size
        kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$scratch/time.txt")
        size=$(file -b "$scratch/symbol.$format" | sed -n 's/.*, \([0-9]* x [0-9]*\),.*/\1/p')
        printf '  %-44s %-17s %8d KiB' "$label" "${size:-}" "$kib"
        if [ "$goal" = yes ]; then
            [ "$kib" -le 16384 ] && echo "  met" || echo "  not met"
        else
            echo
        fi
    else
        echo "  $label: the tool failed: $(head -n 1 "$scratch/cli.txt")"
    fi
    rm -f "$scratch/symbol.$format"
}
name=$(basename "$largest" .bin)
peak "$name ($(wc -c <"$largest") bytes), png, 2x6" png yes --input "$largest"
peak "$name ($(wc -c <"$largest") bytes), bmp, 2x6" bmp no --input "$largest"
peak "W5, png 60x180, grey" png yes -m 60x180 --input "$big"
peak "W5, png 60x180, colour" png yes -m 60x180 --fg 003366 --input "$big"
peak "W5, png 60x180, colour, turned 90" png yes -m 60x180 --fg 003366 --rotate 90 --input "$big"
peak "widest colour row: 30 columns at 1000x1" png yes -m 1000x1 -c 30 -q 0 --fg 003366 PDF417
