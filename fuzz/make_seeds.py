#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/, one file per seed,
named after the SHA-1 of its bytes as libFuzzer names its own finds. Run it
again after changing an input layout (see check/*.h); it replaces the seeds
it owns and leaves other files in place."""
import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

SHAPE, COLUMNS, ROWS, LEVEL, INVERT = 0x01, 0x02, 0x04, 0x10, 0x80


def s8(v):
    return struct.pack('<b', v)


def text_seed(text, options=0, flags=0, rows=0, columns=0, level=0, aspect=None, stretch=None):
    out = bytes([options, flags]) + s8(rows) + s8(columns) + s8(level)
    if aspect is not None:
        out += struct.pack('<f', aspect)
    if stretch is not None:
        out += bytes([stretch])
    return out + text


def codeword_seed(values, options=0, flags=0, rows=0, columns=0, level=0, count=None, descriptor=None):
    """flags 0x04: raw count, 0x08: raw descriptor, 0x20: raw values."""
    out = bytes([options, flags]) + s8(rows) + s8(columns) + s8(level)
    n = len(values) + 1 if count is None else count
    if flags & 0x04:
        out += struct.pack('<h', n)
    else:
        out += struct.pack('<H', n - 1)
    if flags & 0x08:
        out += struct.pack('<h', n if descriptor is None else descriptor)
    out += b''.join(struct.pack('<h' if flags & 0x20 else '<H', v) for v in values)
    return out


def profile_seed(contents, flags=0, section_index=0, key_index=0, x=600, y=600, value=5, raw_section=None,
                 raw_key=None):
    out = bytes([flags, section_index, key_index]) + struct.pack('<hhi', x, y, value)
    if raw_section is not None:
        out += bytes([len(raw_section)]) + raw_section
    if raw_key is not None:
        out += bytes([len(raw_key)]) + raw_key
    return out + contents


def ex_seed(contents, flags=0, section_index=0, x=600, y=600, rows=0, columns=0, level=0, text=b'PDF417',
            draw=(3, 2)):
    """A text longer than 255 bytes takes flag 0x10 and a 16-bit length."""
    if len(text) > 255:
        flags |= 0x10
        length = struct.pack('<H', len(text))
    else:
        length = bytes([len(text)])
    return (bytes([flags, section_index]) + struct.pack('<hh', x, y) + s8(rows) + s8(columns) + s8(level) +
            struct.pack('<hh', *draw) + length + text + contents)


def capacity_edges():
    """The longest inputs of one kind that fit one symbol, and one more:
    2710 digits, 1850 capital letters, 1108 bytes outside the text range."""
    high = bytes(0x80 + i % 128 for i in range(1109))
    return [b'7' * 2710, b'7' * 2711, b'PDF' * 616 + b'AB', b'PDF' * 617, high[:1108], high]


def encode_text_seeds():
    texts = [b'', b'PDF417', b'1234567', b'12345678', b'ABC123456789012', b'ABC1234567890123',
             b'1234567890123abc', b'\x80\x8112345678901234\x82', b'ABCDE\x80FGHIJ', b'AB\x80C', b'A\x80B',
             b'hello\x80\x81world', b'\x01hello1234567890123world', b'\x01hello\x02', b'abc\x80\x80de',
             b'a\x01\x02bc', b'1234\x80', b'12345678\x80', b'a\x80' * 30, b'aBC', b'aBCD', b'A;<>', b'A;<>B',
             b'A!', b'A,,,', b';<> ', b'ABC\x01D', b'A;<>\x01;', b';<>\x01;', b'AB\x00CD', b'\x80',
             b'000213298174000', b'9' * 44, b'0' * 45, b'alcool', b'alcools', b'\xff' * 6,
             bytes(range(1, 14)), b'Hello, World! 0123456789 \t\r\n~{}|"\'', bytes(range(256))]
    seeds = [text_seed(t) for t in texts]
    seeds += [
        text_seed(b'PDF417', COLUMNS, columns=2),
        text_seed(b'PDF417', COLUMNS | LEVEL, columns=3, level=0),
        text_seed(b'PDF417', INVERT, flags=0x40),
        text_seed(b'PDF417', SHAPE, rows=10, columns=5),
        text_seed(b'PDF417', SHAPE | ROWS, rows=3, columns=1),
        text_seed(b'PDF417', ROWS | COLUMNS, rows=10, columns=7),
        text_seed(b'PDF417', LEVEL, level=9),
        text_seed(b'PDF417', LEVEL, level=-1),
        text_seed(b'PDF417', ROWS, rows=2),
        text_seed(b'PDF417', COLUMNS, columns=31),
        text_seed(b'PDF417', 0x7F, flags=0x01),
        text_seed(b'PDF417', 0, flags=0x02, aspect=0.0),
        text_seed(b'PDF417', 0, flags=0x02, aspect=2000.0),
        text_seed(b'PDF417', 0, flags=0x02, aspect=float('nan')),
        text_seed(b'PDF417\x00tail', 0, flags=0x04),
        text_seed(b'PDF417', 0, flags=0x08),
        text_seed(b'PDF417', COLUMNS | ROWS | LEVEL, flags=0x10, rows=1, columns=-1, level=1),
        text_seed(b'a\x80', 0, flags=0x20, stretch=30),
        text_seed(b'0123456789', 0, flags=0x20, stretch=31),
        text_seed(b'x', 0, flags=0x20, stretch=0),
        text_seed(b'Lorem ipsum ', 0, flags=0x20, stretch=63),
    ]
    seeds += [text_seed(t) for t in capacity_edges()]
    # Near capacity the level is lowered below the one asked for.
    seeds += [text_seed(t, LEVEL, level=8) for t in capacity_edges()[::2]]
    seeds += [text_seed(b'7' * 2700, COLUMNS | LEVEL, columns=30, level=2),
              text_seed(b'7' * 2710, ROWS, rows=3)]
    return seeds


def encode_codewords_seeds():
    return [
        codeword_seed([453, 178, 121, 239], COLUMNS | LEVEL, columns=3, level=0),
        codeword_seed([]),
        codeword_seed([i % 929 for i in range(1, 926)]),
        codeword_seed([900] * 40, INVERT, flags=0x40),
        codeword_seed([1, 2, 3], SHAPE, rows=3, columns=1),
        codeword_seed([], flags=0x04, count=927),
        codeword_seed([], flags=0x04, count=0),
        codeword_seed([], flags=0x04, count=-1),
        codeword_seed([1, 2, 3, 4], flags=0x08, descriptor=4),
        codeword_seed([1, 929, 3], flags=0x20),
        codeword_seed([1, -1, 3], flags=0x20),
        codeword_seed([928] * 100, LEVEL, level=8),
    ]


INI = (b'; printer calibration\n[dpi600_600]\nxpixel=5\nypixel=16\n\n[dpi300_300]\nxpixel=3\nypixel=10\n'
       b'[other]\nname = value ; comment\n')
CRLF = b'[dpi600_600]\r\nxpixel=5\r\nypixel=16\r\n[dpi96_96]\r\nxpixel = 1 \r\n'


def profile_seeds():
    return [
        profile_seed(INI),
        profile_seed(INI, value=7),
        profile_seed(INI, x=1200, y=1200, value=10),
        profile_seed(INI, flags=0x01 | 0x08, section_index=2, key_index=4),
        profile_seed(CRLF, x=96, y=96, value=4),
        profile_seed(CRLF, flags=0x01 | 0x04, section_index=1),
        profile_seed(b''),
        profile_seed(b'', flags=0x10),
        profile_seed(b'[dpi600_600]\nxpixel=5'),
        profile_seed(b'[DPI600_600]\n  XPIXEL  =  9  \n[dpi600_600]\nxpixel=1\n'),
        profile_seed(b'[dpi600_600\nxpixel=5\n[dpi600_600] trailing\n\n\n;c\n[next]\n'),
        profile_seed(INI, flags=0x02 | 0x0C, raw_section=b'a]b', raw_key=b'k'),
        profile_seed(INI, flags=0x02 | 0x0C, raw_section=b'  spaced  ', raw_key=b';comment'),
        profile_seed(INI, flags=0x02 | 0x0C, raw_section=b'new', raw_key=b'k=v'),
        profile_seed(INI, flags=0x02 | 0x0C, raw_section=b'line\nbreak', raw_key=b'k'),
        profile_seed(b'x' * 4000 + b'\n[dpi600_600]\nxpixel=' + b'9' * 40 + b'\n'),
        profile_seed(b'\x00\xff[dpi600_600]\x00\nxpixel=\x005\n'),
    ]


def ex_seeds():
    return [
        ex_seed(INI),
        ex_seed(b'[dpi600_600]\nxpixel=4\nypixel=12\n'),
        ex_seed(b'[dpi600_600]\nxpixel=4\n'),
        ex_seed(b'[dpi600_600]\nxpixel=0\nypixel=0\n'),
        ex_seed(b'[dpi600_600]\nxpixel=-1\nypixel=16\n'),
        ex_seed(b'[dpi600_600]\nxpixel=-3\nypixel=16\n'),
        ex_seed(b'[dpi600_600]\nxpixel=100000\nypixel=100000\n'),
        ex_seed(b'[dpi600_600]\nxpixel=49941481\nypixel=1\n'),
        ex_seed(b'[dpi600_600]\nxpixel=abc\nypixel=5abc\n'),
        ex_seed(b'[dpi600_600]\nxpixel=99999999999\nypixel=2\n'),
        ex_seed(b'[dpi0_0]\nxpixel=3\nypixel=9\n', x=0, y=0),
        ex_seed(b'', x=0, y=600),
        ex_seed(b'', x=9000, y=9000),
        ex_seed(b'', x=96, y=96),
        ex_seed(b'', x=132, y=132),
        ex_seed(b'', x=600, y=20),
        ex_seed(b'', flags=1),
        ex_seed(b'', flags=2),
        ex_seed(b'', flags=3),
        ex_seed(CRLF, flags=4, section_index=1),
        ex_seed(INI, columns=3, level=5, text=b'Hello \x80 World 12345678901234567890'),
        ex_seed(INI, flags=8, text=b'PDF\x00417'),
        ex_seed(INI, text=b'x' * 255),
        ex_seed(INI, draw=(-100, -30)),
        ex_seed(INI, draw=(150, 170)),
        ex_seed(b'[dpi600_600]\nxpixel=30000000\nypixel=1\n', draw=(-5, 0)),
        ex_seed(b'[dpi600_600]\nxpixel=24000000\nypixel=2\n', draw=(32000, 0)),
    ] + [ex_seed(b'[dpi600_600]\nxpixel=1\nypixel=3\n', text=t) for t in capacity_edges()]


# Option bits of the capi layout (check/capi_checks.h): first byte, then second.
C_COLUMNS, C_ROWS, C_LEVEL, C_ASPECT, C_EXACT, C_INVERT, C_COMPACT, C_READER_INIT = (1 << i for i in range(8))
C_ECI, C_UTF8, C_MACRO, C_MACRO_ID, C_MACRO_NAME, C_OPTIMAL, C_RASTER, C_SVG = (1 << i for i in range(8))


# The MicroPDF417 and character-set byte (check/capi_encoding.h), shared by
# the capi and variants layouts; a charset is the two bytes ReadCharset
# takes: a set's index (in ECI order, as the library lists them) and how its
# name is written.
M_MICRO, M_CHARSET, M_VERIFY, M_MICRO_WISHES = (1 << i for i in range(4))
# Python's codec of each set, in the library's order (ECI 3 to 32, no 14, 19).
CHARSET_CODECS = ['latin_1'] + ['iso8859_%d' % n for n in range(2, 12)] + \
    ['iso8859_%d' % n for n in range(13, 17)] + ['shift_jis', 'cp1250', 'cp1251', 'cp1252', 'cp1256',
                                                'utf_16_be', 'utf_8', 'ascii', 'big5', 'gb2312', 'euc_kr',
                                                'gbk', 'gb18030']
AUTO, UNKNOWN, OTHER_UNKNOWN = len(CHARSET_CODECS), len(CHARSET_CODECS) + 2, len(CHARSET_CODECS) + 3


def micro_charset(micro=None, charset=None, verify=False):
    """micro: None, or 0 or M_MICRO_WISHES (M_MICRO is set); charset: None or
    (index, name byte)."""
    flags = (M_MICRO | micro if micro is not None else 0) | (M_CHARSET if charset is not None else 0) | \
        (M_VERIFY if verify else 0)
    return bytes([flags]) + (bytes(charset) if charset is not None else b'')


def capi_seed(data, a=0, b=0, columns=0, rows=0, level=0, aspect=None, eci=None, macro_id=None, macro_name=None,
              picture=None, micro=None, charset=None, verify=False):
    out = bytes([a | (C_ASPECT if aspect is not None else 0),
                 b | (C_ECI if eci is not None else 0) | (C_MACRO_ID if macro_id is not None else 0) |
                 (C_MACRO_NAME if macro_name is not None else 0)]) + s8(columns) + s8(rows) + s8(level)
    if aspect is not None:
        out += struct.pack('<f', aspect)
    if eci is not None:
        out += struct.pack('<I', eci)
    for text in (macro_id, macro_name):
        if text is not None:
            out += bytes([len(text)]) + text
    if b & (C_RASTER | C_SVG):
        out += bytes(picture or (0, 2, 0, 0))
    return out + micro_charset(micro, charset, verify) + data


def picture(width=2, height=6, rotation=0, rgb=False, quiet=2, bad=None, dark=0, light=0):
    """The four picture bytes; bad is 'width' or 'quiet' for a refused option."""
    a = (width - 1) + 3 * (height - 1) + 18 * (rotation // 90) + (0x80 if rgb else 0)
    b = quiet | {None: 0, 'width': 0xC0, 'quiet': 0xE0}[bad]
    return (a, b, dark, light)


def capi_seeds():
    mixed = b'Invoice 2026-12-23: 123456789012345 items \x80\x81\x82 total 42.00 EUR'
    seeds = [capi_seed(t) for t in [b'', b'PDF417', mixed] + capacity_edges() + [b'7' * 5421]]
    seeds += [
        capi_seed(b'PDF417', C_COLUMNS | C_LEVEL, columns=3, level=0),
        capi_seed(b'PDF417', C_COLUMNS | C_ROWS, columns=7, rows=10),
        capi_seed(b'PDF417', C_COLUMNS | C_ROWS | C_EXACT, columns=5, rows=10),
        capi_seed(b'PDF417', C_COLUMNS | C_EXACT, columns=5),
        capi_seed(b'PDF417', C_INVERT),
        capi_seed(b'PDF417', C_LEVEL, level=9),
        capi_seed(b'PDF417', C_LEVEL, level=-5),
        capi_seed(b'PDF417', aspect=float('nan')),
        capi_seed(b'PDF417', C_COMPACT),
        capi_seed(b'7' * 2710, C_COMPACT),
        capi_seed(b'PDF417', C_READER_INIT),
        capi_seed(b'PDF417', C_READER_INIT, eci=26),
        capi_seed(b'PDF417', eci=0),
        capi_seed(b'PDF417', eci=899),
        capi_seed(b'PDF417', eci=900),
        capi_seed(b'PDF417', eci=810899),
        capi_seed(b'PDF417', eci=810900),
        capi_seed(b'PDF417', eci=811799),
        capi_seed(b'PDF417', eci=811800),
        capi_seed('h\u00e9llo w\u00f6rld \u20ac'.encode(), b=C_UTF8),
        capi_seed(b'plain ascii', b=C_UTF8),
        capi_seed(b'\xff\xfe', b=C_UTF8),
        capi_seed(b'\xed\xa0\x80', b=C_UTF8),
        capi_seed('\u00e9'.encode(), b=C_UTF8, eci=3),
        capi_seed(mixed * 30, b=C_MACRO),
        capi_seed(mixed * 3, C_COLUMNS | C_ROWS | C_EXACT, b=C_MACRO, columns=2, rows=6),
        capi_seed(mixed * 3, b=C_MACRO, macro_id=b'004711'),
        capi_seed(mixed * 3, b=C_MACRO, macro_id=b'12'),
        capi_seed(mixed * 3, b=C_MACRO, macro_id=b'900123'),
        capi_seed(mixed * 3, b=C_MACRO, macro_name=b'label.txt'),
        capi_seed(b'', b=C_MACRO),
        capi_seed(mixed, b=C_OPTIMAL),
        capi_seed(b'7' * 2710, b=C_OPTIMAL),
        capi_seed(b'PDF417', b=C_RASTER),
        capi_seed(b'PDF417', C_INVERT, b=C_RASTER | C_SVG, picture=picture(quiet=3)),
        capi_seed(b'PDF417', b=C_RASTER | C_SVG, picture=picture(1, 1, 90, quiet=0)),
        capi_seed(b'PDF417', b=C_RASTER | C_SVG, picture=picture(3, 4, 180, rgb=True, dark=7, light=9)),
        capi_seed(b'PDF417', C_COMPACT, b=C_RASTER | C_SVG, picture=picture(2, 3, 270, quiet=1)),
        capi_seed(b'PDF417', C_COLUMNS, b=C_SVG, columns=2),
        capi_seed(b'PDF417', b=C_RASTER | C_SVG, picture=picture(bad='width')),
        capi_seed(b'PDF417', b=C_RASTER | C_SVG, picture=picture(bad='quiet')),
    ]
    return seeds + capi_micro_seeds(mixed) + capi_charset_seeds()


def capi_micro_seeds(mixed):
    wishes = M_MICRO_WISHES
    seeds = [capi_seed(t, micro=wishes) for t in [b'', b'PDF417', mixed, b'7' * 366, b'7' * 367, b'Q' * 250,
                                                 b'Q' * 251, b'\x80' * 150, b'\x80' * 151]]
    seeds += [capi_seed(b'PDF417', C_COLUMNS, columns=c, micro=wishes, verify=True) for c in range(1, 5)]
    seeds += [
        capi_seed(b'PDF417', C_COLUMNS | C_ROWS | C_EXACT, columns=2, rows=8, micro=0),
        capi_seed(b'PDF417', C_COLUMNS | C_ROWS | C_EXACT, columns=4, rows=44, micro=0),
        capi_seed(b'PDF417', C_COLUMNS | C_ROWS | C_EXACT, columns=3, rows=9, micro=0),  # no such size
        capi_seed(mixed, C_COLUMNS | C_ROWS | C_EXACT, columns=1, rows=4, micro=0),       # too small
        capi_seed(b'PDF417', C_COLUMNS, columns=5, micro=0),
        capi_seed(b'PDF417', C_ROWS, rows=10, micro=0),
        capi_seed(b'PDF417', C_LEVEL, level=2, micro=0),
        capi_seed(b'PDF417', C_COMPACT, micro=0),
        capi_seed(b'PDF417', C_INVERT | C_READER_INIT, micro=wishes, verify=True),
        capi_seed(b'PDF417', eci=26, micro=wishes),
        capi_seed('h\u00e9llo w\u00f6rld \u20ac'.encode(), b=C_UTF8, micro=wishes),
        capi_seed(mixed, b=C_OPTIMAL, micro=wishes, verify=True),
        capi_seed(mixed * 4, b=C_MACRO, micro=wishes, verify=True),
        capi_seed(mixed * 2, C_COLUMNS, b=C_MACRO | C_OPTIMAL, columns=1, macro_id=b'004711',
                  macro_name=b'label.txt', micro=wishes),
        capi_seed(b'PDF417', C_INVERT, b=C_RASTER | C_SVG, picture=picture(2, 3, 90, quiet=1), micro=wishes),
        capi_seed(b'PDF417', b=C_RASTER | C_SVG, picture=picture(1, 1, 270, rgb=True, dark=3, light=5), micro=wishes),
    ]
    return seeds


def held_text(codec):
    """The characters of a multilingual sample that the codec holds."""
    sample = ('Gr\u00fc\u00dfe \u20ac 12,50 \u0141\u00f3d\u017a \u0413\u0440\u0443\u0437 '
              '\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 '
              '\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \u65e5\u672c\u8a9e \uff76\uff85 \u4e2d\u6587 '
              '\ud55c\uad6d\uc5b4 \U0001f600 42')
    held = []
    for c in sample:
        try:
            c.encode(codec)
            held.append(c)
        except UnicodeEncodeError:
            pass
    return ''.join(held)


def capi_charset_seeds():
    seeds = []
    for index, codec in enumerate(CHARSET_CODECS):
        text = held_text(codec).encode()
        seeds.append(capi_seed(text, charset=(index, 0), verify=True))
        seeds.append(capi_seed(text * 8, b=C_MACRO, charset=(index, 0x24)))  # upper case, a mark inserted
        seeds.append(capi_seed(held_text('utf_8').encode(), charset=(index, 0)))  # refused unless it holds all
    cyrillic = '\u0413\u0440\u0443\u0437\u043e\u0432\u0430\u044f \u043d\u0430\u043a\u043b\u0430\u0434\u043d\u0430\u044f 42'
    seeds += [
        capi_seed('\u20ac 123,45'.encode(), charset=(13, 0x09)),  # ISO-8859-15 as "latin9"
        capi_seed('\u20ac 123,45'.encode(), charset=(0, 0)),       # not in ISO-8859-1
        capi_seed('\u00e9t\u00e9'.encode(), eci=3, charset=(0, 0)),
        capi_seed('\u00e9t\u00e9'.encode(), eci=4, charset=(1, 0)),
        capi_seed('\u00e9t\u00e9'.encode(), b=C_UTF8, charset=(1, 0)),
        capi_seed(b'\xff\xfe', charset=(1, 0)),
        capi_seed(cyrillic.encode(), charset=(AUTO, 0), verify=True),
        capi_seed(cyrillic.encode() * 20, b=C_MACRO | C_OPTIMAL, charset=(AUTO, 0)),
        capi_seed(cyrillic.encode(), charset=(UNKNOWN, 0)),
        capi_seed(cyrillic.encode(), charset=(UNKNOWN, 1)),
        capi_seed(cyrillic.encode(), charset=(OTHER_UNKNOWN, 1)),
        capi_seed(cyrillic.encode(), charset=(OTHER_UNKNOWN, 0)),
        capi_seed(cyrillic.encode(), micro=M_MICRO_WISHES, charset=(AUTO, 0), verify=True),
        capi_seed(b'A' * 2711, charset=(20, 0)),  # UTF-16BE: twice as many bytes, too long
    ]
    return seeds


def optimal_seed(data, flags=0, columns=0, rows=0, level=0):
    return bytes([flags]) + s8(columns) + s8(rows) + s8(level) + data


def optimal_seeds():
    texts = [b'', b'PDF417', b'A1B', b'abc123456789012def', b'ABC\x80DEF', b'\x80' * 6 + b'123456789012345',
             b'a\x80b\x81c\x82', b'Hello, World! 42', b'0123456789' * 5 + b'\xff' * 7 + b'xyz' * 4,
             b'@home #tag ;:<>', b'\x00\x01\x02', bytes(range(256)), b'7' * 5420]
    seeds = [optimal_seed(t) for t in texts + capacity_edges()]
    seeds += [optimal_seed(b'PDF417', 0x01 | 0x04, columns=3, level=8),
              optimal_seed(b'12345678901234567890' * 3, 0x0B, columns=2, rows=5)]
    return seeds


V_COMPACT, V_READER_INIT, V_ECI, V_UTF8, V_MACRO, V_MACRO_ID, V_MACRO_NAME, V_SMALL = (1 << i for i in range(8))


def variants_seed(data, flags=0, columns=0, rows=0, eci=0, name=None, micro=None, charset=None, verify=False):
    out = bytes([flags | (V_MACRO_NAME if name is not None else 0)]) + s8(columns) + s8(rows) + struct.pack('<I', eci)
    if name is not None:
        out += bytes([len(name)]) + name
    return out + micro_charset(micro, charset, verify) + data


def variants_seeds():
    prose = b'Macro PDF417 spreads one file over several symbols; each carries its part. 0123456789 ' * 4
    utf8 = 'Gr\u00fc\u00dfe aus K\u00f6ln, \u20ac 12,50 \U0001f600 '.encode() * 3
    return [
        variants_seed(b'PDF417', V_COMPACT),
        variants_seed(b'7' * 2710, V_COMPACT),
        variants_seed(b'PDF417', V_COMPACT | V_SMALL, columns=1, rows=0),
        variants_seed(b'PDF417', V_READER_INIT),
        variants_seed(b'PDF417', V_ECI, eci=26),
        variants_seed(b'PDF417', V_ECI, eci=811799),
        variants_seed(b'PDF417', V_ECI, eci=810900),
        variants_seed(utf8, V_UTF8),
        variants_seed(prose * 2, V_MACRO | V_SMALL, columns=1, micro=M_MICRO_WISHES),
        variants_seed(prose, V_MACRO | V_MACRO_ID | V_READER_INIT, eci=0x12345678, name=b'part', micro=M_MICRO_WISHES,
                      verify=True),
        variants_seed(held_text('shift_jis').encode() * 6, V_MACRO | V_SMALL, columns=2, rows=1, charset=(15, 0)),
        variants_seed(held_text('gb18030').encode() * 6, V_MACRO | V_SMALL, columns=1, rows=2, charset=(27, 0),
                      verify=True),
        variants_seed(held_text('utf_16_be').encode() * 6, V_MACRO | V_SMALL, columns=1, rows=0, charset=(20, 0)),
        variants_seed(utf8 * 2, V_MACRO | V_SMALL, columns=3, rows=3, micro=M_MICRO_WISHES, charset=(AUTO, 0)),
        variants_seed(b'\xc3\x28', V_UTF8),
        variants_seed(utf8, V_UTF8 | V_ECI, eci=3),
        variants_seed(prose, V_MACRO),
        variants_seed(prose, V_MACRO | V_SMALL, columns=1, rows=5),
        variants_seed(prose, V_MACRO | V_SMALL, columns=-125, rows=2),  # exact 4 x 5
        variants_seed(prose * 12, V_MACRO),
        variants_seed(utf8 * 4, V_MACRO | V_UTF8 | V_SMALL, columns=2, rows=3),
        variants_seed(prose, V_MACRO | V_MACRO_ID, eci=0x12345678),
        variants_seed(prose, V_MACRO | V_MACRO_ID, eci=0x7FFFFFFF),
        variants_seed(prose, V_MACRO, name=b'label-0042.txt'),
        variants_seed(prose, V_MACRO | V_COMPACT | V_READER_INIT | V_ECI, eci=899, name=b'x'),
        variants_seed(b'', V_MACRO),
        variants_seed(b'7' * 8000, V_MACRO),
    ]


def cli_seeds():
    """Command lines after the program name, one argument after another, each ended by a zero byte."""
    lines = [
        ['PDF417'], ['-f', 'codewords', 'PDF417'], ['--trace', '-f', 'matrix', 'Hello'],
        ['-o', '-', '-f', 'png', 'Hi'], ['-o', '-', '-f', 'svg', '--dpi', '600', 'Hi'],
        ['-f', 'bmp', '-o', '-', 'PDF417'], ['--columns=3', '--level', '8', 'x'], ['-c31', 'x'],
        ['--rows', '2', 'x'], ['--rows', '90', '--columns', '1', 'x'], ['-l', '0', '-f', 'bmp', 'x'],
        ['--esc', 'A\\RB', '-f', 'codewords'], ['--esc', '\\x4'], ['--esc', '\\d256', 'x'],
        ['--version'], ['--help'], ['--batch', '-i', '-'], ['--batch', 'TEXT'],
        ['--fg', 'ff0000', '--bg', '00FF00', '-f', 'svg', 'x'], ['--fg', 'red', 'x'],
        ['--rotate', '90', '-f', 'png', '-o', '-', 'x'], ['--rotate', '45', 'x'],
        ['--dpi', '600x300', '-f', 'bmp', '-o', '-', 'x'], ['--dpi', '9000', 'x'], ['--', '-x'], [],
        ['--module', '2x6', '--quiet', '100', '-f', 'matrix', 'x'], ['--module', '0x6', 'x'],
        ['--invert', '-f', 'svg', 'x'], ['--format=PNG', '-o', '-', 'x'], ['-j', '4', 'x'],
        ['--calibration', '/nonexistent/prtconfig.ini', '--dpi', '600', 'x'], ['-q', '-1', 'x'],
        ['-f', 'codewords', '7' * 2710], ['-f', 'codewords', '7' * 2711], ['-f', 'matrix', '7' * 5421],
        ['-f', 'codewords', ''], ['--unknown', 'x'], ['-o', 'd/', 'x'], ['x', 'y'],
    ]
    return [b''.join(a.encode() + b'\0' for a in line) for line in lines]


def decoder_matrix_seed(rows, modules, matrix_rows, pad=0):
    """Mode 0: a matrix given module by module ('0'/'1' strings)."""
    row_bytes = (modules + 7) // 8 + pad
    bits = bytearray()
    for line in matrix_rows:
        row = bytearray(row_bytes)
        for c, m in enumerate(line):
            if m == '1':
                row[c // 8] |= 0x80 >> (c % 8)
        bits += row
    return bytes([0, rows]) + struct.pack('<H', modules) + bytes([pad]) + bytes(bits)


def decoder_damage_seed(text, columns=0, level=0, compact=False, invert=False, xor=b''):
    """Mode 2: a symbol of text (level byte: the level + 1, 0 automatic), then XORed bytes."""
    mode = 0x02 | (0x04 if compact else 0) | (0x08 if invert else 0)
    return bytes([mode, len(text) - 1]) + text + bytes([columns, level]) + xor


def decoder_verify_seed(data, flags=0, columns=0, rows=0, level=-1, eci=0):
    """Mode 1: pcd_encode with verify; flags bits 1..7 as decoder_checks.h lists them."""
    return bytes([0x01 | flags]) + s8(columns) + s8(rows) + s8(level) + struct.pack('<I', eci) + data


def decoder_seeds():
    # The symbol of "PDF417" (one column, level 2, 13 rows), as `pellicorde -f matrix PDF417` writes it.
    symbol = [
        '11111111010101000111101010011110001111101010011111011101010111000000111111101000101001',
        '11111111010101000111110101000110001101100000111101011111101010011100111111101000101001',
        '11111111010101000110101011111000001011010000011100011010100011111000111111101000101001',
        '11111111010101000111110101111110101010000110000011011010111101111100111111101000101001',
        '11111111010101000110101110000100001111001011100111011101011100011000111111101000101001',
        '11111111010101000111110101110000101001111101101000011110101111000010111111101000101001',
        '11111111010101000110100111001111001100000100001011010100111011100000111111101000101001',
        '11111111010101000111101001010000001000100011110001010101111110011100111111101000101001',
        '11111111010101000101001101111100001011111101110001010100110001111100111111101000101001',
        '11111111010101000101000111011100001100110010100000010100011000110000111111101000101001',
        '11111111010101000110100111000100001011110001011110011101001110011000111111101000101001',
        '11111111010101000110100010011111001110011111101010010100011011111000111111101000101001',
        '11111111010101000101000001010000001100111011000010010100001100001100111111101000101001',
    ]
    seeds = [
        decoder_matrix_seed(len(symbol), len(symbol[0]), symbol),
        decoder_matrix_seed(len(symbol) - 1, len(symbol[0]), symbol[1:]),
        decoder_matrix_seed(3, 86, ['1' * 86] * 3),
        decoder_matrix_seed(90, 579, ['10' * 289 + '1'] * 90, pad=2),
        decoder_matrix_seed(0, 0, []),
        decoder_damage_seed(b'PDF417'),
        decoder_damage_seed(b'Hello, World 123', columns=3, level=4, compact=True, xor=b'\0' * 9 + b'\x10'),
        decoder_damage_seed(b'\x80\x81\x82 bytes', columns=2, level=3, invert=True, xor=b'\xff' * 40),
        decoder_damage_seed(b'x' * 64, columns=5, level=7, xor=b'\0\x01' * 200),
    ]
    for flags in (0, 0x02, 0x04, 0x08, 0x10, 0x20, 0x80, 0x02 | 0x08 | 0x10 | 0x80):
        seeds.append(decoder_verify_seed(b'Invoice 12345678901234567890 \xe9t\xe9', flags=flags, eci=3))
    seeds += [
        decoder_verify_seed(b'7' * 2710), decoder_verify_seed(b'7' * 2711), decoder_verify_seed(b'Q' * 1850),
        decoder_verify_seed(bytes(range(256)) * 4, flags=0x80),
        decoder_verify_seed(b'Cr\xc3\xa8me ' * 200, flags=0x40 | 0x20, columns=3),
        decoder_verify_seed(b'M' * 2000, flags=0x40 | 0x02 | 0x04, rows=5, level=2),
    ]
    return seeds


def write(target, seeds):
    directory = os.path.join(HERE, 'corpus', target)
    os.makedirs(directory, exist_ok=True)
    for seed in seeds:
        with open(os.path.join(directory, hashlib.sha1(seed).hexdigest()), 'wb') as f:
            f.write(seed)


if __name__ == '__main__':
    write('encode_text', encode_text_seeds())
    write('encode_codewords', encode_codewords_seeds())
    write('profile', profile_seeds())
    write('make_pdf417ex', ex_seeds())
    write('capi', capi_seeds())
    write('cli_options', cli_seeds())
    write('optimal', optimal_seeds())
    write('variants', variants_seeds())
    write('decoder', decoder_seeds())
