/*
 * Works out PDF417 results a second time in plain code, for comparison with an encoder: how input
 * divides into segments, which shape is chosen, how rows look as bits, and how large a module is
 * at a given resolution. In the other direction DecodeSymbolData turns codewords back into bytes:
 * it takes off the leading markers, passes the data to DecodeDataCodewords and a trailing control
 * block to its own decoder. The decoders return false with a message in `error` and may leave
 * partial output behind. Nothing is kept between calls.
 */
#include "reference.h"

#include "check_support.h"

#include <cmath>

namespace pcdfuzz {

namespace {

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
// These are exactly the characters that the four text sub-modes of TextDecoder can produce.
bool IsTextByte(unsigned char b) {
    return (b >= 0x20 && b <= 0x7E) || b == 0x09 || b == 0x0A || b == 0x0D;
}

std::int32_t Length(const Segment& s) { return s.end - s.start; }

// Cuts [x, y) into alternating 'T' and 'B' segments: two letters, a byte 0x80 and a letter give T
// of 2, B of 1, T of 1. The early return also keeps an empty range from reading bytes[x].
void Split(std::vector<Segment>* out, const unsigned char* bytes, std::int32_t x, std::int32_t y) {
    if (x == y) return;
    std::int32_t a = x;
    bool text = IsTextByte(bytes[x]);
    for (std::int32_t e = x; e < y; ++e) {
        if (IsTextByte(bytes[e]) != text) {
            out->push_back(Segment{text ? 'T' : 'B', a, e});
            a = e;
            text = !text;
        }
    }
    out->push_back(Segment{text ? 'T' : 'B', a, y});
}

// An index outside the list answers false, so callers may ask about the neighbours j - 1 and j + 1
// at either end.
bool Is(const std::vector<Segment>& list, std::int32_t index, char kind) {
    return index >= 0 && index < static_cast<std::int32_t>(list.size()) && list[index].kind == kind;
}

std::int32_t LengthAt(const std::vector<Segment>& list, std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(list.size())) return 0;
    return Length(list[index]);
}

// One absorbing pass: Q picked by `absorber` takes P, then S as it stood when
// the visit began, when `absorbs` accepts them; the walk restarts after a merge.
template <typename Absorber, typename Absorbs>
void AbsorbPass(std::vector<Segment>* list, Absorber absorber, Absorbs absorbs) {
    std::int32_t j = 0;
    while (j < static_cast<std::int32_t>(list->size())) {
        if (!absorber(*list, j)) {
            ++j;
            continue;
        }
        // Both neighbours are judged before either is merged, because a merge lengthens the
        // segment and shifts the indices.
        const bool takeNext = absorbs(*list, j + 1);
        const bool takePrevious = absorbs(*list, j - 1);
        std::int32_t q = j;
        if (takePrevious) {
            (*list)[j].start = (*list)[j - 1].start;
            list->erase(list->begin() + (j - 1));
            // Erasing the previous entry moved the absorbing segment down one place.
            q = j - 1;
        }
        if (takeNext) {
            (*list)[q].end = (*list)[q + 1].end;
            list->erase(list->begin() + (q + 1));
        }
        // The restart cannot go on forever, as each merge shortens the list.
        j = (takePrevious || takeNext) ? 0 : j + 1;
    }
}

}  // namespace

