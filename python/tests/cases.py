"""The inputs and options the tests run on (data only; the tests are the
test_*.py files). Options are keyword arguments of the package, named as
the pcd_options fields they set."""

import importlib.util
from pathlib import Path


def _workloads():
    path = Path(__file__).resolve().parents[1] / "bench" / "workloads.py"
    found = importlib.util.spec_from_file_location("pellicorde_bench_workloads", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.load()


# name -> (bytes, the workload's options)
WORKLOADS = _workloads()

INPUTS = {
    "W1": WORKLOADS["W1"][0],
    "W2": WORKLOADS["W2"][0],
    "W3": WORKLOADS["W3"][0],
    "W4": WORKLOADS["W4"][0],
    "W5": WORKLOADS["W5"][0],
    "every-byte": bytes(range(256)),
    "utf8-text": "Crème brûlée, 12 €".encode(),
    "digits-and-text": b"Invoice 12345678901234567890 paid",
    "zero-bytes": b"A\0B\0\0C",
    "empty": b"",
}

# Each option alone, at its edges, then combined.
OPTIONS = {
    "default": {},
    "columns-1": {"columns": 1},
    "columns-30": {"columns": 30},
    "columns-clamped": {"columns": 99},
    "rows-3": {"rows": 3},
    "rows-90": {"rows": 90},
    "rows-clamped": {"rows": 1},
    "level-0": {"level": 0},
    "level-8": {"level": 8},
    "level-clamped": {"level": 12},
    "aspect-wide": {"aspect": 0.1},
    "aspect-tall": {"aspect": 4.0},
    "compact": {"compact": True},
    "optimal": {"optimal": True},
    "eci-3": {"eci": 3},
    "eci-900": {"eci": 900},
    "eci-811799": {"eci": 811799},
    "utf8": {"utf8": True},
    "reader-init": {"reader_init": True},
    "verify": {"verify": True},
    "rows-columns": {"columns": 4, "rows": 20},
    "exact-shape": {"columns": 6, "rows": 30, "exact_shape": True},
    "compact-optimal-level": {"compact": True, "optimal": True, "level": 3},
    "eci-reader-init-columns": {"eci": 810900, "reader_init": True, "columns": 8},
    "utf8-compact-optimal": {"utf8": True, "compact": True, "optimal": True},
    "micro": {"micro": True},
    "charset-auto": {"charset": "auto"},
    "micro-exact-size": {"micro": True, "columns": 4, "rows": 44, "exact_shape": True},
    "everything": {"columns": 10, "level": 4, "compact": True, "optimal": True, "eci": 26,
                   "utf8": True, "reader_init": True, "verify": True},
}

# name -> (data, options of encode_macro)
MACROS = {
    "W3-columns-5": (WORKLOADS["W3"][0], {"columns": 5}),
    "prose-20k": (WORKLOADS["W3"][0] * 20, {}),
    "random-bytes": (WORKLOADS["W5"][0] * 4, {"rows": 12}),
    "id-and-name": (WORKLOADS["W2"][0] * 30, {"macro_id": "004711", "macro_name": "file.txt"}),
    "utf8-pieces": ("Crème brûlée ".encode() * 300, {"utf8": True, "columns": 6}),
    "optimal-compact": (WORKLOADS["W4"][0] * 3, {"optimal": True, "compact": True, "level": 3}),
    "verified": (WORKLOADS["W5"][0] * 3, {"verify": True, "macro_name": "random.bin"}),
    "one-symbol": (b"short", {}),
    "optional-fields": ("Грузовая накладная ".encode() * 60,
                        {"charset": "ISO-8859-5", "macro_id": "004711", "macro_timestamp": 1798761600,
                         "macro_sender": "ACME", "macro_addressee": "Tax Office",
                         "macro_file_size": 1140, "macro_checksum": 4242}),
    "one-segment": (b"piece of a sequence", {"macro_id": "004711", "macro_index": 2, "macro_count": 5,
                                              "macro_file_size": 99, "macro_checksum": 7}),
}

# name -> (function, data, options): refused by the library, whose status
# and message the package must raise.
LIBRARY_ERRORS = {
    "too-long": ("encode", b"x" * 5421, {}),
    "capacity-digits": ("encode", b"1" * 2711, {}),
    "capacity-bytes": ("encode", WORKLOADS["W5"][0] + WORKLOADS["W5"][0][:300], {}),
    "eci-range": ("encode", b"x", {"eci": 811800}),
    "utf8-with-eci": ("encode", b"x", {"utf8": True, "eci": 3}),
    "exact-shape-alone": ("encode", b"x", {"exact_shape": True}),
    "not-utf8": ("encode", b"ok \xff", {"utf8": True}),
    "micro-columns": ("encode", b"x", {"micro": True, "columns": 5}),
    "macro-too-long": ("encode_macro", b"x" * ((1 << 20) + 1), {}),
    "macro-id-malformed": ("encode_macro", b"x", {"macro_id": "12"}),
    "macro-id-triplet": ("encode_macro", b"x", {"macro_id": "900"}),
    "macro-name-empty": ("encode_macro", b"x", {"macro_name": ""}),
    "charset-lacks": ("encode", "€".encode(), {"charset": "ISO-8859-1"}),
    "charset-unknown": ("encode", b"x", {"charset": "klingon"}),
    "macro-shape-too-small": ("encode_macro", b"x" * 100, {"columns": 1, "rows": 3, "level": 8}),
}

# name -> drawing options the raster renderer refuses
DRAWING_ERRORS = {
    "module-zero": {"module": (0, 6)},
    "module-zero-zero": {"module": (0, 0)},
    "module-height-negative": {"module": (2, -1)},
    "quiet-negative": {"quiet": -1},
    "rotation": {"rotate": 45},
    "too-wide": {"module": (100000, 6)},
}

# The pcd_raster_options fields of the drawing options above.
DRAWING_FIELDS = {
    "module": ("module_width", "module_height"),
    "quiet": ("quiet",),
    "rotate": ("rotation",),
}

# name -> (call, expected exception name): wrong types and binding-side values.
BINDING_ERRORS = {
    "data-int": ("encode(3)", "TypeError"),
    "data-list": ("encode([1, 2])", "TypeError"),
    "columns-str": ("encode('x', columns='3')", "TypeError"),
    "columns-float": ("encode('x', columns=3.0)", "TypeError"),
    "compact-str": ("encode('x', compact='yes')", "TypeError"),
    "unknown-keyword": ("encode('x', colums=3)", "TypeError"),
    "macro-keyword-in-encode": ("encode('x', macro_id='004711')", "TypeError"),
    "macro-flag-in-encode": ("encode('x', macro=True)", "TypeError"),
    "macro-id-int": ("encode_macro('x', macro_id=4711)", "TypeError"),
    "eci-overflow": ("encode('x', eci=2**40)", "OverflowError"),
    "colour-name": ("encode('x').to_svg(fg='navy')", "OptionError"),
    "colour-range": ("encode('x').to_svg(bg=0x1000000)", "OptionError"),
    "colour-component": ("encode('x').to_svg(fg=(0, 0, 256))", "OptionError"),
    "module-int": ("encode('x').to_svg(module=3)", "TypeError"),
    "dpi-zero": ("encode('x').to_svg(dpi=0)", "OptionError"),
    "dpi-high": ("encode('x').to_png(dpi=(300, 9000))", "OptionError"),
    "draw-unknown": ("encode('x').to_raster(scale=2)", "TypeError"),
    "module-outside": ("encode('x').module(99, 0)", "IndexError"),
    "not-constructible": ("Symbol()", "TypeError"),
}

# Resolutions whose calibrated module size the pictures take (x, y dpi).
DPIS = [(600, 600), (300, 300), (203, 203), (300, 600), (1, 1), (8999, 8999)]

# A sample read back by zxing-cpp: (data, encode options, drawing options).
READBACK = [
    (INPUTS["W2"], {}, {}),
    (INPUTS["W3"], {"columns": 12}, {"module": (3, 9)}),
    (INPUTS["every-byte"], {"optimal": True}, {}),
    (INPUTS["W4"], {"level": 5}, {"rotate": 90}),
    (INPUTS["zero-bytes"], {"compact": True}, {"quiet": 4}),
    (INPUTS["digits-and-text"], {"reader_init": True}, {"fg": "#003366", "bg": (255, 255, 200)}),
    (INPUTS["W5"][:400], {"rows": 40}, {"rotate": 270, "module": (2, 4)}),
]
READBACK_RANDOM = 12  # random inputs of random lengths and options besides
