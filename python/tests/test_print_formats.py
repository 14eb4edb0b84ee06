"""The print formats from Python: ZPL and ESC/POS read back by parsers of
the test's own against to_raster(), the PDF's page size by pdfinfo, the EPS
bounding boxes, and dots_for_mm against exact integer rounding."""

import math
import re
import shutil
import subprocess

import pellicorde
import pytest

DRAWS = [dict(module=(2, 7)), dict(module=(3, 9), quiet=1, rotate=90), dict(dpi=203)]


def dark_dots(symbol, **draw):
    """The raster's pixels as rows of 0/1 (1 = dark), from to_raster()."""
    pixels = symbol.to_raster(**draw)
    return [[1 if pixels[y, x] < 128 else 0 for x in range(pixels.shape[1])] for y in range(pixels.shape[0])]


def unpack(bits, row_bytes, rows, width):
    return [[(bits[y * row_bytes + x // 8] >> (7 - x % 8)) & 1 for x in range(width)] for y in range(rows)]


def parse_zpl(text):
    match = re.fullmatch(rb"\^XA\n\^FO(\d+),(\d+)\^GFA,(\d+),(\d+),(\d+),([0-9A-F]*)\^FS\n\^XZ\n", text)
    assert match, text[:60]
    total, data, row_bytes = (int(match.group(i)) for i in (3, 4, 5))
    hex_digits = match.group(6)
    assert total == data == len(hex_digits) // 2 and total % row_bytes == 0
    return (int(match.group(1)), int(match.group(2))), row_bytes, bytes.fromhex(hex_digits.decode())


def parse_escpos(data):
    bits, rows, at, row_bytes = b"", 0, 0, None
    while at < len(data):
        assert data[at:at + 4] == b"\x1d\x76\x30\x00", at
        x, y = data[at + 4] | data[at + 5] << 8, data[at + 6] | data[at + 7] << 8
        assert row_bytes in (None, x) and 1 <= y <= 2303
        row_bytes = x
        bits += data[at + 8:at + 8 + x * y]
        rows += y
        at += 8 + x * y
    return row_bytes, rows, bits


@pytest.mark.parametrize("draw", DRAWS, ids=str)
def test_zpl_and_escpos_hold_the_rasters_dots(draw):
    symbol = pellicorde.encode("ACME 123")
    expected = dark_dots(symbol, **draw)
    height, width = len(expected), len(expected[0])
    origin, row_bytes, bits = parse_zpl(symbol.to_zpl(**draw))
    assert origin == (0, 0) and row_bytes == (width + 7) // 8
    assert unpack(bits, row_bytes, len(bits) // row_bytes, width) == expected
    row_bytes, rows, bits = parse_escpos(symbol.to_escpos(**draw))
    assert rows == height and unpack(bits, row_bytes, rows, width) == expected


def test_labels_refuse_colours_and_wide_receipts():
    symbol = pellicorde.encode("ACME 123")
    with pytest.raises(TypeError, match="fg, bg and invert"):
        symbol.to_zpl(invert=True)
    with pytest.raises(pellicorde.ImageSizeError, match="dots wide"):
        symbol.to_escpos(module=(8, 24))


@pytest.mark.skipif(shutil.which("pdfinfo") is None, reason="poppler-utils is not installed")
def test_pdf_page_and_eps_box_are_the_physical_size(tmp_path):
    symbol = pellicorde.encode("ACME 123")
    draw = dict(module=(3, 9), dpi=300)
    width, height = (symbol.module_columns + 4) * 3, symbol.rows * 9 + 12
    points = (width * 72 / 300, height * 72 / 300)
    pdf = symbol.to_pdf(**draw)
    assert pdf.startswith(b"%PDF-1.4\n")
    (tmp_path / "s.pdf").write_bytes(pdf)
    info = subprocess.run(["pdfinfo", str(tmp_path / "s.pdf")], capture_output=True, text=True, check=True).stdout
    page = [float(v) for v in re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info).groups()]
    assert page == pytest.approx(points, abs=0.01)
    eps = symbol.to_eps(**draw).decode()
    box = [int(v) for v in re.search(r"%%BoundingBox: 0 0 (\d+) (\d+)", eps).groups()]
    hi_res = [float(v) for v in re.search(r"%%HiResBoundingBox: 0 0 ([\d.]+) ([\d.]+)", eps).groups()]
    assert box == [math.ceil(p) for p in points] and hi_res == pytest.approx(points, abs=0.01)


def test_dots_for_mm_rounds_halves_up():
    for dpi in (203, 300, 600):
        for hundredths in range(17, 51):
            assert pellicorde.dots_for_mm(hundredths / 100, dpi) == (2 * hundredths * dpi + 2540) // 5080
    assert pellicorde.dots_for_mm(0.05, 203) == 0
    assert pellicorde.dots_for_mm(0, 203) == -1 and pellicorde.dots_for_mm(0.25, 9000) == -1
