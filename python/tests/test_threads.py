"""Threads: the same results as a serial run, and the GIL released while
the library works."""

import threading
import time
from concurrent.futures import ThreadPoolExecutor

import pellicorde

from cases import INPUTS, OPTIONS


def work():
    return [(data, options) for data in INPUTS.values() if data for options in OPTIONS.values()]


def result(job):
    data, options = job
    try:
        symbol = pellicorde.encode(data, **options)
    except pellicorde.Error as error:
        return type(error).__name__, str(error)
    return symbol.codewords, bytes(symbol.modules), symbol.to_svg()


def test_threads_give_the_serial_results():
    jobs = work() * 3
    serial = [result(job) for job in jobs]
    with ThreadPoolExecutor(max_workers=8) as pool:
        assert list(pool.map(result, jobs)) == serial


def test_a_python_thread_runs_while_a_long_macro_encodes():
    data = bytes(range(256)) * 4096  # 1 MiB
    count = 0
    stop = threading.Event()

    def counter():
        nonlocal count
        while not stop.is_set():
            count += 1

    thread = threading.Thread(target=counter)
    thread.start()
    try:
        while count == 0:
            pass
        start, before = time.perf_counter(), count
        time.sleep(0.05)
        alone = (count - before) / (time.perf_counter() - start)  # counts a second with the GIL to itself
        start, before = time.perf_counter(), count
        symbols = pellicorde.encode_macro(data)
        elapsed, during = time.perf_counter() - start, count - before
    finally:
        stop.set()
        thread.join()
    assert len(symbols) > 100
    # With the GIL held for the call, the counter would barely move; released,
    # it counts on as if alone (a quarter of that allows for a busy machine).
    assert during > alone * elapsed / 4, (during, alone * elapsed)
