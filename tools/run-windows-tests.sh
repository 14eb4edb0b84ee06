#!/bin/sh
# Cross-builds Pellicorde.dll for 32-bit and 64-bit Windows (presets win32
# and win64), runs each build's tests under Wine in a prefix of its own
# architecture (the zip and the README's programs included), and shows that
# both DLLs draw the same pixels for the same input.
# Needs g++-mingw-w64-i686, g++-mingw-w64-x86-64, wine, wine32:i386 and
# wine64 (tools/install-test-deps.sh).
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
