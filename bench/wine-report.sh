#!/bin/sh
# The Windows benchmark: cross-builds Pellicorde.dll with pellicorde_dll_bench
# for each architecture asked for, runs it under Wine in a prefix of that
# architecture booted once for the report (and removed after it), and
# prints its table: MakePDF417 (2x6) and MakePDF417Ex
# at module sizes 1x3, 5x1, 3x10 and 5x16, of "PDF417" and of the W3 text,
# against the per-module GDI path of the same exports (their device contexts
# and DIB section around PrtPDF417 at the same sizes), with the ratio and
# each goal's line (at least 10x, met or not met). Figures only:
# the exit status is 0 whatever they say, non-zero when something cannot be
# built or run.
#
# Usage: bench/wine-report.sh [win32] [win64]   (default: win32, and win64
#        when its cross compiler and 64-bit Wine are installed)
# Builds go to build/bench-<arch>. Needs what tools/install-test-deps.sh
# installs for the Windows tests.
set -eu
cd "$(dirname "$0")/.."

have_win64() {
    command -v x86_64-w64-mingw32-g++-win32 >/dev/null 2>&1 &&
        { [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1; }
}

arches=$*
if [ -z "$arches" ]; then
    arches=win32
    if have_win64; then arches="win32 win64"; fi
fi

# One prefix per architecture for the whole report, so that no figure pays
# for a boot that has only just finished.
prefixes=$(mktemp -d "${TMPDIR:-/tmp}/pellicorde-wine-report.XXXXXX")
wineserver=$(dirname "$(command -v wine)")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
export PELLICORDE_WINE_PREFIXES="$prefixes"
stop_wine() {
    for prefix in "$prefixes"/win32 "$prefixes"/win64; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1 || true
    done
    rm -rf "$prefixes"
}
trap stop_wine EXIT
trap 'exit 130' INT TERM

for arch in $arches; do
    case $arch in
        win32) toolchain=cmake/toolchain-mingw-i686.cmake ;;
        win64) toolchain=cmake/toolchain-mingw-x86_64.cmake ;;
        *) echo "wine-report: unknown architecture '$arch' (expected win32 or win64)" >&2; exit 2 ;;
    esac
    build=build/bench-$arch
    echo "== building $build" >&2
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DPELLICORDE_BENCH=ON -DPELLICORDE_TESTS=OFF >&2
    cmake --build "$build" -j2 --target Pellicorde pellicorde_dll_bench >&2
    dll=$(find "$build" -maxdepth 2 -name Pellicorde.dll | head -n 1)
    program=$(find "$build" -name pellicorde_dll_bench.exe | head -n 1)
    [ -n "$dll" ] && [ -n "$program" ] || { echo "wine-report: $build lacks the DLL or the program" >&2; exit 1; }
    echo
    PELLICORDE_WINEARCH=$arch sh tests/win32/run_under_wine.sh "$program" \
        "$(pwd)/$dll" "$(pwd)/bench/workloads/W3.bin" "W3, 1000 B English text"
done
