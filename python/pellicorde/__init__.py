"""PDF417 barcodes: bytes in, symbols out as codewords, module matrices, PNG and SVG.

    >>> import pellicorde
    >>> symbol = pellicorde.encode("Hello, PDF417!")
    >>> symbol.rows, symbol.columns, symbol.level
    (19, 1, 2)

encode() makes one symbol, encode_macro() a Macro PDF417 sequence. The work
is done by Pellicorde's C library, linked into the extension, with the GIL
released (except for inputs under 128 bytes), so threads encode in parallel.
"""

from . import _pellicorde
from ._pellicorde import *  # noqa: F401,F403
from ._pellicorde import __version__  # noqa: F401

__all__ = ["encode", "encode_macro", "dots_for_mm", "Symbol", "MAX_INPUT_LENGTH", "MAX_MACRO_INPUT"] + sorted(
    name for name in dir(_pellicorde) if name.endswith("Error")
)
