/*
 * Converts UTF-8 text into the bytes of a named character set, and such bytes back into code
 * points. A static list ties each set's name and ECI number to a kind and a table, and the kind
 * picks the branch taken in both directions. Convert walks the input one code point at a time and
 * hands each to Put, while Decode steps through the bytes itself. Multibyte sets share lookup maps
 * that are unpacked from packed grids on first use and not changed afterwards. Convert relies on
 * its caller for valid UTF-8.
 */
#include "charset.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pcd {
namespace charset {

namespace {

#include "charset_tables.inc"

// Marks a byte or cell that has no character. Lookups must therefore never treat 0xFFFF as a code
// point.
constexpr std::uint16_t kNone = 0xFFFF;
constexpr int kLeadFirst = 0x81;
constexpr int kTrailFirst = 0x40;
// 191 trail values per lead, 0x7F included, so the grid has 126 * 191 = 24066 cells. Cell index =
// (lead - 0x81) * 191 + trail - 0x40.
constexpr int kTrails = 0xFF - kTrailFirst;  // 0x40..0xFE
constexpr int kCells = (0xFF - kLeadFirst) * kTrails;
constexpr std::uint32_t kGb18030SupplementaryLinear = 189000;  // 0x90308130

// The `table` number of a SingleByte entry in kCharsets indexes this array, so the two must change
// together. Each table covers bytes 0x80..0xFF; lower bytes are ASCII and not looked up here.
const std::uint16_t* const kSingleTables[] = {
    kIso8859_2High,  kIso8859_3High,  kIso8859_4High,  kIso8859_5High, kIso8859_6High,
    kIso8859_7High,  kIso8859_8High,  kIso8859_9High,  kIso8859_10High, kIso8859_11High,
    kIso8859_13High, kIso8859_14High, kIso8859_15High, kIso8859_16High, kCp1250High,
    kCp1251High,     kCp1252High,     kCp1256High,
};
// The values index the array in MapOf and select the case in MakeMap, so they must run from 0 in
// that array's order.
enum MultiTable { kShiftJis, kBig5, kEucKr, kGbk, kGb2312, kGb18030 };

// The order is visible to callers: CharsetNames lists it, and a caller that walks the list meets
// earlier sets first. Aliases must be written already normalised (lower case, no '-', '_' or space
// inside one) with single spaces between them, because FindCharset normalises only the asked name
// and the set's main name.
const Charset kCharsets[] = {
    {"ISO-8859-1", 3, Kind::Latin1, 0, "latin1 l1"},
    {"ISO-8859-2", 4, Kind::SingleByte, 0, "latin2 l2"},
    {"ISO-8859-3", 5, Kind::SingleByte, 1, "latin3 l3"},
    {"ISO-8859-4", 6, Kind::SingleByte, 2, "latin4 l4"},
    {"ISO-8859-5", 7, Kind::SingleByte, 3, "cyrillic"},
    {"ISO-8859-6", 8, Kind::SingleByte, 4, "arabic"},
    {"ISO-8859-7", 9, Kind::SingleByte, 5, "greek"},
    {"ISO-8859-8", 10, Kind::SingleByte, 6, "hebrew"},
    {"ISO-8859-9", 11, Kind::SingleByte, 7, "latin5 l5"},
    {"ISO-8859-10", 12, Kind::SingleByte, 8, "latin6 l6"},
    {"ISO-8859-11", 13, Kind::SingleByte, 9, "thai"},
    {"ISO-8859-13", 15, Kind::SingleByte, 10, "latin7 l7"},
    {"ISO-8859-14", 16, Kind::SingleByte, 11, "latin8 l8"},
    {"ISO-8859-15", 17, Kind::SingleByte, 12, "latin9 l9"},
    {"ISO-8859-16", 18, Kind::SingleByte, 13, "latin10 l10"},
    {"Shift_JIS", 20, Kind::MultiByte, kShiftJis, "sjis"},
    {"windows-1250", 21, Kind::SingleByte, 14, "cp1250"},
    {"windows-1251", 22, Kind::SingleByte, 15, "cp1251"},
    {"windows-1252", 23, Kind::SingleByte, 16, "cp1252"},
    {"windows-1256", 24, Kind::SingleByte, 17, "cp1256"},
    {"UTF-16BE", 25, Kind::Utf16Be, 0, ""},
    {"UTF-8", 26, Kind::Utf8, 0, ""},
    {"US-ASCII", 27, Kind::Ascii, 0, "ascii"},
    {"Big5", 28, Kind::MultiByte, kBig5, ""},
    {"GB2312", 29, Kind::MultiByte, kGb2312, "euccn"},
    {"EUC-KR", 30, Kind::MultiByte, kEucKr, ""},
    {"GBK", 31, Kind::MultiByte, kGbk, "cp936"},
    {"GB18030", 32, Kind::Gb18030, kGb18030, ""},
};

// Makes spellings comparable: "ISO-8859-1", "iso_8859 1" and "ISO88591" all become "iso88591".
// `name` must not be null.
std::string Normalised(const char* name) {
    std::string out;
    for (const char* p = name; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '-' || c == '_' || c == ' ') continue;
        // ASCII only, whatever the locale (and no C library import for it).
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out;
}

// A multibyte set's cells (lead 0x81..0xFE x trail 0x40..0xFE) unpacked.
std::vector<std::uint16_t> Cells(const std::uint16_t* words, std::size_t count) {
    std::vector<std::uint16_t> cells;
    cells.reserve(kCells);
    for (std::size_t i = 0; i < count;) {
        // Each run starts with a word holding its kind in the top 2 bits and its length in the low
        // 14. Kind 0 is followed by n literal cells, kind 1 by one code point that counts upwards,
        // and other kinds are n empty cells with no word after them. For example 0x4003 0x4E00
        // gives 0x4E00, 0x4E01, 0x4E02, and 0x8005 gives five empty cells.
        const unsigned kind = words[i] >> 14;
        const unsigned n = words[i] & 0x3FFF;
        ++i;
        if (kind == 0) {
            cells.insert(cells.end(), words + i, words + i + n);
            i += n;
        } else if (kind == 1) {
            for (unsigned k = 0; k < n; ++k) cells.push_back(static_cast<std::uint16_t>(words[i] + k));
            ++i;
        } else {
            cells.insert(cells.end(), n, kNone);
        }
    }
    // Whatever the runs add up to, the result has exactly kCells entries, so an index made from a
    // lead and trail in range stays inside the vector.
    cells.resize(kCells, kNone);
    return cells;
}

// Builds a set as the GBK grid plus corrections, given as pairs of cell index and new code point.
// With eucOnly, cells whose lead or trail is below 0xA1 are emptied first.
std::vector<std::uint16_t> DerivedCells(const std::uint16_t* diffs, std::size_t count, bool eucOnly) {
    std::vector<std::uint16_t> cells = Cells(kGbkGrid, sizeof kGbkGrid / sizeof kGbkGrid[0]);
    if (eucOnly)
        for (int i = 0; i < kCells; ++i)
            if (i / kTrails + kLeadFirst < 0xA1 || i % kTrails + kTrailFirst < 0xA1) cells[i] = kNone;
    // Runs after the cut above, so a pair can fill a cell that the cut emptied. A pair whose
    // second word is kNone empties its cell.
    for (std::size_t i = 0; i + 1 < count; i += 2) cells[diffs[i]] = diffs[i + 1];
    return cells;
}

// Both directions of one set: `single` and `cells` serve Decode, `reverse` serves Put. `single`
// points at a static table and is not owned.
struct MultiByteMap {
    const std::uint16_t* single;  // 256 entries
    std::vector<std::uint16_t> cells;
    // code point -> code (one byte, or lead << 8 | trail), sorted
    std::vector<std::pair<std::uint32_t, std::uint16_t>> reverse;
};

MultiByteMap MakeMap(int table) {
    MultiByteMap map;
    switch (table) {
        case kShiftJis: map.single = kShiftJisSingle; map.cells = Cells(kShiftJisGrid, sizeof kShiftJisGrid / 2); break;
        case kBig5: map.single = kBig5Single; map.cells = Cells(kBig5Grid, sizeof kBig5Grid / 2); break;
        case kEucKr: map.single = kEucKrSingle; map.cells = Cells(kEucKrGrid, sizeof kEucKrGrid / 2); break;
        case kGbk: map.single = kGbkSingle; map.cells = Cells(kGbkGrid, sizeof kGbkGrid / 2); break;
        case kGb2312: map.single = kGb2312Single; map.cells = DerivedCells(kGb2312FromGbk, sizeof kGb2312FromGbk / 2, true); break;
        default: map.single = kGb18030Single; map.cells = DerivedCells(kGb18030FromGbk, sizeof kGb18030FromGbk / 2, false); break;
    }
    for (int b = 0; b < 256; ++b)
        if (map.single[b] != kNone) map.reverse.emplace_back(map.single[b], static_cast<std::uint16_t>(b));
    // Turns a cell index back into its code. Index 9074 is 47 * 191 + 97, so the lead is 0x81 + 47
    // = 0xB0, the trail 0x40 + 97 = 0xA1, and the code 0xB0A1.
    for (int i = 0; i < kCells; ++i)
        if (map.cells[i] != kNone)
            map.reverse.emplace_back(map.cells[i], static_cast<std::uint16_t>(((i / kTrails + kLeadFirst) << 8) |
                                                                             (i % kTrails + kTrailFirst)));
    // Put searches this by bisection, so it must be sorted. Where a character has several codes,
    // the smallest comes first, which puts a one-byte code ahead of a two-byte one.
    std::sort(map.reverse.begin(), map.reverse.end());
    return map;
}

// Built on first use, once per set (thread-safe static initialisation).
const MultiByteMap& MapOf(int table) {
    // The first call builds all six maps, whichever table it asks for, and later calls only index
    // the array.
    static const MultiByteMap maps[] = {MakeMap(0), MakeMap(1), MakeMap(2), MakeMap(3), MakeMap(4), MakeMap(5)};
    return maps[table];
}

// Takes the length from the lead byte alone and checks nothing, so the input must be valid UTF-8
// and *at below length. E2 82 AC gives 0x02, then 0x82, then 0x20AC, and moves *at by 3.
std::uint32_t NextCodePoint(const unsigned char* s, std::size_t length, std::size_t* at) {
    const unsigned char c = s[*at];
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && *at + k < length; ++k) cp = (cp << 6) | (s[*at + k] & 0x3F);
    *at += static_cast<std::size_t>(n);
    return cp;
}

// Writes `linear` as mixed-radix digits, last byte first, with radices 10, 126 and 10; the first
// byte takes what is left. 189000 leaves 0, 0, 0 and 15, giving 90 30 81 30.
void PutFourByteGb(std::uint32_t linear, std::vector<unsigned char>* out) {
    unsigned char b[4];
    b[3] = static_cast<unsigned char>(0x30 + linear % 10); linear /= 10;
    b[2] = static_cast<unsigned char>(0x81 + linear % 126); linear /= 126;
    b[1] = static_cast<unsigned char>(0x30 + linear % 10); linear /= 10;
    b[0] = static_cast<unsigned char>(0x81 + linear);
    out->insert(out->end(), b, b + 4);
}

bool FourByteGbLinear(std::uint32_t cp, std::uint32_t* linear) {
    if (cp >= 0x10000) {
        *linear = kGb18030SupplementaryLinear + (cp - 0x10000);
        return true;
    }
    // Each range holds its first code point, the linear number of that code point, and its length.
    // A code point outside all ranges has no four-byte form here.
    for (const auto& r : kGb18030FourByteRanges)
        if (cp >= r[0] && cp < r[0] + r[2]) {
            *linear = r[1] + (cp - r[0]);
            return true;
        }
    return false;
}

// Appends the bytes of one code point; false when the set lacks it.
bool Put(const Charset& set, std::uint32_t cp, std::vector<unsigned char>* out) {
    // Nothing is appended when the result is false, and at least one byte when it is true;
    // Convert's `starts` bookkeeping depends on that.
    switch (set.kind) {
        case Kind::Ascii:
            if (cp >= 0x80) return false;
            out->push_back(static_cast<unsigned char>(cp));
            return true;
        case Kind::Latin1:
            if (cp >= 0x100) return false;
            out->push_back(static_cast<unsigned char>(cp));
            return true;
        case Kind::SingleByte: {
            if (cp < 0x80) {
                out->push_back(static_cast<unsigned char>(cp));
                return true;
            }
            // Without this, U+FFFF would match the first unassigned byte of the table, since holes
            // hold kNone.
            if (cp >= kNone) return false;
            const std::uint16_t* high = kSingleTables[set.table];
            for (int b = 0; b < 128; ++b)
                if (high[b] == cp) {
                    out->push_back(static_cast<unsigned char>(0x80 + b));
                    return true;
                }
            return false;
        }
        case Kind::Utf16Be: {
            auto unit = [out](std::uint32_t u) {
                out->push_back(static_cast<unsigned char>(u >> 8));
                out->push_back(static_cast<unsigned char>(u & 0xFF));
            };
            if (cp < 0x10000) {
                unit(cp);
            } else {
                // Surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower
                // ten bits 0x200 give DE00.
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            }
            return true;
        }
        case Kind::Utf8:
            return false;  // copied whole by Convert
        case Kind::MultiByte:
        case Kind::Gb18030: {
            const MultiByteMap& map = MapOf(set.table);
            // Code 0 sorts before any real code of the same character, so the search lands on that
            // character's smallest code.
            const auto it = std::lower_bound(map.reverse.begin(), map.reverse.end(),
                                             std::make_pair(cp, std::uint16_t{0}));
            if (it != map.reverse.end() && it->first == cp) {
                // Two-byte codes start with a lead of at least 0x81, so a value above 0xFF is
                // exactly the two-byte case.
                if (it->second > 0xFF) out->push_back(static_cast<unsigned char>(it->second >> 8));
                out->push_back(static_cast<unsigned char>(it->second & 0xFF));
                return true;
            }
            std::uint32_t linear = 0;
            if (set.kind != Kind::Gb18030 || !FourByteGbLinear(cp, &linear)) return false;
            PutFourByteGb(linear, out);
            return true;
        }
    }
    return false;
}

}  // namespace

