# Types of the extension pellicorde._pellicorde (src/*.cpp).
from typing import List, Literal, Optional, Tuple, Union

from PIL.Image import Image

__version__: str
MAX_INPUT_LENGTH: int
MAX_MACRO_INPUT: int

Data = Union[bytes, bytearray, memoryview, str]
Colour = Union[int, str, Tuple[int, int, int]]
Rotation = Literal[0, 90, 180, 270]

class Error(ValueError): ...

# One class per status of the library; MemoryError for running out of memory.
class ArgumentError(Error):
    status: int
    status_name: str

class OptionError(Error):
    status: int
    status_name: str

class TooLongError(Error):
    status: int
    status_name: str

class CapacityError(Error):
    status: int
    status_name: str

class Utf8Error(Error):
    status: int
    status_name: str

class UnavailableError(Error):
    status: int
    status_name: str

class ImageSizeError(Error):
    status: int
    status_name: str

class WriteError(Error):
    status: int
    status_name: str

class VerifyError(Error):
    status: int
    status_name: str

class DecodeError(Error):
    status: int
    status_name: str

class CharsetError(Error):
    status: int
    status_name: str

class Symbol:
    @property
    def rows(self) -> int: ...
    @property
    def columns(self) -> int: ...
    @property
    def level(self) -> int: ...
    @property
    def module_columns(self) -> int: ...
    @property
    def codewords(self) -> Tuple[int, ...]: ...
    @property
    def data_codewords(self) -> int: ...
    @property
    def pad_codewords(self) -> int: ...
    @property
    def compact(self) -> bool: ...
    @property
    def micro(self) -> bool: ...
    @property
    def changed(self) -> Tuple[str, ...]: ...
    @property
    def input_offset(self) -> int: ...
    @property
    def input_length(self) -> int: ...
    @property
    def modules(self) -> memoryview: ...
    def module(self, row: int, column: int) -> int: ...
    def to_svg(
        self,
        *,
        module: Optional[Tuple[int, int]] = None,
        quiet: int = 2,
        fg: Colour = 0x000000,
        bg: Colour = 0xFFFFFF,
        invert: bool = False,
        rotate: Rotation = 0,
        dpi: Union[None, int, Tuple[int, int]] = None,
    ) -> str: ...
    def to_png(
        self,
        *,
        module: Optional[Tuple[int, int]] = None,
        quiet: int = 2,
        fg: Colour = 0x000000,
        bg: Colour = 0xFFFFFF,
        invert: bool = False,
        rotate: Rotation = 0,
        dpi: Union[None, int, Tuple[int, int]] = None,
    ) -> bytes: ...
    def to_raster(
        self,
        *,
        module: Optional[Tuple[int, int]] = None,
        quiet: int = 2,
        fg: Colour = 0x000000,
        bg: Colour = 0xFFFFFF,
        invert: bool = False,
        rotate: Rotation = 0,
        dpi: Union[None, int, Tuple[int, int]] = None,
    ) -> memoryview: ...
    def to_image(
        self,
        *,
        module: Optional[Tuple[int, int]] = None,
        quiet: int = 2,
        fg: Colour = 0x000000,
        bg: Colour = 0xFFFFFF,
        invert: bool = False,
        rotate: Rotation = 0,
        dpi: Union[None, int, Tuple[int, int]] = None,
    ) -> Image: ...
    def to_pdf(
        self,
        *,
        module: Optional[Tuple[int, int]] = None,
        quiet: int = 2,
        fg: Colour = 0x000000,
        bg: Colour = 0xFFFFFF,
        invert: bool = False,
        rotate: Rotation = 0,
        dpi: Union[None, int, Tuple[int, int]] = None,
    ) -> bytes: ...
    def to_eps(
        self,
        *,
        module: Optional[Tuple[int, int]] = None,
        quiet: int = 2,
        fg: Colour = 0x000000,
        bg: Colour = 0xFFFFFF,
        invert: bool = False,
        rotate: Rotation = 0,
        dpi: Union[None, int, Tuple[int, int]] = None,
    ) -> bytes: ...
    def to_zpl(
        self,
        *,
        module: Optional[Tuple[int, int]] = None,
        quiet: int = 2,
        rotate: Rotation = 0,
        dpi: Union[None, int, Tuple[int, int]] = None,
    ) -> bytes: ...
    def to_escpos(
        self,
        *,
        module: Optional[Tuple[int, int]] = None,
        quiet: int = 2,
        rotate: Rotation = 0,
        dpi: Union[None, int, Tuple[int, int]] = None,
    ) -> bytes: ...

def dots_for_mm(mm: float, dpi: float) -> int: ...
def encode(
    data: Data,
    *,
    columns: Optional[int] = None,
    rows: Optional[int] = None,
    level: Optional[int] = None,
    aspect: Optional[float] = None,
    exact_shape: bool = False,
    compact: bool = False,
    optimal: bool = False,
    eci: Optional[int] = None,
    utf8: bool = False,
    reader_init: bool = False,
    verify: bool = False,
    micro: bool = False,
    charset: Optional[str] = None,
) -> Symbol: ...
def encode_macro(
    data: Data,
    *,
    macro_id: Optional[str] = None,
    macro_name: Optional[str] = None,
    macro_timestamp: Optional[int] = None,
    macro_sender: Optional[str] = None,
    macro_addressee: Optional[str] = None,
    macro_file_size: Union[int, Literal["auto"], None] = None,
    macro_checksum: Union[int, Literal["auto"], None] = None,
    macro_index: Optional[int] = None,
    macro_count: Optional[int] = None,
    charset: Optional[str] = None,
    columns: Optional[int] = None,
    rows: Optional[int] = None,
    level: Optional[int] = None,
    aspect: Optional[float] = None,
    exact_shape: bool = False,
    compact: bool = False,
    optimal: bool = False,
    eci: Optional[int] = None,
    utf8: bool = False,
    reader_init: bool = False,
    verify: bool = False,
) -> List[Symbol]: ...
