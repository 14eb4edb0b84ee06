#!/bin/sh
# Installs, on Debian 12, everything the build and every test need: the
# compilers, the decoder and peer libraries (ZXing Java with a JDK too), the Windows cross compiler and
# Wine (32-bit, hence the i386 architecture, and 64-bit), for the npm
# package emscripten, Chromium and Node, for the bindings' tests Mono's
# C# compiler and Free Pascal, and what the Python package builds and tests
# with, and Ghostscript and poppler-utils for the print formats' tests.
set -eu
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
apt-get update
apt-get install -y --no-install-recommends \
    build-essential cmake pkg-config ca-certificates ghostscript poppler-utils \
    libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
    libzxing-dev libzint-dev libzxing-core-java openjdk-17-jdk-headless \
    clang-14 libclang-rt-14-dev llvm-14 valgrind time strace util-linux \
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 zip \
    python3-dev python3-venv python3-setuptools python3-wheel python3-build pybind11-dev \
    python3-pytest python3-numpy python3-zxing-cpp python3-pil \
    emscripten chromium mono-mcs mono-runtime fp-compiler
# The npm package's tests need Node 18 or later with npm; Debian's, unless
# the machine has one.
if ! command -v npm >/dev/null 2>&1; then
    apt-get install -y --no-install-recommends nodejs npm
fi
