#!/bin/sh
# The Python package's tests, as CI runs them (tools/run-tests.sh, stage
# python), with Debian's /usr/bin/python3 and what tools/install-test-deps.sh
# installs, offline:
#   1. the library's shared build and the tool, the tests' reference
#      (PELLICORDE_BUILD_DIR, default build/python-lib; CI reuses build/ci-linux)
#   2. pip install ./python into a venv with --system-site-packages, pytest
#   3. the wheel (python3 -m build), installed into a fresh venv with
#      --no-index, runs the README's first example
#   4. a short benchmark run
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
python=/usr/bin/python3
work=$root/build/python
lib_build=${PELLICORDE_BUILD_DIR:-build/python-lib}
jobs=$(nproc 2>/dev/null || echo 2)
export PELLICORDE_WERROR=1 PELLICORDE_BUILD_JOBS="$jobs"

if [ ! -f "$lib_build/CMakeCache.txt" ]; then
    cmake -S . -B "$lib_build" -DCMAKE_BUILD_TYPE=Release -DPELLICORDE_TESTS=OFF
fi
cmake --build "$lib_build" --target pellicorde pellicorde_cli -j "$jobs"
export PELLICORDE_LIBRARY="$root/$lib_build/api/libpellicorde.so"
export PELLICORDE_TOOL="$root/$lib_build/cli/pellicorde"

rm -rf "$work"
mkdir -p "$work"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-build-isolation --no-index ./python
# From another directory, so that python/pellicorde (without its extension)
# is not the package imported.
(cd "$work" && venv/bin/python -m pytest -p no:cacheprovider "$root/python/tests")

"$python" -m build --no-isolation --wheel --outdir "$work/dist" python/ > "$work/wheel.log"
"$python" -m venv "$work/fresh"
"$work/fresh/bin/pip" install --quiet --no-index "$work"/dist/pellicorde-*.whl
(cd "$work" && fresh/bin/python "$root/python/tests/readme_example.py" "$root/python/README.md")
echo "the wheel runs the README example in a fresh venv"

"$work/venv/bin/python" python/bench/benchmark.py --short