const Charset* Charsets(std::size_t* count) {
    *count = sizeof kCharsets / sizeof kCharsets[0];
    return kCharsets;
}

// Returns an entry of the static list, which the caller must not free, or null when no name or
// alias matches.
const Charset* FindCharset(const char* name) {
    const std::string wanted = Normalised(name);
    for (const Charset& set : kCharsets) {
        if (Normalised(set.name) == wanted) return &set;
        // The added spaces make the search match whole words: "l1" is found in " latin1 l1 " but
        // not in " latin10 l10 ".
        const std::string aliases = std::string(" ") + set.aliases + " ";
        // An empty name would search for two spaces and match the first set with no aliases, hence
        // the test.
        if (!wanted.empty() && aliases.find(" " + wanted + " ") != std::string::npos) return &set;
    }
    return nullptr;
}

std::string CharsetNames() {
    std::string names;
    for (const Charset& set : kCharsets) names += (names.empty() ? "" : ", ") + std::string(set.name);
    return names;
}

// When `starts` is given, it ends up one entry longer than `out`: 1 where a character begins, 0
// inside one, and a final 1 for the end. On false, `fault` holds the UTF-8 offset and code point
// of the refused character, and `out` and `starts` keep what was converted before it.
bool Convert(const Charset& set, const unsigned char* utf8, std::size_t length,
             std::vector<unsigned char>* out, std::vector<unsigned char>* starts, Fault* fault) {
    out->clear();
    if (starts != nullptr) starts->clear();
    if (set.kind == Kind::Utf8) {
        out->assign(utf8, utf8 + length);
        if (starts != nullptr)
            for (std::size_t i = 0; i <= length; ++i)
                starts->push_back(i == length || (utf8[i] & 0xC0) != 0x80 ? 1 : 0);
        return true;
    }
    out->reserve(length);
    for (std::size_t at = 0; at < length;) {
        // NextCodePoint moves `at` past the character, so its start is kept here for the fault
        // report.
        const std::size_t offset = at;
        const std::uint32_t cp = NextCodePoint(utf8, length, &at);
        const std::size_t before = out->size();
        if (!Put(set, cp, out)) {
            *fault = Fault{offset, cp};
            return false;
        }
        if (starts != nullptr) {
            starts->push_back(1);
            starts->insert(starts->end(), out->size() - before - 1, 0);
        }
    }
    if (starts != nullptr) starts->push_back(1);
    return true;
}

