#!/bin/sh
# Shows that two builds of Pellicorde.dll draw the same pixels: the test
# program of each build dumps the bitmaps of a fixed set of requests
# (bitmap_dump.cpp) under Wine in a prefix of its own architecture, and the
# dumps must be equal byte for byte.
#   compare_bitmaps.sh <build dir> <build dir>    e.g. build/win32 build/win64
# Each build dir is a configured and built win32 or win64 preset.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: compare_bitmaps.sh <build dir> <build dir>" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pellicorde-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

n=0
for build in "$1" "$2"; do
    n=$((n + 1))
    program=$build/tests/win32/pellicorde_win32_test.exe
    dll=$build/Pellicorde.dll
    for f in "$program" "$dll"; do
        [ -f "$f" ] || { echo "compare_bitmaps: $f is missing (build $build first)" >&2; exit 1; }
    done
    # PE32+ files say so in their optional header magic (0x20b).
    if objdump -p "$dll" 2>/dev/null | grep -q 'Magic.*020b' ||
       x86_64-w64-mingw32-objdump -p "$dll" 2>/dev/null | grep -q 'Magic.*020b'; then
        arch=win64
    else
        arch=win32
    fi
    : >"$work/dump$n"  # an existing file, so that the program gets its Windows path
    PELLICORDE_WINEARCH=$arch sh "$here/run_under_wine.sh" "$program" "$(cd "$(dirname "$dll")" && pwd)/Pellicorde.dll" \
        --dump-bitmaps "$work/dump$n" >/dev/null
    echo "compare_bitmaps: $build ($arch): $(grep -ac 'x[0-9]' "$work/dump$n" || true) bitmaps, $(wc -c <"$work/dump$n") bytes"
done
if ! cmp "$work/dump1" "$work/dump2"; then
    echo "compare_bitmaps: the bitmaps of $1 and $2 differ" >&2
    exit 1
fi
echo "compare_bitmaps: $1 and $2 give the same pixels"
