#!/bin/sh
# Cross-builds Pellicorde.dll (preset win32), runs its tests under Wine,
# packs the distribution zip and checks what went into it.
# Needs g++-mingw-w64-i686, wine and wine32:i386 (tools/install-test-deps.sh).
set -eu
cd "$(dirname "$0")/.."

for tool in i686-w64-mingw32-g++-win32 i686-w64-mingw32-dlltool wine; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "run-win32-tests: $tool is missing (Debian: g++-mingw-w64-i686 wine wine32:i386)" >&2
        exit 1
    }
done

cmake --preset win32
cmake --build --preset win32
ctest --preset win32
cmake --build --preset win32-package

zip=$(ls build/win32/Pellicorde-*-win32.zip)
listing=$(cmake -E tar tf "$zip")
for f in bin/Pellicorde.dll lib/Pellicorde.lib lib/Pellicorde.def include/pellicorde/pellicorde.h \
         README.md LICENSE; do
    echo "$listing" | grep -q "^Pellicorde-[0-9.]*-win32/$f\$" || { echo "run-win32-tests: $zip lacks $f" >&2; exit 1; }
done
echo "== $zip:"
echo "$listing"
