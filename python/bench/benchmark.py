#!/usr/bin/env python3
"""Speed of the Python package, in one run: median µs per symbol of encode
and of encode + to_png on W1 to W6, against zxing-cpp's Python writer
(zxingcpp.write_barcode: str only, it returns a picture, an 8-bit grey
numpy array) and pdf417gen where it is installed; then encode on 1, 2 and
4 threads.

Like for like: the ratio is the peer's time over encode + to_raster drawn
as the picture the peer returns, its module width and height in pixels,
its quiet zone and its 8-bit grey, read from the peer's own picture of W1
at the start of the run. The to_raster column of the default look (2 x 6
modules, quiet zone 2) is shown beside it.

    python/bench/benchmark.py [--short]
"""

import argparse
import hashlib
import statistics
import sys
import threading
import time
from pathlib import Path

import pellicorde

sys.path.insert(0, str(Path(__file__).resolve().parent))
import workloads  # noqa: E402

try:
    import zxingcpp
except ImportError:
    zxingcpp = None
try:
    import pdf417gen
except ImportError:
    pdf417gen = None


def median_us(call, rounds, budget):
    """Median over rounds of the mean µs of one call; each round as many
    calls as fit about budget / rounds seconds."""
    start = time.perf_counter()
    call()
    once = max(time.perf_counter() - start, 1e-7)
    per_round = max(1, int(budget / rounds / once))
    means = []
    for _ in range(rounds):
        start = time.perf_counter()
        for _ in range(per_round):
            call()
        means.append((time.perf_counter() - start) / per_round * 1e6)
    return statistics.median(means)


def text_of(data):
    try:
        return data.decode("ascii")
    except UnicodeDecodeError:
        return None  # the peers take text only


def threaded_us(call, threads, calls):
    """Wall µs per call with `threads` threads each making `calls` calls."""
    barrier = threading.Barrier(threads + 1)

    def work():
        barrier.wait()
        for _ in range(calls):
            call()

    pool = [threading.Thread(target=work) for _ in range(threads)]
    for thread in pool:
        thread.start()
    barrier.wait()
    start = time.perf_counter()
    for thread in pool:
        thread.join()
    return (time.perf_counter() - start) / (threads * calls) * 1e6


def runs(line):
    """Lengths of the runs of equal values along a sequence."""
    lengths, count = [], 1
    for before, value in zip(line, line[1:]):
        if value == before:
            count += 1
        else:
            lengths.append(count)
            count = 1
    return lengths + [count]


