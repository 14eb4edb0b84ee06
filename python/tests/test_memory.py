"""Memory stays flat over 100,000 calls: no reference kept to the caller's
objects, no Python object and no library allocation left behind."""

import ctypes
import gc
import sys
import tracemalloc

import pellicorde

from cases import INPUTS

CALLS = 100_000


class MallInfo2(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in
                ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks", "uordblks", "fordblks",
                 "keepcost")]


_libc = ctypes.CDLL(None)
_libc.mallinfo2.restype = MallInfo2


def heap_in_use():
    """Bytes malloc has handed out (the library's allocations among them)."""
    info = _libc.mallinfo2()
    return info.uordblks + info.hblkhd


def calls(data):
    """One round of everything that allocates in the library."""
    symbol = pellicorde.encode(data, optimal=True)
    symbol.codewords
    symbol.modules
    symbol.to_raster()
    symbol.to_svg()
    pellicorde.encode_macro(data)


def test_caller_objects_gain_no_references():
    data = bytearray(INPUTS["W2"])
    name = "file-name"
    before = sys.getrefcount(data), sys.getrefcount(name)
    for _ in range(1000):
        pellicorde.encode_macro(data, macro_name=name)
        calls(data)
    assert (sys.getrefcount(data), sys.getrefcount(name)) == before
    data.extend(b"!")  # not exported any more


def test_results_hold_only_their_own_references():
    symbol = pellicorde.encode(INPUTS["W2"])
    assert sys.getrefcount(symbol) == 2  # the name and the argument
    view = symbol.modules
    del symbol
    assert view.tobytes()  # the view keeps what it shows


def test_heap_returns_to_its_value_after_each_call():
    data = INPUTS["W2"]
    calls(data)
    gc.collect()
    gc.disable()
    try:
        unchanged = 0
        for _ in range(200):
            before = heap_in_use()
            calls(data)
            unchanged += heap_in_use() == before
    finally:
        gc.enable()
    assert unchanged >= 190, unchanged  # Python's own caches may move a few times


def test_memory_is_flat_over_many_calls():
    data = INPUTS["W2"]
    for _ in range(1000):
        calls(data)
    gc.collect()
    tracemalloc.start()
    traced_before = tracemalloc.get_traced_memory()[0]
    heap_before = heap_in_use()
    for _ in range(CALLS // 5):
        pellicorde.encode(data).codewords
        pellicorde.encode(data).modules
        pellicorde.encode(data).to_raster()
        pellicorde.encode(data).to_svg()
        pellicorde.encode_macro(data)
    gc.collect()
    traced_growth = tracemalloc.get_traced_memory()[0] - traced_before
    tracemalloc.stop()
    heap_growth = heap_in_use() - heap_before
    # A leak of one object or one allocation a call would be >= 100,000 x 16 bytes.
    assert traced_growth < 64 * 1024, traced_growth
    assert heap_growth < 256 * 1024, heap_growth
