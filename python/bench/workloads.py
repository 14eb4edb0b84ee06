"""The named workloads W1 to W6 of bench/workloads/ (the library's
benchmark inputs): name -> (bytes, encode options)."""

from pathlib import Path

DIRECTORY = Path(__file__).resolve().parents[2] / "bench" / "workloads"


def load(directory=DIRECTORY):
    loads = {}
    for line in (directory / "workloads.txt").read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        name, _size, columns, level, *_title = line.split()
        options = {}
        if int(columns):
            options["columns"] = int(columns)
        if int(level) >= 0:
            options["level"] = int(level)
        loads[name] = ((directory / f"{name}.bin").read_bytes(), options)
    return loads