// Digit runs of 13 or more become 'N' and what lies between them is split into 'T' and 'B'; three
// merging passes follow. None of them accepts an 'N', so long digit runs keep their borders. Empty
// input gives an empty list.
std::vector<Segment> ReferenceSegments(const unsigned char* bytes, std::int32_t n) {
    std::vector<Segment> list;
    std::int32_t a = 0, runStart = 0, runLength = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        if (IsDigit(bytes[j])) {
            if (runLength == 0) runStart = j;
            ++runLength;
        } else {
            if (runLength >= 13) {
                Split(&list, bytes, a, runStart);
                list.push_back(Segment{'N', runStart, j});
                // `a` marks the first byte not yet placed in a segment. Shorter digit runs leave
                // it alone and so end up inside a 'T'.
                a = j;
            }
            runLength = 0;
        }
    }
    // A run that reaches the end of the input meets no closing byte in the loop, so it is handled
    // here.
    if (runLength >= 13) {
        Split(&list, bytes, a, runStart);
        list.push_back(Segment{'N', runStart, n});
    } else {
        Split(&list, bytes, a, n);
    }

    std::int32_t j = 0;
    while (j < static_cast<std::int32_t>(list.size())) {
        // One byte between two texts joins them if the texts hold at least 3 characters together:
        // T2 B1 T1 becomes T4. T1 B1 T1 stays apart here, and the last pass turns it into B3.
        if (Is(list, j, 'B') && LengthAt(list, j) == 1 && Is(list, j - 1, 'T') &&
            Is(list, j + 1, 'T') && LengthAt(list, j - 1) + LengthAt(list, j + 1) >= 3) {
            list[j - 1].end = list[j + 1].end;
            list.erase(list.begin() + j, list.begin() + j + 2);
            j = 0;
        } else {
            ++j;
        }
    }
    // A text of 5 or more takes in a lone byte next to it. This runs before the byte pass, so such
    // a byte goes to the text.
    AbsorbPass(
        &list,
        [](const std::vector<Segment>& l, std::int32_t i) {
            return Is(l, i, 'T') && LengthAt(l, i) >= 5;
        },
        [](const std::vector<Segment>& l, std::int32_t i) {
            return Is(l, i, 'T') || (Is(l, i, 'B') && LengthAt(l, i) == 1);
        });
    // Bytes take in neighbouring texts of 1 to 4 characters; longer texts stay on their own.
    AbsorbPass(
        &list, [](const std::vector<Segment>& l, std::int32_t i) { return Is(l, i, 'B'); },
        [](const std::vector<Segment>& l, std::int32_t i) {
            const std::int32_t length = LengthAt(l, i);
            return Is(l, i, 'B') || (Is(l, i, 'T') && length >= 1 && length <= 4);
        });

    // A whole input of 8 to 12 digits is still one 'T' at this point and becomes 'N'. Seven digits
    // stay text, and so do 8 digits beside other characters.
    if (list.size() == 1 && list[0].kind == 'T' && Length(list[0]) >= 8) {
        bool digits = true;
        for (std::int32_t i = list[0].start; i < list[0].end; ++i)
            digits = digits && IsDigit(bytes[i]);
        if (digits) list[0].kind = 'N';
    }
    return list;
}

// Level l takes 2 << l codewords, and the result is the highest level that fits: 40 gives level 4,
// since 32 fits and 64 does not. Counts below 4, negative ones included, give 0.
std::int32_t ReferenceMaxEccLevel(std::int32_t count) {
    std::int32_t level = 0;
    for (std::int32_t l = 1; l <= 8; ++l) {
        if ((2 << l) <= count) level = l;
    }
    return level;
}

