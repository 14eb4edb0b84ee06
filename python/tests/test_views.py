"""The module view and the pictures: numpy sees the modules without a copy,
read-only; rasters, colours, inversion, rotation and sizes are the C
interface's."""

import io
import re
import struct
import subprocess

import numpy as np
import pellicorde
import pytest

import reference
from cases import DPIS, INPUTS

SYMBOLS = [("W3", {}), ("every-byte", {"compact": True}), ("W1", {"columns": 3})]


@pytest.mark.parametrize("name,options", SYMBOLS)
def test_numpy_view_equals_module(name, options):
    symbol = pellicorde.encode(INPUTS[name], **options)
    view = np.asarray(symbol.modules)
    assert view.shape == (symbol.rows, symbol.module_columns) and view.dtype == np.uint8
    for row in range(symbol.rows):
        for column in range(symbol.module_columns):
            assert view[row, column] == symbol.module(row, column)
    assert symbol.modules[1, 2] == symbol.module(1, 2)


def test_view_shares_memory_and_refuses_writes():
    symbol = pellicorde.encode(INPUTS["W2"])
    first, second = np.asarray(symbol.modules), np.asarray(symbol.modules)
    assert np.shares_memory(first, second)
    assert not first.flags.writeable and symbol.modules.readonly
    with pytest.raises(ValueError):
        first[0, 0] = 0
    with pytest.raises(TypeError):
        symbol.modules[0, 0] = 0


def test_view_outlives_the_symbol():
    view = np.asarray(pellicorde.encode(INPUTS["W2"]).modules)
    expected = reference.encode(INPUTS["W2"]).symbols[0].matrix
    assert np.array_equal(view, np.array(expected, dtype=np.uint8))


def raster_fields(module=(2, 6), quiet=2, dark=0x000000, light=0xFFFFFF, rotation=0, rgb=0):
    return {"module_width": module[0], "module_height": module[1], "quiet": quiet,
            "dark": dark, "light": light, "rotation": rotation, "rgb": rgb}


DRAWINGS = [
    ({}, raster_fields()),
    ({"module": (3, 9), "quiet": 0}, raster_fields(module=(3, 9), quiet=0)),
    ({"rotate": 90}, raster_fields(rotation=90)),
    ({"rotate": 270, "quiet": 5}, raster_fields(rotation=270, quiet=5)),
    ({"fg": "#003366", "bg": "ffeecc"}, raster_fields(dark=0x003366, light=0xFFEECC, rgb=1)),
    ({"fg": (0x11, 0x22, 0x33)}, raster_fields(dark=0x112233, rgb=1)),
    ({"fg": 0x404040, "bg": 0xC0C0C0}, raster_fields(dark=0x404040, light=0xC0C0C0)),
    ({"invert": True, "fg": 0x0000FF}, raster_fields(dark=0xFFFFFF, light=0x0000FF, rgb=1)),
]


@pytest.mark.parametrize("draw,fields", DRAWINGS)
def test_raster_is_the_c_interfaces(draw, fields):
    data = INPUTS["digits-and-text"]
    picture = reference.encode(data, raster=fields).symbols[0].picture
    raster = pellicorde.encode(data).to_raster(**draw)
    shape = (picture.height, picture.width) + ((3,) if picture.channels == 3 else ())
    assert raster.shape == shape and raster.readonly
    assert raster.tobytes() == picture.pixels
    image = pellicorde.encode(data).to_image(**draw)
    assert image.size == (picture.width, picture.height) and image.tobytes() == picture.pixels


@pytest.mark.parametrize("draw", [{}, {"quiet": 3, "rotate": 180}, {"fg": "#102030", "bg": "#f0e0d0"}])
def test_invert_is_the_c_interfaces_inverted_symbol(draw):
    data = INPUTS["W2"]
    fg = draw.get("fg", "#000000").lstrip("#")
    bg = draw.get("bg", "#ffffff").lstrip("#")
    fields = raster_fields(quiet=draw.get("quiet", 2), rotation=draw.get("rotate", 0), dark=int(fg, 16),
                           light=int(bg, 16), rgb=int("fg" in draw))
    inverted = reference.encode(data, invert=1, raster=fields).symbols[0].picture
    assert pellicorde.encode(data).to_raster(invert=True, **draw).tobytes() == inverted.pixels
    if "fg" in draw:
        return
    # in black and white, the negative: every pixel flipped, quiet zone included
    plain = np.asarray(pellicorde.encode(data).to_raster(**draw))
    negative = np.asarray(pellicorde.encode(data).to_raster(invert=True, **draw))
    assert set(np.unique(plain)) == {0, 255}
    assert np.array_equal(negative, 255 - plain)