def peer_look(text):
    """The draw options of the picture zxingcpp.write_barcode returns for
    text: module=(width, height) and quiet in module widths, checked to be
    an 8-bit grey picture of black on white with the same quiet zone on
    every side."""
    picture = zxingcpp.write_barcode(zxingcpp.BarcodeFormat.PDF417, text)
    if picture.dtype.name != "uint8" or picture.ndim != 2 or set(picture.flat) != {0, 255}:
        raise SystemExit(f"zxing-cpp's picture is {picture.dtype} of {picture.ndim} axes, not black and white grey")
    dark = [[int(value == 0) for value in row] for row in picture.tolist()]
    dark_rows = [y for y, row in enumerate(dark) if any(row)]
    dark_columns = [x for x in range(len(dark[0])) if any(row[x] for row in dark)]
    quiet = {dark_rows[0], len(dark) - 1 - dark_rows[-1], dark_columns[0], len(dark[0]) - 1 - dark_columns[-1]}
    if len(quiet) != 1:
        raise SystemExit(f"zxing-cpp's quiet zone differs by side: {sorted(quiet)}")
    quiet = quiet.pop()
    # Every row starts with the start pattern, 8 dark modules; the rows of a
    # module row are equal, and a module row's height divides every band.
    width = runs(dark[quiet])[1] // 8
    bands = runs([tuple(row) for row in dark[quiet:len(dark) - quiet]])
    height = min(bands)
    if quiet % width or any(band % height for band in bands):
        raise SystemExit(f"zxing-cpp's picture: module {width} x {height} does not fit quiet {quiet} or bands {set(bands)}")
    return {"module": (width, height), "quiet": quiet // width}


def fmt(value):
    return f"{value:10.1f}" if value is not None else f"{'-':>10}"


def ratio(peer, ours):
    return f"{peer / ours:7.1f}x" if peer is not None else f"{'-':>8}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--short", action="store_true", help="fewer rounds (as CI runs it)")
    args = parser.parse_args()
    rounds, budget = (5, 0.25) if args.short else (15, 1.5)
    loads = workloads.load()

    print(f"pellicorde {pellicorde.__version__} for Python {sys.version.split()[0]}; "
          f"zxing-cpp: {'python3-zxing-cpp' if zxingcpp else 'not installed'}; "
          f"pdf417gen: {getattr(pdf417gen, '__version__', 'installed') if pdf417gen else 'not installed'}")
    look = peer_look(text_of(loads["W1"][0])) if zxingcpp is not None else {"module": (1, 4), "quiet": 30}
    print(f"median µs per symbol; +raster: encode + to_raster(), the default 2 x 6 look in grey; "
          f"+peer's: encode + to_raster(module={look['module']}, quiet={look['quiet']}), the peer's picture "
          f"(8-bit grey, module {look['module'][0]} x {look['module'][1]} px, quiet zone "
          f"{look['quiet'] * look['module'][0]} px); ratio: the peer's time over +peer's")
    print(f"{'':4}{'encode':>10}{'+to_png':>10}{'+raster':>10}{'+peer_s':>10}{'zxing-cpp':>10}{'ratio':>8}"
          f"{'pdf417gen':>10}{'ratio':>8}".replace("+peer_s", "+peer's"))
    for name, (data, options) in loads.items():
        ours = median_us(lambda: pellicorde.encode(data, **options), rounds, budget)
        png = median_us(lambda: pellicorde.encode(data, **options).to_png(), rounds, budget)
        raster = median_us(lambda: pellicorde.encode(data, **options).to_raster(), rounds, budget)
        alike = median_us(lambda: pellicorde.encode(data, **options).to_raster(**look), rounds, budget)
        text = text_of(data)
        zx = gen = None
        if zxingcpp is not None and text is not None:
            zx = median_us(lambda: zxingcpp.write_barcode(zxingcpp.BarcodeFormat.PDF417, text), rounds, budget)
        if pdf417gen is not None and text is not None:
            columns = options.get("columns", 6)
            gen = median_us(lambda: pdf417gen.render_image(pdf417gen.encode(text, columns=columns)),
                            rounds, budget)
        print(f"{name:4}{fmt(ours)}{fmt(png)}{fmt(raster)}{fmt(alike)}{fmt(zx)}{ratio(zx, alike)}"
              f"{fmt(gen)}{ratio(gen, alike)}")

    counts = (1, 2, 4)
    print()
    print("encode on threads: wall µs per symbol (speed-up over 1 thread); last row, the machine's own")
    print("scaling: hashlib.sha256 of 16 kB, which releases the GIL too")
    print(f"{'':7}" + "".join(f"{f'{n} thread' + ('s' if n > 1 else ''):>20}" for n in counts))
    block = bytes(16000)
    rows = [(name, lambda data=data, options=options: pellicorde.encode(data, **options))
            for name, (data, options) in loads.items()]
    for name, call in rows + [("sha256", lambda: hashlib.sha256(block))]:
        single = median_us(call, 3, budget / 2)
        calls = max(20, int(budget * 1e6 / single / 4))
        cells = []
        base = None
        for n in counts:
            us = statistics.median(threaded_us(call, n, calls) for _ in range(3))
            base = base or us
            cells.append(f"{us:12.1f} ({base / us:4.2f}x)")
        print(f"{name:7}" + "".join(f"{cell:>20}" for cell in cells))


if __name__ == "__main__":
    main()
