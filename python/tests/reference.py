"""The C interface itself, through ctypes over libpellicorde.so: the
reference every test compares the package with.

PELLICORDE_LIBRARY names the library (tools/run-tests.sh sets it from its
build). The records below are pcd.h's up to the last field the tests set;
the library's init functions fill its own records, which may have grown, so
each is made in a buffer with room to spare and keeps the size the init
function set.
"""

import ctypes
import os
from dataclasses import dataclass
from typing import List, Optional, Tuple


class Options(ctypes.Structure):
    _fields_ = [
        ("size", ctypes.c_size_t),
        ("columns", ctypes.c_int),
        ("rows", ctypes.c_int),
        ("level", ctypes.c_int),
        ("aspect", ctypes.c_float),
        ("exact_shape", ctypes.c_int),
        ("invert", ctypes.c_int),
        ("compact", ctypes.c_int),
        ("reader_init", ctypes.c_int),
        ("eci", ctypes.c_int32),
        ("utf8", ctypes.c_int),
        ("macro", ctypes.c_int),
        ("macro_id", ctypes.c_char_p),
        ("macro_name", ctypes.c_char_p),
        ("optimal", ctypes.c_int),
        ("trace", ctypes.c_void_p),
        ("trace_context", ctypes.c_void_p),
        ("verify", ctypes.c_int),
        ("trace_all_bytes", ctypes.c_int),
        ("micro", ctypes.c_int),
        ("charset", ctypes.c_char_p),
        ("macro_sender", ctypes.c_char_p),
        ("macro_addressee", ctypes.c_char_p),
        ("macro_timestamp", ctypes.c_int64),
        ("macro_file_size", ctypes.c_int64),
        ("macro_checksum", ctypes.c_int32),
        ("macro_index", ctypes.c_int32),
        ("macro_count", ctypes.c_int32),
    ]


class SymbolRecord(ctypes.Structure):
    _fields_ = [
        ("rows", ctypes.c_int),
        ("columns", ctypes.c_int),
        ("level", ctypes.c_int),
        ("module_columns", ctypes.c_int),
        ("row_bytes", ctypes.c_int),
        ("matrix", ctypes.POINTER(ctypes.c_ubyte)),
        ("matrix_bytes", ctypes.c_size_t),
        ("codewords", ctypes.POINTER(ctypes.c_int32)),
        ("codeword_count", ctypes.c_int),
        ("data_codewords", ctypes.c_int),
        ("pad_codewords", ctypes.c_int),
        ("changed", ctypes.c_uint),
        ("flags", ctypes.c_uint),
        ("input_offset", ctypes.c_size_t),
        ("input_length", ctypes.c_size_t),
    ]


class Result(ctypes.Structure):
    _fields_ = [
        ("status", ctypes.c_int),
        ("message", ctypes.c_char_p),
        ("symbol_count", ctypes.c_size_t),
        ("symbols", ctypes.POINTER(SymbolRecord)),
    ]


class RasterOptions(ctypes.Structure):
    _fields_ = [
        ("size", ctypes.c_size_t),
        ("module_width", ctypes.c_int),
        ("module_height", ctypes.c_int),
        ("quiet", ctypes.c_int),
        ("dark", ctypes.c_uint32),
        ("light", ctypes.c_uint32),
        ("rotation", ctypes.c_int),
        ("rgb", ctypes.c_int),
    ]


class Raster(ctypes.Structure):
    _fields_ = [
        ("status", ctypes.c_int),
        ("message", ctypes.c_char_p),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("channels", ctypes.c_int),
        ("stride", ctypes.c_size_t),
        ("pixels", ctypes.POINTER(ctypes.c_ubyte)),
    ]


def _load():
    path = os.environ.get("PELLICORDE_LIBRARY")
    if not path:
        raise RuntimeError("set PELLICORDE_LIBRARY to a built libpellicorde.so (python/run-tests.sh does)")
    lib = ctypes.CDLL(path)
    lib.pcd_options_init.argtypes = [ctypes.POINTER(Options)]
    lib.pcd_options_init_sized.argtypes = [ctypes.POINTER(Options), ctypes.c_size_t]
    lib.pcd_encode.restype = ctypes.POINTER(Result)
    lib.pcd_encode.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(Options)]
    lib.pcd_result_free.argtypes = [ctypes.POINTER(Result)]
    lib.pcd_status_name.restype = ctypes.c_char_p
    lib.pcd_status_name.argtypes = [ctypes.c_int]
    lib.pcd_raster_options_init.argtypes = [ctypes.POINTER(RasterOptions)]
    lib.pcd_render_raster.restype = ctypes.POINTER(Raster)
    lib.pcd_render_raster.argtypes = [ctypes.POINTER(SymbolRecord), ctypes.POINTER(RasterOptions)]
    lib.pcd_raster_free.argtypes = [ctypes.POINTER(Raster)]
    lib.pcd_version.restype = ctypes.c_char_p
    lib.pcd_module_size_for_dpi.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
    return lib


