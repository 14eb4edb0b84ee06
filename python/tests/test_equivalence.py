"""Codewords, shape and modules equal the C interface's, for every input
and option of cases.py, alone and combined, and for Macro sequences."""

import numpy as np
import pellicorde
import pytest

import reference
from cases import INPUTS, MACROS, OPTIONS, WORKLOADS


def assert_same(symbol, expected):
    assert (symbol.rows, symbol.columns, symbol.level, symbol.module_columns) == (
        expected.rows, expected.columns, expected.level, expected.module_columns)
    assert symbol.codewords == expected.codewords
    assert (symbol.data_codewords, symbol.pad_codewords) == (expected.data_codewords, expected.pad_codewords)
    assert (symbol.input_offset, symbol.input_length) == (expected.input_offset, expected.input_length)
    assert symbol.compact == bool(expected.flags & 0x02)
    assert symbol.micro == bool(expected.flags & 0x04)
    assert np.array_equal(np.asarray(symbol.modules), np.array(expected.matrix, dtype=np.uint8))


def outcome(function, data, options):
    """The package's symbols, or the exception it raised."""
    try:
        result = getattr(pellicorde, function)(data, **options)
    except pellicorde.Error as error:
        return error
    return result if isinstance(result, list) else [result]


def check(function, data, options):
    fields = dict(options, macro=1) if function == "encode_macro" else options
    expected = reference.encode(data, **fields)
    got = outcome(function, data, options)
    if expected.status != 0:
        assert isinstance(got, pellicorde.Error), f"expected status {expected.status}: {expected.message}"
        assert (got.status, str(got)) == (expected.status, expected.message)
        return
    assert not isinstance(got, Exception), str(got)
    assert len(got) == len(expected.symbols)
    for symbol, want in zip(got, expected.symbols):
        assert_same(symbol, want)


@pytest.mark.parametrize("option", OPTIONS)
@pytest.mark.parametrize("name", INPUTS)
def test_inputs_and_options(name, option):
    check("encode", INPUTS[name], OPTIONS[option])


@pytest.mark.parametrize("name", WORKLOADS)
def test_workloads_with_their_options(name):
    data, options = WORKLOADS[name]
    check("encode", data, options)


def test_every_byte_alone():
    for value in range(256):
        check("encode", bytes([value]), {})


@pytest.mark.parametrize("name", MACROS)
def test_macro_sequences(name):
    data, options = MACROS[name]
    check("encode_macro", data, options)


def test_changed_names_the_wishes_not_met():
    symbol = pellicorde.encode("x" * 300, rows=4, columns=2, level=8)
    expected = reference.encode(b"x" * 300, rows=4, columns=2, level=8).symbols[0]
    bits = {"level": 0x01, "rows": 0x02, "columns": 0x04, "rows_ignored": 0x08}
    assert set(symbol.changed) == {name for name, bit in bits.items() if expected.changed & bit}
    assert symbol.changed  # this request misses a wish


@pytest.mark.parametrize("text", ["Hello, PDF417!", "Crème brûlée", "日本語 テキスト", "emoji 🎉", ""])
def test_str_is_its_utf8(text):
    data = text.encode()
    for kind in (bytes, bytearray, memoryview):
        assert pellicorde.encode(kind(data)).codewords == pellicorde.encode(text).codewords
    assert pellicorde.encode(text, utf8=True).codewords == reference.encode(data, utf8=1).symbols[0].codewords


def test_str_that_is_not_utf8_encodable_is_refused():
    with pytest.raises(UnicodeEncodeError):
        pellicorde.encode("lone surrogate \ud800")


def test_macro_pieces_cover_the_input():
    data, options = MACROS["prose-20k"]
    symbols = pellicorde.encode_macro(data, **options)
    assert len(symbols) > 1
    assert b"".join(data[s.input_offset:s.input_offset + s.input_length] for s in symbols) == data
    assert [s.input_offset for s in symbols] == sorted(s.input_offset for s in symbols)


def test_macro_file_size_and_checksum_auto():
    data = "Факт ".encode() * 600
    options = {"charset": "windows-1251", "macro_file_size": "auto", "macro_checksum": "auto"}
    expected = reference.encode(data, macro=1, charset="windows-1251", macro_file_size=-2, macro_checksum=-2)
    got = pellicorde.encode_macro(data, **options)
    assert expected.status == 0 and len(got) == len(expected.symbols) > 1
    for symbol, want in zip(got, expected.symbols):
        assert_same(symbol, want)
