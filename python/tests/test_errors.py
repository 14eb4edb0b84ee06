"""The exception classes: one per status by one naming rule, the library's
messages, and TypeError for wrong types."""

import ast
import re
from pathlib import Path

import pellicorde
import pytest

import reference
from cases import BINDING_ERRORS, DRAWING_ERRORS, DRAWING_FIELDS, LIBRARY_ERRORS

STUB = Path(pellicorde.__file__).with_name("_pellicorde.pyi")
HEADER = Path(__file__).resolve().parents[2] / "include" / "pellicorde" / "pcd.h"


def statuses():
    """(value, name) of every status the library names, PCD_OK excluded."""
    return [(value, reference.status_name(value)) for value in range(1, 64)
            if reference.status_name(value) != "unknown"]


def class_name(status_name):
    return "".join(word[:1].upper() + word[1:] for word in status_name.split()) + "Error"


def test_each_status_has_its_class():
    assert len(statuses()) >= 8
    for value, name in statuses():
        if name == "memory":  # Python's own MemoryError, no class of ours
            assert "MemoryError" not in vars(pellicorde)
            continue
        cls = getattr(pellicorde, class_name(name))
        assert issubclass(cls, pellicorde.Error) and issubclass(cls, ValueError)
        assert (cls.status, cls.status_name) == (value, name)
        assert cls.__module__ == "pellicorde"
        assert class_name(name) in pellicorde.__all__


def header_statuses():
    """(identifier, value) of every PCD_ERR_* of pcd.h's status enum."""
    body = re.search(r"typedef enum[^{]*\{([^}]*)\}\s*pcd_status\s*;", HEADER.read_text()).group(1)
    return [(m[1], int(m[2])) for m in re.finditer(r"\b(PCD_ERR_\w+)\s*=\s*(\d+)", body)]


def test_every_status_of_the_header_has_its_class():
    statuses = header_statuses()
    assert len(statuses) >= 11
    for identifier, value in statuses:
        # PCD_ERR_IMAGE_SIZE -> ImageSizeError: from the header, not from the library.
        name = class_name(identifier[len("PCD_ERR_"):].lower().replace("_", " "))
        if identifier == "PCD_ERR_MEMORY":
            assert name not in vars(pellicorde)
            continue
        assert getattr(pellicorde, name).status == value, identifier


def test_the_named_classes_of_the_issue():
    for name in ("TooLongError", "CapacityError", "OptionError", "Utf8Error", "ImageSizeError"):
        assert issubclass(getattr(pellicorde, name), pellicorde.Error)


def test_the_stub_declares_every_class():
    tree = ast.parse(STUB.read_text())
    declared = {node.name for node in tree.body if isinstance(node, ast.ClassDef) and node.name.endswith("Error")}
    assert declared == {name for name in dir(pellicorde) if name.endswith("Error")}


@pytest.mark.parametrize("name", LIBRARY_ERRORS)
def test_library_refusals_raise_the_status_class_with_its_message(name):
    function, data, options = LIBRARY_ERRORS[name]
    fields = dict(options, macro=1) if function == "encode_macro" else options
    expected = reference.encode(data, **fields)
    assert expected.status != 0, "the case must be one the library refuses"
    with pytest.raises(pellicorde.Error) as caught:
        getattr(pellicorde, function)(data, **options)
    assert type(caught.value).__name__ == class_name(reference.status_name(expected.status))
    assert str(caught.value) == expected.message


@pytest.mark.parametrize("name", DRAWING_ERRORS)
def test_drawing_refusals_raise_the_status_class_with_its_message(name):
    options = DRAWING_ERRORS[name]
    fields = {}
    for key, value in options.items():
        values = value if isinstance(value, tuple) else (value,)
        fields.update(zip(DRAWING_FIELDS[key], values))
    data = b"PDF417"
    try:
        reference.encode(data, raster=fields)
    except AssertionError as refused:
        message = str(refused).split(": ", 1)[1]
    else:
        pytest.fail("the case must be one the renderer refuses")
    symbol = pellicorde.encode(data)
    for render in (symbol.to_raster, symbol.to_svg, symbol.to_image):
        with pytest.raises(pellicorde.Error) as caught:
            render(**options)
        assert str(caught.value) == message


@pytest.mark.parametrize("name", BINDING_ERRORS)
def test_wrong_types_and_values(name):
    call, expected = BINDING_ERRORS[name]
    namespace = {name: getattr(pellicorde, name) for name in pellicorde.__all__}
    with pytest.raises(Exception) as caught:
        eval(call, namespace)
    assert type(caught.value).__name__ == expected
    assert str(caught.value)


def test_encode_points_to_encode_macro():
    for options in ({"macro_id": "004711"}, {"macro_name": "a"}, {"macro": True}):
        with pytest.raises(TypeError, match="encode_macro"):
            pellicorde.encode("x", **options)


def test_errors_can_be_caught_as_value_errors():
    with pytest.raises(ValueError):
        pellicorde.encode(b"x" * 6000)