LIB = _load()


@dataclass
class Picture:
    width: int
    height: int
    channels: int
    pixels: bytes


@dataclass
class ReferenceSymbol:
    rows: int
    columns: int
    level: int
    module_columns: int
    codewords: Tuple[int, ...]
    matrix: List[List[int]]  # rows of modules, 1 dark
    data_codewords: int
    pad_codewords: int
    changed: int
    flags: int
    input_offset: int
    input_length: int
    picture: Optional[Picture]


@dataclass
class Outcome:
    status: int
    message: str
    symbols: List[ReferenceSymbol]


def status_name(status: int) -> str:
    return LIB.pcd_status_name(status).decode()


def version() -> str:
    return LIB.pcd_version().decode()


def module_size_for_dpi(x_dpi: int, y_dpi: int) -> Tuple[int, int]:
    width, height = ctypes.c_int(), ctypes.c_int()
    status = LIB.pcd_module_size_for_dpi(x_dpi, y_dpi, ctypes.byref(width), ctypes.byref(height))
    if status != 0:
        raise AssertionError(f"no module size for {x_dpi} x {y_dpi} dpi: status {status}")
    return width.value, height.value


RECORD_ROOM = 4096  # bytes, beyond any options record the library may grow


def _record(kind, init):
    """A record of `kind` filled by the library's init function, in a buffer
    larger than the library's own record, returned with the buffer."""
    buffer = ctypes.create_string_buffer(RECORD_ROOM)
    record = kind.from_buffer(buffer)
    init(ctypes.byref(record))
    return record, buffer


def _picture(record, raster_fields) -> Picture:
    options, _room = _record(RasterOptions, LIB.pcd_raster_options_init)
    for name, value in raster_fields.items():
        setattr(options, name, value)
    raster = LIB.pcd_render_raster(ctypes.byref(record), ctypes.byref(options))
    try:
        r = raster.contents
        if r.status != 0:
            raise AssertionError(f"reference raster failed: {r.message.decode()}")
        return Picture(r.width, r.height, r.channels, ctypes.string_at(r.pixels, r.stride * r.height))
    finally:
        LIB.pcd_raster_free(raster)


def encode(data: bytes, raster=None, **fields) -> Outcome:
    """pcd_encode with the named pcd_options fields set; with raster (a dict of
    pcd_raster_options fields), each symbol's pcd_render_raster too."""
    # pcd_options_init itself writes a 0.1.0 record; the sized one the
    # record of this file's layout, as the header's macro asks for it.
    options, _room = _record(Options, lambda record: LIB.pcd_options_init_sized(record, ctypes.sizeof(Options)))
    known = {name for name, _type in Options._fields_}
    for name, value in fields.items():
        if name not in known:
            raise AttributeError(f"pcd_options has no field {name} here")
        setattr(options, name, value.encode() if isinstance(value, str) else value)
    result = LIB.pcd_encode(data, len(data), ctypes.byref(options))
    try:
        r = result.contents
        symbols = []
        for i in range(r.symbol_count):
            s = r.symbols[i]
            matrix = [
                [s.matrix[row * s.row_bytes + column // 8] >> (7 - column % 8) & 1 for column in range(s.module_columns)]
                for row in range(s.rows)
            ]
            symbols.append(
                ReferenceSymbol(
                    s.rows, s.columns, s.level, s.module_columns,
                    tuple(s.codewords[k] for k in range(s.codeword_count)), matrix,
                    s.data_codewords, s.pad_codewords, s.changed, s.flags, s.input_offset, s.input_length,
                    _picture(s, raster) if raster is not None else None,
                )
            )
        return Outcome(r.status, r.message.decode(), symbols)
    finally:
        LIB.pcd_result_free(result)
