/*
 * Builds symbol records from fuzz bytes, runs EncodeSymbol on them and compares the outcome with
 * independent reference functions. Both entry points read the same header, fill a record with junk
 * and wishes, and keep a copy from before the call. A failure is compared with that copy field by
 * field, while a success goes through a shared check of shape, codewords and matrix. The text path
 * also decodes the data codewords back to the input and examines the segmentation. Matrices made
 * by successful calls are freed only after the checks that read them.
 */
#include "encode_checks.h"

#include "check_support.h"
#include "reference.h"
#include "stages.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace pcdfuzz {

namespace {

// Stands in for a matrix the record already holds: EncodeSymbol must neither
// free it nor keep it after a failure.
unsigned char heldMatrix[1];

// Wishes and extras decoded from the head of the fuzz input.
struct Header {
    std::uint32_t options;
    std::uint8_t flags;
    std::int32_t rows, columns, level;
    float aspect;
};

// The bits without a name here differ in meaning between the two checks: 0x04 and 0x08 form the
// length mode for text but ask for a raw count and a raw descriptor for codewords, and 0x20
// stretches the text or keeps codeword values raw.
constexpr std::uint8_t kHighBits = 0x01;     // meaningless option bits above 0x80
constexpr std::uint8_t kAspect = 0x02;       // aspect from the input
constexpr std::uint8_t kScaleWishes = 0x10;  // wishes far out of range
constexpr std::uint8_t kCompareInverse = 0x40;

// The order of the reads is the input format, so a changed order gives stored inputs another
// meaning. `cleared` is applied after `forced` and wins over it; the callers use the two to switch
// SYM_CODEWORDS_GIVEN off or on whatever the input says.
Header ReadHeader(InputReader& in, std::uint32_t forced, std::uint32_t cleared) {
    Header h;
    h.options = (in.Byte() | forced) & ~cleared;
    h.flags = in.Byte();
    h.rows = in.Int8();
    h.columns = in.Int8();
    h.level = in.Int8();
    // Masking with `cleared` again keeps a cleared option from coming back with the high bits.
    if (h.flags & kHighBits) h.options |= 0xFFFFFF00u & ~cleared;
    if (h.flags & kScaleWishes) {
        // A signed byte times 2^24 still fits 32 bits: -128 gives exactly -2147483648 and 127
        // gives 2130706432.
        h.rows *= 1 << 24;
        h.columns *= 1 << 24;
        h.level *= 1 << 24;
    }
    // The float takes bytes from the input only under its flag; otherwise what follows starts
    // right after the level.
    h.aspect = (h.flags & kAspect) ? in.Float() : 0.5f;
    return h;
}

// A record as a caller leaves it before EncodeSymbol: InitSymbol, then the
// wishes; every field InitSymbol leaves alone holds junk.
void Prepare(Pdf417Symbol* s, const Header& h) {
    // Junk goes in before InitSymbol and the wishes after it; in another order the junk would wipe
    // out what they set.
    std::memset(s, 0x5A, sizeof *s);
    // The values differ from slot to slot and lie far above 928, so a slot that is moved, or used
    // without being filled, shows up in the comparisons.
    for (std::int32_t i = 0; i < SYM_MAX_CODEWORDS; ++i) s->codewords[i] = 0x7A7A0000 + i;
    InitSymbol(s);
    s->matrix = heldMatrix;
    s->options = h.options;
    s->rowCount = h.rows;
    s->columnCount = h.columns;
    s->eccLevel = h.level;
    s->aspect = h.aspect;
}

// Comparing bits lets a NaN equal itself and tells 0.0 from -0.0, which == would not do.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every field except those named in `changed` is as it was.
void RequireUnchanged(const Pdf417Symbol& before, const Pdf417Symbol& after,
                      const std::string& changed, bool codewordsMayChange) {
    // `changed` names fields separated by blanks.
    auto allowed = [&](const char* name) {
        // The added blanks make only whole names match: "textLength" in the list does not also
        // allow "text", and an empty list allows nothing.
        return (" " + changed + " ").find(" " + std::string(name) + " ") != std::string::npos;
    };
// The field name is turned into a string for both the lookup and the message, so it must be
// spelled in `changed` exactly as in the struct.
#define PCD_SAME(field)                                                                        \
    PCD_REQUIRE(                                                                               \
        allowed(#field) || std::memcmp(&before.field, &after.field, sizeof before.field) == 0, \
        "a failed encoding changed " #field)
    PCD_SAME(matrix);
    PCD_SAME(matrixBytes);
    PCD_SAME(moduleColumns);
    PCD_SAME(rowCount);
    PCD_SAME(columnCount);
    PCD_SAME(codewordCount);
    PCD_SAME(eccLevel);
    PCD_SAME(text);
    PCD_SAME(textLength);
    PCD_SAME(options);
    PCD_SAME(aspect);
    PCD_SAME(rowHeight);
#undef PCD_SAME
    // The whole array is compared, junk beyond the used part included, so a stray write behind the
    // codewords is noticed too.
    if (!codewordsMayChange) {
        PCD_REQUIRE(std::memcmp(before.codewords, after.codewords, sizeof before.codewords) == 0,
                    "a failed encoding changed the codewords");
    }
}

// The same encoding with SYM_INVERT flipped gives the same codewords and the
// complement of every matrix byte.
void CheckInverse(const Pdf417Symbol& before, const Pdf417Symbol& after) {
    // Starts from the record before the encoding, so both runs see the same wishes and the same
    // junk. The caller has already seen `after` succeed; the equal status then means that `other`
    // has a matrix of its own to compare and free.
    Pdf417Symbol other = before;
    other.options ^= SYM_INVERT;
    EncodeSymbol(&other);
    PCD_REQUIRE(other.status == after.status, "SYM_INVERT changed the status");
    PCD_REQUIRE(other.rowCount == after.rowCount && other.columnCount == after.columnCount &&
                    other.eccLevel == after.eccLevel && other.codewordCount == after.codewordCount,
                "SYM_INVERT changed the shape");
    // Slots past codewordCount take part as well; they agree because both records began with the
    // same junk.
    PCD_REQUIRE(std::memcmp(other.codewords, after.codewords, sizeof other.codewords) == 0,
                "SYM_INVERT changed the codewords");
    PCD_REQUIRE(other.matrixBytes == after.matrixBytes, "SYM_INVERT changed matrixBytes");
    for (std::int32_t i = 0; i < after.matrixBytes; ++i) {
        // Unused bits at the end of a row must flip too: one column gives 86 modules in 11 bytes,
        // which leaves 2 such bits.
        PCD_REQUIRE((other.matrix[i] ^ after.matrix[i]) == 0xFF,
                    Format("matrix byte %d is not the complement under SYM_INVERT", i));
    }
    FreeSymbolMatrix(&other);
}

// SegmentInput on the same input covers it exactly, keeps 'N' to digits and,
// for inputs small enough for the quadratic model, agrees with the model.
void CheckSegments(const Pdf417Symbol& encoded) {
    Pdf417Symbol s = encoded;
    // The matrix belongs to `encoded`, so the working copy lets go of it.
    s.matrix = nullptr;
    CodewordCursor cursor{0, &s};
    SegmentList list;
    InitSegmentList(&list);
    SegmentInput(&cursor, &list);
    PCD_REQUIRE(!list.failed, "the segment list failed to grow");
    const std::int32_t n = s.textLength;
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.text);
    std::int32_t expectedStart = 0;
    for (std::int32_t i = 0; i < list.count; ++i) {
        const Segment& g = list.items[i];
        PCD_REQUIRE(g.kind == 'T' || g.kind == 'B' || g.kind == 'N',
                    Format("segment %d has kind %d", i, g.kind));
        // Each start must equal the previous end, which rules out gaps and overlaps. Segments
        // [0,5) and [5,18) cover an input of 18 bytes; an input of 0 bytes must give no segment at
        // all, since empty ones are refused.
        PCD_REQUIRE(g.start == expectedStart,
                    Format("segment %d starts at %d, not %d", i, g.start, expectedStart));
        PCD_REQUIRE(g.end > g.start, Format("segment %d is empty or reversed", i));
        if (g.kind == 'N') {
            for (std::int32_t j = g.start; j < g.end; ++j) {
                PCD_REQUIRE(bytes[j] >= '0' && bytes[j] <= '9',
                            Format("numeric segment %d holds byte %d", i, bytes[j]));
            }
        }
        expectedStart = g.end;
    }
    PCD_REQUIRE(expectedStart == n,
                Format("the segments end at %d, the input at %d", expectedStart, n));
    PCD_REQUIRE(list.count <= list.capacity && list.capacity >= 20, "segment list capacity");
    if (n <= 600) {
        const std::vector<Segment> model = ReferenceSegments(bytes, n);
        // The counts are compared first because the loop below indexes both lists with the same i.
        PCD_REQUIRE(static_cast<std::int32_t>(model.size()) == list.count,
                    Format("%d segments, the restarting walk gives %d", list.count,
                           static_cast<int>(model.size())));
        for (std::int32_t i = 0; i < list.count; ++i) {
            const Segment& g = list.items[i];
            PCD_REQUIRE(
                g.kind == model[i].kind && g.start == model[i].start && g.end == model[i].end,
                Format("segment %d is %c[%d,%d), the restarting walk gives %c[%d,%d)", i, g.kind,
                       g.start, g.end, model[i].kind, model[i].start, model[i].end));
        }
    }
    FreeSegmentList(&list);
}

}  // namespace

void CheckPatternTable() {
    // The tables are constant, so one pass per process is enough. The flag is set at the very end,
    // after all patterns have passed.
    static bool checked = false;
    if (checked) return;
    std::set<std::int32_t> seen;
    for (int t = 0; t < 3; ++t) {
        for (int v = 0; v < 929; ++v) {
            const std::int32_t p = CodewordPatterns[t][v];
            // A pattern is 17 bits wide, read from the top: bit 16 is set because it starts with a
            // bar, bit 0 is clear because it ends with a space.
            PCD_REQUIRE(p >= 0 && p < (1 << 17) && (p & 0x10000) && !(p & 1),
                        Format("pattern %d of table %d has a wrong frame", v, t));
            int widths[8] = {};
            int run = 0;
            for (int b = 16; b >= 0; --b) {
                const int bit = (p >> b) & 1;
                // A bit that differs from the one above it opens the next element; bit 16 has none
                // above it and belongs to element 0.
                if (b < 16 && bit != ((p >> (b + 1)) & 1)) ++run;
                // Tested before the increment below, which would otherwise write past widths[7].
                PCD_REQUIRE(run < 8,
                            Format("pattern %d of table %d has more than 8 elements", v, t));
                ++widths[run];
            }
            PCD_REQUIRE(run == 7, Format("pattern %d of table %d has %d elements", v, t, run + 1));
            // Even elements are the bars. The sum can be negative, and % keeps the sign in C++,
            // hence the + 9: bars of 1, 3, 1 and 2 give -3, which becomes 6, the cluster of table
            // 2.
            const int cluster = ((widths[0] - widths[2] + widths[4] - widths[6]) % 9 + 9) % 9;
            PCD_REQUIRE(cluster == 3 * t,
                        Format("pattern %d of table %d is of cluster %d", v, t, cluster));
            seen.insert(p);
        }
    }
    // A set keeps one copy of equal values, so a pattern repeated within a table or across tables
    // leaves fewer than 2787.
    PCD_REQUIRE(seen.size() == 3 * 929, "the pattern tables repeat an entry");
    checked = true;
}

// The order matters: the level is checked before it is used as a shift count, and the codeword and
// matrix sizes before the loops that index by them. Here n counts the descriptor itself, so it is
// at least 1.
void CheckSuccessfulEncoding(const Pdf417Symbol& before, const Pdf417Symbol& s, std::int32_t n) {
    PCD_REQUIRE(s.status == SYM_OK, "status");
    PCD_REQUIRE(s.rowCount >= 3 && s.rowCount <= 90, Format("rowCount %d", s.rowCount));
    PCD_REQUIRE(s.columnCount >= 1 && s.columnCount <= 30, Format("columnCount %d", s.columnCount));
    PCD_REQUIRE(s.eccLevel >= 0 && s.eccLevel <= 8, Format("eccLevel %d", s.eccLevel));
    // Level 0 gives 2 error-correction codewords, level 8 gives 512.
    const std::int32_t k = 2 << s.eccLevel;
    PCD_REQUIRE(s.codewordCount == s.rowCount * s.columnCount && s.codewordCount <= 928,
                Format("codewordCount %d for %d x %d", s.codewordCount, s.rowCount, s.columnCount));
    // The descriptor counts itself, the data and the pads. In 10 rows of 3 columns at level 1, 30
    // - 4 leaves a descriptor of 26; with n = 20 the last 6 of those are pads.
    PCD_REQUIRE(s.codewords[0] + k == s.codewordCount,
                Format("descriptor %d + %d error-correction codewords != %d", s.codewords[0], k,
                       s.codewordCount));
    for (std::int32_t i = 0; i < s.codewordCount; ++i) {
        PCD_REQUIRE(s.codewords[i] >= 0 && s.codewords[i] <= 928,
                    Format("codeword %d is %d", i, s.codewords[i]));
    }
    PCD_REQUIRE(n >= 1 && n <= s.codewords[0],
                Format("data count %d, descriptor %d", n, s.codewords[0]));
    for (std::int32_t i = n; i < s.codewords[0]; ++i) {
        PCD_REQUIRE(s.codewords[i] == 900, Format("pad codeword %d is %d", i, s.codewords[i]));
    }

    // The rule is fed the wishes from `before`, since the encoder has overwritten them in `s` with
    // its choice.
    const ShapeChoice shape = ReferenceShape(n, before.options, before.rowCount, before.columnCount,
                                             before.eccLevel, before.aspect, before.rowHeight);
    PCD_REQUIRE(
        s.eccLevel == shape.level && s.rowCount == shape.rows && s.columnCount == shape.columns,
        Format("n=%d options=0x%x wishes %d rows %d columns level %d: got level %d, %d x %d; "
               "the rule gives level %d, %d x %d",
               n, before.options, before.rowCount, before.columnCount, before.eccLevel, s.eccLevel,
               s.rowCount, s.columnCount, shape.level, shape.rows, shape.columns));
    PCD_REQUIRE(s.codewords[0] == n + shape.pads,
                Format("%d pads, the rule gives %d", s.codewords[0] - n, shape.pads));
    PCD_REQUIRE(SameFloat(s.aspect, shape.aspect), "aspect stored back");
    PCD_REQUIRE(s.options == before.options && s.text == before.text &&
                    SameFloat(s.rowHeight, before.rowHeight),
                "options, text or rowHeight changed");
    PCD_REQUIRE(EccHolds(s.codewords, s.codewordCount, s.eccLevel),
                "the error-correction codewords do not hold");

    // A row has 17 modules for each data column, plus 17 for the start pattern, 17 for each of the
    // two row indicators and 18 for the stop pattern.
    PCD_REQUIRE(s.moduleColumns == 17 * s.columnCount + 69,
                Format("moduleColumns %d", s.moduleColumns));
    // Rows are rounded up to whole bytes: 86 modules take 85 / 8 + 1 = 11.
    PCD_REQUIRE(s.matrixBytes == ((s.moduleColumns - 1) / 8 + 1) * s.rowCount,
                Format("matrixBytes %d", s.matrixBytes));
    PCD_REQUIRE(s.matrix != nullptr && s.matrix != heldMatrix, "no new matrix");
    const std::vector<unsigned char> expected = ExpectedMatrix(s);
    for (std::int32_t i = 0; i < s.matrixBytes; ++i) {
        PCD_REQUIRE(s.matrix[i] == expected[i],
                    Format("matrix byte %d (row %d) is %02X, the layout gives %02X", i,
                           i / ((s.moduleColumns - 1) / 8 + 1), s.matrix[i], expected[i]));
    }
}

void CheckEncodeText(const std::uint8_t* data, std::size_t size) {
    CheckPatternTable();
    InputReader in(data, size);
    const Header h = ReadHeader(in, 0, SYM_CODEWORDS_GIVEN);
    // Values 0 and 3 both pass the true length, so zero bytes inside the text count as data.
    const int lengthMode = (h.flags >> 2) & 3;   // 1: measured from 0, 2: from a negative length
    const bool stretch = (h.flags & 0x20) != 0;  // repeat the text to about the length limit
    // Gives 5390 to 5453. The extra byte is read only when stretching, and before rest() hands
    // over what remains as text.
    const std::size_t stretchTo = stretch ? 5390 + in.Byte() % 64 : 0;

    std::string text(reinterpret_cast<const char*>(in.rest()), in.restSize());
    if (stretch && !text.empty()) {
        // The copy keeps the step constant while `text` grows. A unit of 3 bytes is added until
        // 5391 is reached and then cut to 5390.
        const std::string unit = text;
        while (text.size() < stretchTo) text += unit;
        text.resize(stretchTo);
    }
    std::int32_t length = static_cast<std::int32_t>(text.size());
    // text.c_str() is zero-terminated, so the measured modes stop at the
    // first zero byte or at the end.
    std::int32_t effective = length;
    if (lengthMode == 1 || lengthMode == 2) {
        effective = static_cast<std::int32_t>(std::strlen(text.c_str()));
        // The negative length varies with the level: 3 gives -4, and -1 gives -65536 because its
        // low 16 bits are all set.
        length = lengthMode == 1 ? 0 : -1 - static_cast<std::int32_t>(h.level & 0xFFFF);
    }

    Pdf417Symbol s;
    Prepare(&s, h);
    s.text = text.c_str();
    s.textLength = length;
    // Taken after the last setting and before the call; the comparisons below depend on it.
    const Pdf417Symbol before = s;
    EncodeSymbol(&s);

    if (effective > SYM_MAX_TEXT_LENGTH) {
        PCD_REQUIRE(s.status == SYM_ERR_CAPACITY,
                    Format("%d bytes gave status %d", effective, s.status));
        PCD_REQUIRE(s.textLength == effective, "the measured length is not written back");
        // Too long a text has to be refused before a codeword is written, hence the `false`.
        RequireUnchanged(before, s, "textLength", false);
        return;
    }
    PCD_REQUIRE(s.textLength == effective,
                Format("textLength %d after encoding %d bytes", s.textLength, effective));
    if (s.status == SYM_ERR_CAPACITY) {
        // No input of up to 300 bytes needs more than three codewords a byte.
        PCD_REQUIRE(effective > 300, Format("%d bytes did not fit", effective));
        // Here the length was acceptable and the text turned out too large only in codewords, so
        // the codeword array may already have been written to.
        RequireUnchanged(before, s, "textLength", true);
        return;
    }
    PCD_REQUIRE(s.status == SYM_OK, Format("status %d", s.status));

    // Data codewords never end in 900 (every segment yields codewords below
    // 900 or a shifted byte), so the trailing 900s are the pads.
    std::int32_t n = s.codewords[0];
    while (n > 1 && s.codewords[n - 1] == 900) --n;
    std::string decoded, why;
    // n includes the descriptor, which is no data, so decoding starts one slot later with n - 1
    // codewords.
    PCD_REQUIRE(DecodeDataCodewords(s.codewords + 1, n - 1, &decoded, &why),
                "the data codewords do not decode: " + why);
    PCD_REQUIRE(decoded == std::string(text.c_str(), static_cast<std::size_t>(effective)),
                Format("the data codewords decode to %d bytes, not to the %d bytes of the input",
                       static_cast<int>(decoded.size()), effective));
    // `before` may still hold 0 or a negative length. CheckInverse below gets it in that form and
    // so measures the text once more.
    Pdf417Symbol measured = before;
    measured.textLength = effective;
    CheckSuccessfulEncoding(measured, s, n);
    CheckSegments(s);
    if (h.flags & kCompareInverse) CheckInverse(before, s);
    FreeSymbolMatrix(&s);
    PCD_REQUIRE(s.matrix == nullptr, "FreeSymbolMatrix left the matrix");
}

void CheckEncodeCodewords(const std::uint8_t* data, std::size_t size) {
    CheckPatternTable();
    InputReader in(data, size);
    const Header h = ReadHeader(in, SYM_CODEWORDS_GIVEN, 0);
    const bool rawCount = (h.flags & 0x04) != 0;
    const bool rawDescriptor = (h.flags & 0x08) != 0;
    const bool rawValues = (h.flags & 0x20) != 0;

    Pdf417Symbol s;
    Prepare(&s, h);
    s.text = nullptr;  // not read under SYM_CODEWORDS_GIVEN
    // A raw count can be zero, negative or too large. Otherwise the cast to unsigned keeps the
    // remainder from being negative: -1 becomes 65535, and 65535 % 926 + 1 is 716.
    const std::int32_t count =
        rawCount ? in.Int16()
                 : 1 + static_cast<std::int32_t>(static_cast<std::uint16_t>(in.Int16()) % 926);
    s.codewordCount = count;
    s.codewords[0] = rawDescriptor ? in.Int16() : count;
    bool valuesValid = true;
    // The second limit protects the array, as a raw count can go up to 32767.
    for (std::int32_t i = 1; i < count && i < SYM_MAX_CODEWORDS; ++i) {
        const std::int32_t raw = in.Int16();
        // Reduced values always lie in 0 to 928, for example 929 becomes 0; raw ones may make the
        // record invalid.
        s.codewords[i] =
            rawValues ? raw : static_cast<std::int32_t>(static_cast<std::uint16_t>(raw) % 929);
        valuesValid = valuesValid && s.codewords[i] >= 0 && s.codewords[i] <= 928;
    }
    const bool valid =
        count >= 1 && count <= SYM_MAX_DATA_CODEWORDS && s.codewords[0] == count && valuesValid;

    const Pdf417Symbol before = s;
    EncodeSymbol(&s);
    if (!valid) {
        PCD_REQUIRE(s.status == SYM_ERR_CODEWORDS, Format("count %d, descriptor %d: status %d",
                                                          count, before.codewords[0], s.status));
        // A refused record must come back untouched, so neither a field nor a codeword is exempt.
        RequireUnchanged(before, s, "", false);
        return;
    }
    PCD_REQUIRE(s.status == SYM_OK, Format("count %d: status %d", count, s.status));
    // Slot 0 is left out because the descriptor grows by the number of pads.
    for (std::int32_t i = 1; i < count; ++i) {
        PCD_REQUIRE(s.codewords[i] == before.codewords[i], Format("given codeword %d changed", i));
    }
    CheckSuccessfulEncoding(before, s, count);
    if (h.flags & kCompareInverse) CheckInverse(before, s);
    FreeSymbolMatrix(&s);
}

}  // namespace pcdfuzz