// On false, `out` keeps the characters decoded before the failing byte. UTF-8 and UTF-16BE are not
// decoded: any non-empty input in them gives false.
bool Decode(const Charset& set, const unsigned char* bytes, std::size_t length,
            std::vector<std::uint32_t>* out) {
    out->clear();
    for (std::size_t i = 0; i < length;) {
        const unsigned char b = bytes[i];
        switch (set.kind) {
            case Kind::Latin1: out->push_back(b); ++i; continue;
            case Kind::Ascii:
                if (b >= 0x80) return false;
                out->push_back(b); ++i; continue;
            case Kind::SingleByte: {
                const std::uint32_t cp = b < 0x80 ? b : kSingleTables[set.table][b - 0x80];
                if (cp == kNone) return false;
                out->push_back(cp); ++i; continue;
            }
            case Kind::MultiByte:
            case Kind::Gb18030: {
                const MultiByteMap& map = MapOf(set.table);
                // A byte with a meaning of its own is taken alone and never as a lead, so this
                // test must come before the pair is read.
                if (map.single[b] != kNone) { out->push_back(map.single[b]); ++i; continue; }
                if (i + 1 >= length || b < kLeadFirst || b > 0xFE) return false;
                const unsigned char t = bytes[i + 1];
                // The digits 0x30..0x39 lie below the lowest two-byte trail, 0x40, so the second
                // byte alone tells a four-byte code from a two-byte one.
                if (set.kind == Kind::Gb18030 && t >= 0x30 && t <= 0x39) {
                    if (i + 3 >= length) return false;
                    // The inverse of PutFourByteGb: the weights are 10, 10 * 126 = 1260 and 1260 *
                    // 10 = 12600. 90 30 81 30 gives 15 * 12600 = 189000, which is U+10000.
                    const std::uint32_t linear = (b - 0x81) * 12600u + (t - 0x30) * 1260u +
                                                 (bytes[i + 2] - 0x81u) * 10u + (bytes[i + 3] - 0x30u);
                    bool found = false;
                    if (linear >= kGb18030SupplementaryLinear) {
                        out->push_back(0x10000 + linear - kGb18030SupplementaryLinear);
                        found = true;
                    }
                    for (const auto& r : kGb18030FourByteRanges)
                        if (!found && linear >= r[1] && linear < r[1] + r[2]) {
                            out->push_back(r[0] + linear - r[1]);
                            found = true;
                        }
                    if (!found) return false;
                    i += 4;
                    continue;
                }
                if (t < kTrailFirst || t > 0xFE) return false;
                const std::uint16_t cp = map.cells[static_cast<std::size_t>((b - kLeadFirst) * kTrails + t - kTrailFirst)];
                if (cp == kNone) return false;
                out->push_back(cp);
                i += 2;
                continue;
            }
            default:
                return false;
        }
    }
    return true;
}

}  // namespace charset
}  // namespace pcd
