#!/bin/sh
# Cross-builds Pellicorde.dll and pcd.dll for 32-bit and 64-bit Windows
# (presets win32 and win64), runs each build's tests under Wine in one
# prefix per architecture shared by all of them (the zip and its README's
# programs included), shows that both DLLs draw the same pixels for the
# same input, and that each zip's pcd.dll gives the Linux library's bytes.
# Needs g++-mingw-w64-i686, g++-mingw-w64-x86-64, wine, wine32:i386 and
# wine64 (tools/install-test-deps.sh), and for the comparison with Linux
# the Linux build PELLICORDE_LINUX_BUILD (default build/ci-linux, which
# tools/run-tests.sh makes first; its missing pieces are built here).
set -eu
cd "$(dirname "$0")/.."

for tool in i686-w64-mingw32-g++-win32 i686-w64-mingw32-dlltool \
            x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-dlltool wine; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "run-windows-tests: $tool is missing (Debian: g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64)" >&2
        exit 1
    }
done
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1 || {
    echo "run-windows-tests: 64-bit Wine is missing (Debian: wine64)" >&2
    exit 1
}

# One Wine prefix per architecture for every program run below; removed at
# the end.
prefixes=$(pwd)/build/wine-prefixes
wineserver=$(dirname "$(command -v wine)")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
rm -rf "$prefixes"
export PELLICORDE_WINE_PREFIXES="$prefixes"
stop_wine() {
    for arch in win32 win64; do
        [ -d "$prefixes/$arch" ] && WINEPREFIX=$prefixes/$arch "$wineserver" -k >/dev/null 2>&1 || true
    done
    rm -rf "$prefixes"
}
trap stop_wine EXIT

for arch in win32 win64; do
    echo "== $arch"
    cmake --preset "$arch"
    cmake --build --preset "$arch"
    ctest --preset "$arch"
    cmake --build --preset "$arch-package"
    echo "== build/$arch/$(cd "build/$arch" && ls Pellicorde-*-"$arch".zip):"
    cmake -E tar tf build/"$arch"/Pellicorde-*-"$arch".zip
done
echo "== the same pixels from both DLLs"
sh tests/win32/compare_bitmaps.sh build/win32 build/win64

echo "== pcd.dll of both zips against the Linux library"
linux=${PELLICORDE_LINUX_BUILD:-build/ci-linux}
[ -f "$linux/CMakeCache.txt" ] || cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DPELLICORDE_WERROR=ON
targets="bindings_pcd_dump bindings_layout"
command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1 && targets="$targets bindings_csharp"
# shellcheck disable=SC2086
cmake --build "$linux" -j 2 --target $targets
sh tests/win32/same_as_linux.sh "$linux" build/win32/Pellicorde-*-win32.zip \
    build/win64/Pellicorde-*-win64.zip