// Sizes a symbol for n data codewords: settle a starting level, limit rows and columns, find a
// shape that holds `total`, then spend the spare room on a higher level. With n = 100 and no level
// set, level 3 adds 16 codewords and total is 116.
ShapeChoice ReferenceShape(std::int32_t n, std::uint32_t options, std::int32_t rows,
                           std::int32_t columns, std::int32_t level, float aspect,
                           float rowHeight) {
    const std::int32_t lmax = ReferenceMaxEccLevel(928 - n);
    if (!(options & SYM_LEVEL_SET)) level = n <= 40 ? 2 : n <= 160 ? 3 : n <= 320 ? 4 : 5;
    if (level < 0) {
        level = 0;
    } else if (level > lmax) {
        level = lmax;
    }
    columns = columns < 1 ? 1 : columns > 30 ? 30 : columns;
    rows = rows < 3 ? 3 : rows > 90 ? 90 : rows;
    const std::int32_t total = n + (2 << level);

    // Replaces a shape of more than 928 codewords. Both choices, 16 x 58 and 29 x 32, hold exactly
    // 928.
    auto fit = [&]() {
        if (columns <= 21) {
            columns = 16;
            rows = 58;
        } else {
            columns = 29;
            rows = 32;
        }
        return 928;
    };
    auto rowsFromColumns = [&]() {
        // Division rounded up: 116 codewords in 10 columns need 12 rows. Past 90 rows the height
        // is fixed and the columns are worked out instead.
        rows = (total - 1) / columns + 1;
        if (rows < 3) {
            rows = 3;
        } else if (rows > 90) {
            rows = 90;
            columns = (total - 1) / 90 + 1;
        }
    };
    auto columnsFromRows = [&]() {
        columns = (total - 1) / rows + 1;
        if (columns > 30) {
            columns = 30;
            rows = (total - 1) / 30 + 1;
        }
    };

    std::int32_t capacity = 0;
    if (options & SYM_SHAPE_SET) {
        capacity = rows * columns;
        if (capacity > 928) capacity = fit();
        // A given shape that is too small grows in one direction: the rows are kept if
        // SYM_ROWS_SET is present, otherwise the columns.
        if (capacity < total) {
            if (options & SYM_ROWS_SET) {
                columnsFromRows();
            } else {
                rowsFromColumns();
            }
        }
    } else if (options & SYM_ROWS_SET) {
        columnsFromRows();
    } else if (options & SYM_COLUMNS_SET) {
        rowsFromColumns();
    } else {
        // NaN needs its own test because every ordered comparison with it is false.
        if (static_cast<double>(aspect) < 0.001 || std::isnan(aspect)) {
            aspect = 0.001f;
        } else if (aspect > 1000) {
            aspect = 1000.0f;
        }
        const double a = aspect;
        const double h = rowHeight;
        const double l = a * 73 - 4;
        const double s = ((total * h) * a) * 68;
        // The positive root of 17a*c^2 + l*c - total*h = 0, which is the same as total / c * h + 4
        // = a * (17c + 73), so `aspect` is height over width. With a = 0.5, h = 3 and total = 116
        // the root is about 4.77, giving 5 columns and then 24 rows.
        const double c = (std::sqrt(s + l * l) - l) / (a * 34);
        // c + 0.5 truncated, then limited to 1..30; values beyond 30 are cut
        // before the conversion so that it stays defined.
        const double rounded = c + 0.5;
        columns = rounded >= 31.0 ? 30 : static_cast<std::int32_t>(rounded);
        if (columns < 1) columns = 1;
        rowsFromColumns();
    }
    capacity = rows * columns;
    // Rounding up can pass the limit even when total does not: 925 codewords in 30 columns take 31
    // rows, or 930.
    if (capacity > 928) capacity = fit();
    // Room left by rounding goes to error correction first and the rest is padding. For n = 100 in
    // 14 x 10, 40 codewords remain: level 4 uses 32 and 8 are pads.
    level = ReferenceMaxEccLevel(capacity - n);
    return ShapeChoice{level, rows, columns, aspect, capacity, capacity - n - (2 << level)};
}