def svg_size(svg):
    return re.search(r'<svg[^>]* width="([^"]+)" height="([^"]+)"', svg).groups()


@pytest.mark.parametrize("dpi", DPIS)
def test_dpi_gives_the_calibrated_module_size(dpi):
    symbol = pellicorde.encode(INPUTS["W1"])
    module = reference.module_size_for_dpi(*dpi)
    expected = symbol.to_raster(module=module).tobytes()
    assert symbol.to_raster(dpi=dpi).tobytes() == expected
    assert symbol.to_raster(dpi=dpi, module=(2, 6)).tobytes() == symbol.to_raster().tobytes()


@pytest.mark.parametrize("dpi", [600, 300])
def test_dpi_png_is_the_tools(dpi, tool, tmp_path):
    from PIL import Image
    text = "Hello, PDF417!"
    subprocess.run([tool, "--dpi", str(dpi), "-o", str(tmp_path / "tool.png"), text], check=True)
    theirs = Image.open(tmp_path / "tool.png")
    ours = Image.open(io.BytesIO(pellicorde.encode(text).to_png(dpi=dpi)))
    assert ours.size == theirs.size
    assert ours.convert("L").tobytes() == theirs.convert("L").tobytes()
    assert ours.info["dpi"] == pytest.approx(theirs.info["dpi"])


def test_svg_size_follows_dpi():
    symbol = pellicorde.encode(INPUTS["W1"])
    width = (symbol.module_columns + 4) * 2
    height = symbol.rows * 6 + 8
    assert svg_size(symbol.to_svg()) == (str(width), str(height))
    mm_width, mm_height = svg_size(symbol.to_svg(dpi=(300, 600), module=(2, 6)))
    assert float(mm_width[:-2]) == pytest.approx(width / 300 * 25.4, rel=1e-4)
    assert float(mm_height[:-2]) == pytest.approx(height / 600 * 25.4, rel=1e-4)
    turned = svg_size(symbol.to_svg(dpi=300, rotate=90, module=(2, 6)))
    assert float(turned[0][:-2]) == pytest.approx(height / 300 * 25.4, rel=1e-4)


def test_svg_draws_the_raster():
    symbol = pellicorde.encode(INPUTS["W1"])
    svg = symbol.to_svg(module=(1, 1), quiet=0)
    dark = int(np.count_nonzero(np.asarray(symbol.to_raster(module=(1, 1), quiet=0)) == 0))
    area = sum(int(w) * int(h) for w, h in re.findall(r"h(\d+)v(\d+)", svg))
    assert area == dark


@pytest.mark.parametrize("draw,fields", DRAWINGS)
def test_png_holds_the_c_interfaces_raster(draw, fields):
    from PIL import Image
    data = INPUTS["W2"]
    picture = reference.encode(data, raster=fields).symbols[0].picture
    image = Image.open(io.BytesIO(pellicorde.encode(data).to_png(**draw)))
    black_and_white = {fields["dark"], fields["light"]} == {0x000000, 0xFFFFFF}
    assert image.mode == ("1" if black_and_white else "RGB")
    assert image.size == (picture.width, picture.height)
    assert image.convert("L" if picture.channels == 1 else "RGB").tobytes() == picture.pixels


def png_chunk(png, kind):
    at = 8
    while at < len(png):
        length, name = struct.unpack(">I4s", png[at:at + 8])
        if name == kind:
            return png[at + 8:at + 8 + length]
        at += 12 + length
    return None


@pytest.mark.parametrize("dpi,rotate,expected", [
    (300, 0, (300, 300)), ((300, 600), 0, (300, 600)), ((300, 600), 90, (600, 300)), (203, 180, (203, 203)),
])
def test_png_records_the_dpi(dpi, rotate, expected):
    png = pellicorde.encode(INPUTS["W1"]).to_png(dpi=dpi, rotate=rotate)
    x, y, unit = struct.unpack(">IIB", png_chunk(png, b"pHYs"))
    assert unit == 1 and (x, y) == tuple(round(d / 0.0254) for d in expected)
    assert png_chunk(pellicorde.encode(INPUTS["W1"]).to_png(), b"pHYs") is None
