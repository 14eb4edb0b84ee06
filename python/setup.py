"""Builds the extension pellicorde._pellicorde over the library's C interface.

The library comes from the sources one directory up: CMake builds it as the
static, position-independent libpellicorde.a, which is linked into the
extension, so nothing but the extension is needed at run time. Hence a wheel
from the source tree only, and no sdist.

Environment: PELLICORDE_BUILD_JOBS (default: up to 4 cores) and
PELLICORDE_WERROR=1 (warnings are errors, as in CI).
"""

import os
import re
import subprocess
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
HEADER = ROOT / "include" / "pellicorde" / "pcd.h"


def library_version():
    match = re.search(r'^#define PCD_VERSION_STRING "([^"]+)"', HEADER.read_text(), re.M)
    if match is None:
        raise RuntimeError(f"{HEADER} defines no PCD_VERSION_STRING")
    return match.group(1)


class BuildWithLibrary(build_ext):
    """Builds libpellicorde.a first and links it into every extension."""

    def run(self):
        build = Path(self.build_temp).resolve() / "library"
        jobs = os.environ.get("PELLICORDE_BUILD_JOBS") or str(min(4, os.cpu_count() or 1))
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
             "-DBUILD_SHARED_LIBS=OFF", "-DPELLICORDE_TESTS=OFF", "-DPELLICORDE_CLI=OFF"],
            check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "pellicorde", "-j", jobs],
                       check=True)
        archives = sorted(build.glob("**/libpellicorde.a"))
        if len(archives) != 1:
            raise RuntimeError(f"expected one libpellicorde.a under {build}, found {archives}")
        headers = [str(path) for path in (ROOT / "include").glob("**/*.h")] + \
            [str(path) for path in (HERE / "src").glob("*.h")]
        for extension in self.extensions:
            extension.extra_objects.append(str(archives[0]))
            # setuptools looks at nothing but the sources to decide on a rebuild.
            extension.depends += [str(archives[0])] + headers
        super().run()


warnings = ["-Wall", "-Wextra"] + (["-Werror"] if os.environ.get("PELLICORDE_WERROR") == "1" else [])

setup(
    version=library_version(),
    packages=["pellicorde"],
    package_data={"pellicorde": ["py.typed", "*.pyi"]},
    ext_modules=[
        Extension(
            "pellicorde._pellicorde",
            sources=[str(path.relative_to(HERE)) for path in sorted((HERE / "src").glob("*.cpp"))],
            include_dirs=[str(ROOT / "include")],
            language="c++",
            extra_compile_args=["-std=c++17", "-fvisibility=hidden", "-O2", "-g0"] + warnings,
            # The library's symbols stay inside the extension: a libpellicorde.so
            # loaded by something else in the same process cannot clash with them.
            extra_link_args=["-Wl,--exclude-libs,ALL"],
        )
    ],
    cmdclass={"build_ext": BuildWithLibrary},
)
