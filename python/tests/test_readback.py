"""Symbols drawn with to_png read back to their bytes with zxing-cpp."""

import io
import random

import pellicorde
import pytest
import zxingcpp
from PIL import Image

from cases import READBACK, READBACK_RANDOM


def random_cases():
    rng = random.Random(23)
    alphabet = [bytes(range(256)), b"0123456789", b"ABCDEFGHIJ KLMNOPQRSTUVWXYZ", b"abcdefghij.,;:!?-"]
    cases = []
    for _ in range(READBACK_RANDOM):
        data = b"".join(bytes(rng.choice(pool) for _ in range(rng.randint(1, 60)))
                        for pool in rng.choices(alphabet, k=rng.randint(1, 6)))
        options = rng.choice([{}, {"optimal": True}, {"columns": rng.randint(2, 12)}, {"level": rng.randint(0, 6)}])
        draw = rng.choice([{}, {"rotate": 180}, {"module": (3, 8)}, {"invert": False, "quiet": 3}])
        cases.append((data, options, draw))
    return cases


def read(png):
    image = Image.open(io.BytesIO(png))
    result = zxingcpp.read_barcode(image, formats=zxingcpp.BarcodeFormat.PDF417)
    assert result is not None and result.valid, "zxing-cpp found no PDF417 symbol"
    return result.bytes


@pytest.mark.parametrize("data,options,draw", READBACK + random_cases())
def test_png_reads_back_to_the_bytes(data, options, draw):
    png = pellicorde.encode(data, **options).to_png(**draw)
    assert png.startswith(b"\x89PNG\r\n\x1a\n")
    assert read(png) == data


def test_macro_symbols_read_back_to_their_pieces():
    data = bytes(range(32, 127)) * 40
    for symbol in pellicorde.encode_macro(data, columns=8):
        piece = data[symbol.input_offset:symbol.input_offset + symbol.input_length]
        assert read(symbol.to_png()) == piece