namespace {

// Indexed directly by the text value. The 25 and 29 characters match the limits tested in Value,
// so an added or dropped entry would shift the meaning of those after it.
const char kMixed[] = "0123456789&\r\t,:#-.$/+%*=^";
const char kPunctuation[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

enum class SubMode { Alpha, Lower, Mixed, Punctuation };

// Text compaction values, with the state carried between codewords.
struct TextDecoder {
    SubMode mode = SubMode::Alpha;
    bool shiftAlpha = false;
    bool shiftPunctuation = false;

    // Takes one value from 0 to 29. Pending shifts are handled before the mode, since a shift
    // covers a single value and the mode underneath must survive it. From the start state, 7, 27,
    // 8 gives 'H', a change to Lower, and 'i'.
    bool Value(int v, std::string* out, std::string* error) {
        if (shiftPunctuation) {
            shiftPunctuation = false;
            if (v > 28) return Fail(error, "a punctuation shift followed by 29");
            out->push_back(kPunctuation[v]);
            return true;
        }
        if (shiftAlpha) {
            shiftAlpha = false;
            if (v > 26) return Fail(error, "an alpha shift followed by a latch");
            out->push_back(v == 26 ? ' ' : static_cast<char>('A' + v));
            return true;
        }
        switch (mode) {
            case SubMode::Alpha:
                if (v < 26)
                    out->push_back(static_cast<char>('A' + v));
                else if (v == 26)
                    out->push_back(' ');
                else if (v == 27)
                    mode = SubMode::Lower;
                else if (v == 28)
                    mode = SubMode::Mixed;
                else
                    shiftPunctuation = true;
                return true;
            case SubMode::Lower:
                if (v < 26)
                    out->push_back(static_cast<char>('a' + v));
                else if (v == 26)
                    out->push_back(' ');
                else if (v == 27)
                    shiftAlpha = true;
                else if (v == 28)
                    mode = SubMode::Mixed;
                else
                    shiftPunctuation = true;
                return true;
            case SubMode::Mixed:
                if (v < 25)
                    out->push_back(kMixed[v]);
                else if (v == 25)
                    mode = SubMode::Punctuation;
                else if (v == 26)
                    out->push_back(' ');
                else if (v == 27)
                    mode = SubMode::Lower;
                else if (v == 28)
                    mode = SubMode::Alpha;
                else
                    shiftPunctuation = true;
                return true;
            // There is no shift in this mode; 29 is the one way out and leads to Alpha.
            case SubMode::Punctuation:
                if (v < 29)
                    out->push_back(kPunctuation[v]);
                else
                    mode = SubMode::Alpha;
                return true;
        }
        return false;
    }

    // A byte shift or the end of the text drops a pending shift: it was the
    // pad that keeps the value count even.
    void DropShift() { shiftAlpha = shiftPunctuation = false; }

    static bool Fail(std::string* error, const char* why) {
        *error = why;
        return false;
    }
};

// A run of codewords below 900 in numeric compaction: groups of up to 15,
// each the base-900 digits of "1" followed by the decimal digits.
bool DecodeNumeric(const Codeword* cw, std::int32_t count, std::string* out, std::string* error) {
    for (std::int32_t g = 0; g < count; g += 15) {
        const std::int32_t n = count - g < 15 ? count - g : 15;
        std::vector<int> digits{0};  // little-endian decimal digits
        for (std::int32_t i = 0; i < n; ++i) {
            int carry = cw[g + i];
            // Multiplies the decimal number by 900 and adds the codeword, digit by digit, since 15
            // codewords exceed any built-in integer.
            for (int& d : digits) {
                const int value = d * 900 + carry;
                d = value % 10;
                carry = value / 10;
            }
            while (carry > 0) {
                digits.push_back(carry % 10);
                carry /= 10;
            }
        }
        while (digits.size() > 1 && digits.back() == 0) digits.pop_back();
        if (digits.back() != 1 || digits.size() < 2) {
            *error = "a numeric group without its leading 1";
            return false;
        }
        // Starts just below the leading 1 and goes down to the lowest digit. The decrement inside
        // the test avoids wrapping the unsigned index.
        for (std::size_t i = digits.size() - 1; i-- > 0;)
            out->push_back(static_cast<char>('0' + digits[i]));
    }
    return true;
}

// Five base-900 digits become six bytes, highest byte first. The value stays below 900^5, which
// fits in 64 bits.
void PutGroup(const Codeword* cw, std::string* out) {
    std::uint64_t value = 0;
    for (int i = 0; i < 5; ++i) value = value * 900 + static_cast<std::uint64_t>(cw[i]);
    for (int i = 5; i >= 0; --i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool DecodeBytes(const Codeword* cw, std::int32_t count, bool multipleOfSix, std::string* out,
                 std::string* error) {
    if (multipleOfSix) {
        if (count % 5 != 0 || count == 0) {
            *error = "924 not followed by whole groups of five codewords";
            return false;
        }
        for (std::int32_t i = 0; i < count; i += 5) PutGroup(cw + i, out);
        return true;
    }
    // After 901 the last group of up to five codewords carries one byte each.
    const std::int32_t tail = count % 5 == 0 ? (count == 0 ? 0 : 5) : count % 5;
    if (count == 0) {
        *error = "901 with no codeword";
        return false;
    }
    for (std::int32_t i = 0; i + 5 <= count - tail; i += 5) PutGroup(cw + i, out);
    for (std::int32_t i = count - tail; i < count; ++i) {
        if (cw[i] > 255) {
            *error = Format("byte codeword %d after 901 is above 255", cw[i]);
            return false;
        }
        out->push_back(static_cast<char>(cw[i]));
    }
    return true;
}

}  // namespace

// Starts in text compaction, sub-mode Alpha, and changes mode at each latch. `out` is emptied
// first, so a caller cannot append to earlier output.
bool DecodeDataCodewords(const Codeword* cw, std::int32_t count, std::string* out,
                         std::string* error) {
    out->clear();
    TextDecoder text;
    std::int32_t i = 0;
    enum class Mode { Text, Numeric, Bytes, Bytes6 } mode = Mode::Text;
    while (i < count) {
        const Codeword c = cw[i];
        if (c < 0 || c > 928) {
            *error = Format("codeword %d outside 0..928 at data position %d", c, i);
            return false;
        }
        if (c == 900 || c == 901 || c == 902 || c == 924) {
            // Each latch resets the text state, even 900 while already in text, so a run of 900s
            // adds no bytes.
            text = TextDecoder();
            mode = c == 900   ? Mode::Text
                   : c == 902 ? Mode::Numeric
                   : c == 901 ? Mode::Bytes
                              : Mode::Bytes6;
            ++i;
            continue;
        }
        if (mode == Mode::Text) {
            if (c == 913) {
                // The byte shift uses up two codewords and leaves the sub-mode as it was, so text
                // goes on where it stopped.
                if (i + 1 >= count || cw[i + 1] > 255 || cw[i + 1] < 0) {
                    *error = Format("913 at data position %d not followed by a byte", i);
                    return false;
                }
                text.DropShift();
                out->push_back(static_cast<char>(cw[i + 1]));
                i += 2;
                continue;
            }
            if (c >= 900) {
                *error = Format("codeword %d in text compaction", c);
                return false;
            }
            // One codeword holds two text values, high one first: 237 is 7 * 30 + 27.
            if (!text.Value(c / 30, out, error) || !text.Value(c % 30, out, error)) return false;
            ++i;
            continue;
        }
        // The run is measured before decoding because numeric groups and the single-byte tail
        // depend on where it ends.
        std::int32_t end = i;
        while (end < count && cw[end] < 900) ++end;
        if (end < count && cw[end] != 900 && cw[end] != 901 && cw[end] != 902 && cw[end] != 924) {
            *error = Format("codeword %d inside numeric or byte compaction", cw[end]);
            return false;
        }
        const bool ok = mode == Mode::Numeric
                            ? DecodeNumeric(cw + i, end - i, out, error)
                            : DecodeBytes(cw + i, end - i, mode == Mode::Bytes6, out, error);
        if (!ok) return false;
        i = end;
        mode = Mode::Text;  // only a latch can follow
    }
    return true;
}

namespace {

// A segment index or count: two codewords holding 100000 + value.
bool FiveDigitField(const Codeword* cw, std::int32_t at, std::int32_t count, std::int32_t* value,
                    std::string* error) {
    if (at + 2 > count || cw[at] >= 900 || cw[at + 1] >= 900) {
        *error = Format("control block: no two-codeword number at data position %d", at);
        return false;
    }
    // Two base-900 digits: 111 and 101 give 100001, so the field is 1. The fixed leading 1 makes
    // codewords below 100000 recognisable as malformed.
    const std::int32_t led = cw[at] * 900 + cw[at + 1];
    if (led < 100000 || led > 199999) {
        *error = Format("control block: %d at data position %d is not 1 followed by five digits",
                        led, at);
        return false;
    }
    *value = led - 100000;
    return true;
}

// `at` is the position of the 928. Behind it come the segment index, a file ID of at least one
// codeword, optional fields that each start with 923, and perhaps a closing 922. Everything up to
// `count` must be used up.
bool DecodeControlBlock(const Codeword* cw, std::int32_t at, std::int32_t count,
                        DecodedSymbol* symbol, std::string* error) {
    symbol->macro = true;
    std::int32_t i = at + 1;
    if (!FiveDigitField(cw, i, count, &symbol->segmentIndex, error)) return false;
    if (symbol->segmentIndex > 99998) {
        *error = Format("segment index %d above 99998", symbol->segmentIndex);
        return false;
    }
    i += 2;
    while (i < count && cw[i] < 900) symbol->fileId.push_back(cw[i++]);
    if (symbol->fileId.empty()) {
        *error = "control block without a file ID";
        return false;
    }
    while (i < count && cw[i] == 923) {
        if (i + 1 >= count) {
            *error = "923 at the end of the control block";
            return false;
        }
        const Codeword field = cw[i + 1];
        i += 2;
        // A field runs to the next 923 or 922, not to the first codeword above 899, because a file
        // name may contain latches of its own.
        std::int32_t end = i;
        while (end < count && cw[end] != 923 && cw[end] != 922) ++end;
        if (field == 0) {
            if (symbol->hasFileName) {
                *error = "two file name fields";
                return false;
            }
            symbol->hasFileName = true;
            std::string why;
            if (!DecodeDataCodewords(cw + i, end - i, &symbol->fileName, &why)) {
                *error = "file name field: " + why;
                return false;
            }
        } else if (field == 1) {
            // A count of 0 or more means that the field was already read. FiveDigitField writes
            // its own message, so the general one is used only if `error` is still empty, which
            // relies on DecodeSymbolData clearing it at the start.
            if (symbol->segmentCount >= 0 || end - i != 2 ||
                !FiveDigitField(cw, i, count, &symbol->segmentCount, error)) {
                if (error->empty()) *error = "malformed segment count field";
                return false;
            }
            if (symbol->segmentCount < 1) {
                *error = "segment count 0";
                return false;
            }
        } else {
            *error = Format("optional field %d, which this library never writes", field);
            return false;
        }
        i = end;
    }
    if (i < count && cw[i] == 922) {
        symbol->last = true;
        ++i;
    }
    if (i != count) {
        *error = Format("codeword %d at data position %d after the control block", cw[i], i);
        return false;
    }
    return true;
}

}  // namespace

bool DecodeSymbolData(const Codeword* cw, std::int32_t count, DecodedSymbol* symbol,
                      std::string* error) {
    *symbol = DecodedSymbol();
    error->clear();
    std::int32_t i = 0;
    if (i < count && cw[i] == 921) {
        symbol->readerInit = true;
        ++i;
    }
    // 927 carries the number itself, 926 spreads it over two codewords, and 925 counts up from
    // 810900. So 926, 0, 100 means (0 + 1) * 900 + 100 = 1000.
    if (i < count && (cw[i] == 925 || cw[i] == 926 || cw[i] == 927)) {
        const std::int32_t need = cw[i] == 926 ? 3 : 2;
        if (i + need > count || cw[i + 1] >= 900 || (need == 3 && cw[i + 2] >= 900)) {
            *error = Format("ECI designator %d at data position %d without its value", cw[i], i);
            return false;
        }
        symbol->eci = cw[i] == 927   ? cw[i + 1]
                      : cw[i] == 926 ? (cw[i + 1] + 1) * 900 + cw[i + 2]
                                     : 810900 + cw[i + 1];
        i += need;
    }
    std::int32_t end = i;
    while (end < count && cw[end] != 928) ++end;
    // Counts the 900s at the end of the data, before any control block. They stay in the range
    // decoded next, where they act as latches and add nothing.
    for (std::int32_t p = end; p > i && cw[p - 1] == 900; --p) ++symbol->pads;
    if (!DecodeDataCodewords(cw + i, end - i, &symbol->bytes, error)) return false;
    return end == count || DecodeControlBlock(cw, end, count, symbol, error);
}

std::vector<unsigned char> ExpectedRows(const Codeword* codewords, std::int32_t rowCount,
                                        std::int32_t columnCount, std::int32_t level,
                                        bool compact, bool invert) {
    // Besides 17 modules a column, a full row has start 17, two indicators of 17 and stop 18, or
    // 69; a compact row has start, left indicator and one module, or 35.
    const std::int32_t moduleColumns = 17 * columnCount + (compact ? 35 : 69);
    const std::int32_t rowBytes = (moduleColumns + 7) / 8;
    std::vector<unsigned char> matrix(static_cast<std::size_t>(rowBytes) * rowCount, 0);
    for (std::int32_t r = 0; r < rowCount; ++r) {
        std::int32_t m = 0;
        auto put = [&](std::int32_t pattern, int width) {
            // Appends the pattern from its highest bit down. `m` runs on through the whole row,
            // and since the matrix starts at zero only dark bits are set.
            for (int b = width - 1; b >= 0; --b, ++m) {
                if ((pattern >> b) & 1)
                    matrix[r * rowBytes + m / 8] |= static_cast<unsigned char>(0x80 >> (m % 8));
            }
        };
        const std::int32_t t = r % 3;
        const std::int32_t q = r / 3;
        const std::int32_t rowsPart = (rowCount - 1) / 3;
        const std::int32_t levelPart = 3 * level + (rowCount - 1) % 3;
        const std::int32_t columnsPart = columnCount - 1;
        // The indicators spread the row count, level and column count over three rows. With 12
        // rows, 10 columns and level 3 the parts are 3, 11 and 9, so row 4 (t = 1, q = 1) has 41
        // on the left and 33 on the right.
        const std::int32_t left = 30 * q + (t == 0 ? rowsPart : t == 1 ? levelPart : columnsPart);
        const std::int32_t right = 30 * q + (t == 0 ? columnsPart : t == 1 ? rowsPart : levelPart);
        put(PDF417_START_PATTERN, 17);
        put(CodewordPatterns[t][left], 17);
        for (std::int32_t j = 0; j < columnCount; ++j)
            put(CodewordPatterns[t][codewords[r * columnCount + j]], 17);
        if (compact) {
            put(1, 1);  // the one-module stop of a compact row
        } else {
            put(CodewordPatterns[t][right], 17);
            put(PDF417_STOP_PATTERN, 18);
        }
    }
    if (invert) {
        // Flips whole bytes, so the unused bits at the end of each row become 1 as well.
        for (unsigned char& byte : matrix) byte = static_cast<unsigned char>(~byte);
    }
    return matrix;
}

bool EccHolds(const Codeword* codewords, std::int32_t total, std::int32_t level) {
    return EccCodewordsHold(codewords, total, 2 << level);
}

// Evaluates the codewords as a polynomial modulo 929, first codeword as highest power, at 3^1 to
// 3^k. A valid Reed-Solomon block gives 0 at each of them, so `total` has to include the k check
// codewords.
bool EccCodewordsHold(const Codeword* codewords, std::int32_t total, std::int32_t k) {
    std::int32_t root = 1;
    for (std::int32_t i = 1; i <= k; ++i) {
        root = root * 3 % 929;
        std::int32_t value = 0;
        for (std::int32_t j = 0; j < total; ++j) value = (value * root + codewords[j]) % 929;
        if (value != 0) return false;
    }
    return true;
}

std::vector<unsigned char> ExpectedMatrix(const Pdf417Symbol& s) {
    return ExpectedRows(s.codewords, s.rowCount, s.columnCount, s.eccLevel, false,
                        (s.options & SYM_INVERT) != 0);
}

bool ReferenceModuleSize(int xDpi, int yDpi, int* width, int* height) {
    // The upper limit also keeps the divisors below from being 0: at 8999 dpi a pixel is still 28
    // units. On failure the outputs are left untouched.
    if (xDpi <= 0 || xDpi >= 9000 || yDpi <= 0 || yDpi >= 9000) return false;
    const double px = (1.0 / xDpi) * 25.4;
    const double py = (1.0 / yDpi) * 25.4;
    const double r = px * 5.2356020942408374;
    // Pixel width in units of 0.0001 mm, cut to an integer. At 600 dpi it is 423, and 2000 / 423
    // rounded up gives a width of 5 pixels.
    const int f = static_cast<int>(px * 10000);
    int w;
    if (r < 1) {
        w = 2000 / f + (2000 % f > 0 ? 1 : 0);
    } else {
        w = f / 2000 + (f % 2000 >= 1000 ? 1 : 0);
    }
    // The row height aims at three module widths, rounded up to whole pixels. At 600 dpi in both
    // directions this gives 16 rather than 15, because the pixel height was cut to 423 first.
    const double t = px * (3 * w);
    int h;
    if (py >= t) {
        h = 1;
    } else {
        const int tt = static_cast<int>(t * 10000);
        const int pp = static_cast<int>(py * 10000);
        h = tt / pp + (tt % pp > 0 ? 1 : 0);
    }
    *width = w;
    *height = h;
    return true;
}

}  // namespace pcdfuzz
