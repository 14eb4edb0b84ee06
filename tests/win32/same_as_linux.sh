#!/bin/sh
# Shows that each zip's pcd.dll gives the bytes the Linux library gives and
# that the bindings' records match the Windows compilers' layout:
# - tests/bindings/pcd_dump.c, built with the zip's architecture's MinGW
#   against its include/ and lib/pcd.lib and run under Wine with bin/pcd.dll
#   beside it, writes for tests/bindings/cases.txt exactly what the Linux
#   build's bindings_pcd_dump writes (codewords, modules, rasters, SVG);
# - tests/bindings/layout.c, built the same way, prints under Wine the
#   offsets and sizes that the C# test computes for the architecture's
#   pointer size (csharp_test.exe layout 4 or 8, when Mono is installed);
#   for win64 they are also those of x86_64 Linux, where the Pascal unit's
#   records are compared with them (fpc has no Windows target here).
#   same_as_linux.sh <linux build dir> <zip>...
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bindings=$here/../bindings
[ $# -ge 2 ] || { echo "usage: same_as_linux.sh <linux build dir> <zip>..." >&2; exit 2; }
linux=$(cd "$1" && pwd)
shift
reference=$linux/tests/bindings/bindings_pcd_dump
csharp=$linux/tests/bindings/csharp/csharp_test.exe
[ -x "$reference" ] || { echo "same_as_linux: $reference is missing (build bindings_pcd_dump)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pellicorde-same.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$reference" --render "$bindings/cases.txt" "$work/linux.dump"

for zip in "$@"; do
    name=$(basename "$zip" .zip)
    case $name in
        *-win32) arch=win32 prefix=i686-w64-mingw32 pointer=4 ;;
        *-win64) arch=win64 prefix=x86_64-w64-mingw32 pointer=8 ;;
        *) echo "same_as_linux: $zip is neither -win32 nor -win64" >&2; exit 2 ;;
    esac
    zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
    mkdir "$work/$arch"
    (cd "$work/$arch" && cmake -E tar xf "$zip")
    top=$work/$arch/$name
    for program in pcd_dump layout; do
        "$prefix-gcc" -Wall -Wextra -Werror -o "$top/$program.exe" "$bindings/$program.c" \
            -I "$top/include" "$top/lib/pcd.lib"
    done
    cp "$top/bin/pcd.dll" "$top/"
    cp "$bindings/cases.txt" "$top/cases.txt"
    : >"$top/windows.dump"  # an existing file, so that the program gets its Windows path
    PELLICORDE_WINEARCH=$arch sh "$here/run_under_wine.sh" "$top/pcd_dump.exe" --render \
        "$top/cases.txt" "$top/windows.dump"
    if ! cmp "$work/linux.dump" "$top/windows.dump"; then
        echo "same_as_linux: pcd.dll of $name and libpellicorde.so differ" >&2
        exit 1
    fi
    echo "same_as_linux: pcd.dll of $name gives the Linux library's $(wc -c <"$top/windows.dump") bytes"

    if command -v mono >/dev/null 2>&1 && [ -f "$csharp" ]; then
        PELLICORDE_WINEARCH=$arch sh "$here/run_under_wine.sh" "$top/layout.exe" | tr -d '\r' >"$top/c.layout"
        mono "$csharp" layout "$pointer" "$top/cs.layout"
        if ! cmp "$top/c.layout" "$top/cs.layout"; then
            echo "same_as_linux: the C# records differ from $prefix-gcc's layout:" >&2
            diff "$top/c.layout" "$top/cs.layout" >&2 || true
            exit 1
        fi
        echo "same_as_linux: the C# records have $prefix-gcc's layout ($(grep -c '\.' "$top/c.layout") fields)"
    else
        echo "same_as_linux: mono or $csharp missing: the C# layout is not compared for $arch"
        PELLICORDE_WINEARCH=$arch sh "$here/run_under_wine.sh" "$top/layout.exe" | tr -d '\r' >"$top/c.layout"
    fi
    if [ "$arch" = win64 ]; then
        "$linux/tests/bindings/bindings_layout" >"$top/linux.layout"
        if ! cmp "$top/c.layout" "$top/linux.layout"; then
            echo "same_as_linux: $prefix-gcc lays pcd.h's records out unlike the Linux compiler:" >&2
            diff "$top/linux.layout" "$top/c.layout" >&2 || true
            exit 1
        fi
        echo "same_as_linux: $prefix-gcc lays pcd.h's records out as x86_64 Linux does"
    fi
done
