// Every refusal of the C interface: its status, its message naming the value
// and the limit, and a result that is released like any other.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "capi_support.h"

// Drives the C interface with bad and borderline arguments and compares the status, the exact
// message and the empty result fields. Most tests walk a table whose entries hold a setter: the
// options are first filled by their init function, then the setter spoils or changes a field, then
// the call is made. Raw pointers from the library are freed by the test, also after a refusal. The
// trace test at the end works on successful encodings instead, gathering lines through a callback
// and comparing them with the input.
extern "C" const char* capi_test_status_name_of(int value);

namespace {

using capi_test::Repeat;

struct ErrorCase {
    const char* name;
    std::string bytes;
    // Null leaves the options at their defaults. The setters are lambdas without captures, since
    // only those convert to a function pointer.
    void (*set)(pcd_options*);
    pcd_status status;
    std::string message;
};

std::string Digits(std::size_t count) { return Repeat("7", count); }

TEST(Errors, EveryStatusHasItsMessage) {
    // The capacity counts include one codeword that even an empty input has. 2711 digits make 61
    // groups of 44 and 27 left over: 1 + 1 + 61 * 15 + 10 = 927, just one above the limit, as are
    // the 1851 capitals with 1 + 926. 5421 bytes is one above the length limit, which is checked
    // separately: 5420 digits pass it and fail on capacity.
    const ErrorCase cases[] = {
        {"exact shape without rows", "A", [](pcd_options* o) { o->exact_shape = 1; o->columns = 5; },
         PCD_ERR_OPTION, "exact_shape needs both rows and columns (rows 0, columns 5)"},
        {"ECI above the range", "A", [](pcd_options* o) { o->eci = 811800; }, PCD_ERR_OPTION,
         "eci 811800 is outside 0..811799"},
        {"ECI below the range", "A", [](pcd_options* o) { o->eci = -2; }, PCD_ERR_OPTION,
         "eci -2 is outside 0..811799"},
        {"utf8 with another ECI", "A", [](pcd_options* o) { o->utf8 = 1; o->eci = 3; }, PCD_ERR_OPTION,
         "utf8 needs ECI 26 (UTF-8), but eci is 3"},
        {"macro_id without macro", "A", [](pcd_options* o) { o->macro_id = "123"; }, PCD_ERR_OPTION,
         "macro_id is set but macro is off"},
        {"macro_name without macro", "A", [](pcd_options* o) { o->macro_name = "f.txt"; },
         PCD_ERR_OPTION, "macro_name is set but macro is off"},
        {"macro_id of 2 digits", "A", [](pcd_options* o) { o->macro = 1; o->macro_id = "12"; },
         PCD_ERR_OPTION, "macro_id \"12\" has 2 digits; it needs 3, 6, ... up to 30"},
        {"macro_id of 33 digits", "A",
         [](pcd_options* o) { o->macro = 1; o->macro_id = "123456789012345678901234567890123"; },
         PCD_ERR_OPTION,
         "macro_id \"123456789012345678901234567890123\" has 33 digits; it needs 3, 6, ... up to 30"},
        {"macro_id with a letter", "A", [](pcd_options* o) { o->macro = 1; o->macro_id = "12a"; },
         PCD_ERR_OPTION, "macro_id \"12a\" has a character other than a digit at offset 2"},
        {"macro_id triplet above 899", "A", [](pcd_options* o) { o->macro = 1; o->macro_id = "004900"; },
         PCD_ERR_OPTION, "macro_id triplet 900 (digits 4 to 6) is above 899"},
        {"options of another size", "A", [](pcd_options* o) { o->size = 8; }, PCD_ERR_ARGUMENT,
         "options.size is 8; this library takes " + std::to_string(sizeof(pcd_options)) +
             " (set by pcd_options_init) or " + std::to_string(PCD_OPTIONS_SIZE_0_1_0) + " (version 0.1.0)"},
        {"5421 bytes", Digits(5421), nullptr, PCD_ERR_TOO_LONG,
         "input of 5421 bytes is too long; a symbol takes at most 5420"},
        // 902, then 15 codewords per 44 digits and 10 for the last 27.
        {"2711 digits", Digits(2711), nullptr, PCD_ERR_CAPACITY,
         "input of 2711 bytes needs 927 data codewords; a symbol holds 926"},
        // 924, then 5 codewords per 6 bytes: 1 + 1 + 1000.
        {"1200 bytes", Repeat("\x80", 1200), nullptr, PCD_ERR_CAPACITY,
         "input of 1200 bytes needs 1002 data codewords; a symbol holds 926"},
        // Two capitals a codeword, the odd one padded.
        {"1851 capitals", Repeat("A", 1851), nullptr, PCD_ERR_CAPACITY,
         "input of 1851 bytes needs 927 data codewords; a symbol holds 926"},
        // 902, 15 codewords per 44 digits (123 groups) and 3 for the last 8.
        {"5420 digits", Digits(5420), nullptr, PCD_ERR_CAPACITY,
         "input of 5420 bytes needs 1850 data codewords; a symbol holds 926"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        pcd_options options;
        // The init call must come before the setter: it fills in size and the defaults, and would
        // overwrite what the setter changed.
        pcd_options_init(&options);
        if (c.set != nullptr) c.set(&options);
        capi_test::Result result = capi_test::Encode(c.bytes, options);
        EXPECT_EQ(result->status, c.status) << pcd_status_name(result->status);
        EXPECT_EQ(result->message, c.message);
        // A refusal carries no symbols at all, so a caller must check the status before touching
        // symbols[0].
        EXPECT_EQ(result->symbol_count, 0u);
        EXPECT_EQ(result->symbols, nullptr);
    }
}

// A message stays one line without control bytes whatever the caller's
// strings hold: those it quotes show such bytes as \xHH.
TEST(Errors, QuotedMacroIdShowsControlBytesAsHex) {
    // The character check comes before the length check: "1\\x41" has 5 characters, not a multiple
    // of 3, and is still refused for the backslash at offset 1. Offsets count the caller's bytes,
    // not the longer quoted text. Some literals are split, as in "1\x9b" "2J", because a hex
    // escape takes every hex digit that follows and would swallow the 2.
    const struct {
        const char* name;
        const char* id;
        const char* message;
    } cases[] = {
        {"escape sequence", "12\x1b[2J", "macro_id \"12\\x1b[2J\" has a character other than a digit at offset 2"},
        {"CR LF", "1\r\n", "macro_id \"1\\x0d\\x0a\" has a character other than a digit at offset 1"},
        {"DEL and a title sequence", "\x7f\x1b]0;t\a",
         "macro_id \"\\x7f\\x1b]0;t\\x07\" has a character other than a digit at offset 0"},
        // A C string ends at its zero byte: what follows is neither read nor quoted.
        {"zero byte", "12\0\n345", "macro_id \"12\" has 2 digits; it needs 3, 6, ... up to 30"},
        {"a backslash as it is", "1\\x41", "macro_id \"1\\x41\" has a character other than a digit at offset 1"},
        // Above 0x7F: C1 controls (0x9B starts a control sequence) and bytes
        // that are no UTF-8 become hex; UTF-8 characters stay readable.
        {"a raw control sequence introducer", "1\x9b" "2J",
         "macro_id \"1\\x9b2J\" has a character other than a digit at offset 1"},
        {"U+009B in UTF-8", "1\xc2\x9b" "2J",
         "macro_id \"1\\xc2\\x9b2J\" has a character other than a digit at offset 1"},
        {"UTF-8 text", "1\xc3\xa8",
         "macro_id \"1\xc3\xa8\" has a character other than a digit at offset 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pcd_options options;
        pcd_options_init(&options);
        options.macro = 1;
        options.macro_id = c.id;
        capi_test::Result result = capi_test::Encode("A", options);
        EXPECT_EQ(result->status, PCD_ERR_OPTION);
        EXPECT_STREQ(result->message, c.message);
    }
}

TEST(Errors, NullInput) {
    // The third argument is null here too, which stands for default options.
    capi_test::Result refused(pcd_encode(nullptr, 5, nullptr));
    EXPECT_EQ(refused->status, PCD_ERR_ARGUMENT);
    EXPECT_STREQ(refused->message, "input is NULL with a length of 5 bytes; NULL is allowed only with length 0");

    // (NULL, 0) is the empty input, the same symbol as any pointer with 0.
    capi_test::Result empty(pcd_encode(nullptr, 0, nullptr));
    capi_test::Result zeroLength(pcd_encode("ignored", 0, nullptr));
    ASSERT_EQ(empty->status, PCD_OK) << empty->message;
    ASSERT_EQ(zeroLength->status, PCD_OK) << zeroLength->message;
    const pcd_symbol& a = empty->symbols[0];
    const pcd_symbol& b = zeroLength->symbols[0];
    EXPECT_EQ(a.data_codewords, 1);
    ASSERT_EQ(a.codeword_count, 9);
    // The first codeword is the only data codeword and counts itself, hence 1; the other 8 are
    // error correction. The counts are asserted first because the comparison reads 9 codewords and
    // would run past a shorter array.
    const int expected[9] = {1, 379, 428, 653, 646, 284, 436, 308, 237};
    EXPECT_TRUE(std::equal(a.codewords, a.codewords + 9, expected));
    ASSERT_EQ(b.codeword_count, 9);
    EXPECT_TRUE(std::equal(b.codewords, b.codewords + 9, expected));
}

// A failed result is released like a good one; run under the sanitizers,
// this leaks nothing. Free functions accept null.
TEST(Errors, ResultsAreReleasedAfterFailure) {
    for (int i = 0; i < 100; ++i) {
        // The temporary string lives until the end of this full expression, so its data stays
        // valid throughout the call.
        pcd_result* result = pcd_encode(Repeat("\x80", 1200).data(), 1200, nullptr);
        ASSERT_EQ(result->status, PCD_ERR_CAPACITY);
        pcd_result_free(result);
    }
    pcd_result_free(nullptr);
    pcd_raster_free(nullptr);
    pcd_svg_free(nullptr);

    capi_test::Result good(pcd_encode("PDF417", 6, nullptr));
    ASSERT_EQ(good->status, PCD_OK);
    pcd_raster_options options;
    pcd_raster_options_init(&options);
    // A refused rendering still returns an object, which holds the status and message and has to
    // be freed although it has no pixels.
    options.rotation = 45;
    pcd_raster* raster = pcd_render_raster(&good->symbols[0], &options);
    EXPECT_EQ(raster->status, PCD_ERR_OPTION);
    EXPECT_EQ(raster->pixels, nullptr);
    pcd_raster_free(raster);
}

TEST(Errors, NothingIsPrintedWithoutATraceCallback) {
    const std::string printed = capi_test::CaptureStdout([] {
        // The length is given by hand: 6 + 1 + 14 + 1 + 2 = 24 bytes. Text, a run of digits and
        // bytes above 0x7F are mixed, and a refused input follows, so both outcomes are covered.
        capi_test::Result result(pcd_encode("PDF417 12345678901234 \x80\x81", 24, nullptr));
        EXPECT_EQ(result->status, PCD_OK);
        capi_test::Result refused(pcd_encode(Repeat("\x80", 1200).data(), 1200, nullptr));
        EXPECT_EQ(refused->status, PCD_ERR_CAPACITY);
    });
    EXPECT_EQ(printed, "");
}

TEST(Errors, RenderersRefuseBadOptions) {
    capi_test::Result good(pcd_encode("PDF417", 6, nullptr));
    ASSERT_EQ(good->status, PCD_OK);
    const pcd_symbol* symbol = &good->symbols[0];
    // The sizes in the messages follow from this symbol, 86 modules wide and 13 rows high, with
    // default modules of 2 x 6 pixels and a quiet zone of 2 module widths on each side. At module
    // width 20000 the height is 13 * 6 + 4 * 20000 = 80078. At module height 80000 it is 13 *
    // 80000 + 4 * 2 = 1040008 and the width 90 * 2 = 180; the turn by 90 degrees swaps the two. A
    // change of defaults changes these messages.
    struct Case {
        const char* name;
        void (*set)(pcd_raster_options*);
        pcd_status status;
        std::string message;
    } cases[] = {
        {"module width 0", [](pcd_raster_options* o) { o->module_width = 0; }, PCD_ERR_OPTION,
         "module size 0 x 6 is below 1 x 1"},
        {"quiet -1", [](pcd_raster_options* o) { o->quiet = -1; }, PCD_ERR_OPTION,
         "quiet zone -1 is below 0 module widths"},
        {"rotation 45", [](pcd_raster_options* o) { o->rotation = 45; }, PCD_ERR_OPTION,
         "rotation 45 is not 0, 90, 180 or 270"},
        {"colour above 24 bits", [](pcd_raster_options* o) { o->light = 0x1000000; }, PCD_ERR_OPTION,
         "light colour 0x1000000 is above 0xFFFFFF"},
        // (86 + 4) modules of 20000 pixels.
        {"too wide", [](pcd_raster_options* o) { o->module_width = 20000; }, PCD_ERR_IMAGE_SIZE,
         "a picture of 1800000 x 80078 is too large; each side may be at most 1000000"},
        // The message gives the drawn size, after the rotation.
        {"too tall, turned", [](pcd_raster_options* o) { o->module_height = 80000; o->rotation = 90; },
         PCD_ERR_IMAGE_SIZE, "a picture of 1040008 x 180 is too large; each side may be at most 1000000"},
        {"options of another size", [](pcd_raster_options* o) { o->size = 4; }, PCD_ERR_ARGUMENT,
         "raster options.size is 4; this library takes " + std::to_string(sizeof(pcd_raster_options)) +
             " (set by pcd_raster_options_init)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pcd_raster_options options;
        pcd_raster_options_init(&options);
        c.set(&options);
        pcd_raster* raster = pcd_render_raster(symbol, &options);
        EXPECT_EQ(raster->status, c.status);
        EXPECT_EQ(std::string(raster->message), c.message);
        EXPECT_EQ(raster->pixels, nullptr);
        pcd_raster_free(raster);
    }

    // Both arguments are null; the missing symbol is what gets reported, and the result is still
    // an object to free.
    pcd_raster* noSymbol = pcd_render_raster(nullptr, nullptr);
    EXPECT_EQ(noSymbol->status, PCD_ERR_ARGUMENT);
    EXPECT_STREQ(noSymbol->message, "symbol is NULL");
    pcd_raster_free(noSymbol);

    pcd_svg_options svgOptions;
    pcd_svg_options_init(&svgOptions);
    // Only one side is set, so height_mm keeps its default of 0, and one side alone is refused.
    // Unlike a raster's pixels, the text of a refused SVG is an empty string and not null.
    svgOptions.width_mm = 20;
    pcd_svg* svg = pcd_render_svg(symbol, &svgOptions);
    EXPECT_EQ(svg->status, PCD_ERR_OPTION);
    EXPECT_STREQ(svg->message,
                 "physical size 20.000000 x 0.000000 mm: both sides must be above 0 (or both 0 for none)");
    EXPECT_STREQ(svg->text, "");
    pcd_svg_free(svg);
}

TEST(Errors, StatusNamesAndVersion) {
    EXPECT_STREQ(pcd_status_name(PCD_OK), "ok");
    EXPECT_STREQ(pcd_status_name(PCD_ERR_CAPACITY), "capacity");
    EXPECT_STREQ(pcd_status_name(PCD_ERR_IMAGE_SIZE), "image size");
    // From C, where any int is a pcd_status (a C++ cast to one would itself
    // be undefined for most of these).
    for (int unlisted : {-1, 13, 99, 1 << 20, INT_MAX, INT_MIN})
        EXPECT_STREQ(capi_test_status_name_of(unlisted), "unknown") << unlisted;
    EXPECT_STREQ(capi_test_status_name_of(PCD_ERR_DECODE), "decode");
    EXPECT_STREQ(pcd_version(), PCD_VERSION_STRING);
    // The version string of the library, the header's macros and the project's version must agree,
    // so they have to be changed together.
    EXPECT_STREQ(pcd_version(), PELLICORDE_PROJECT_VERSION);
    // Two decimal digits each go to minor and patch: 1.2.3 would give 10203. Numbers compare in
    // version order only while both stay below 100.
    EXPECT_EQ(PCD_VERSION_NUMBER,
              PCD_VERSION_MAJOR * 10000 + PCD_VERSION_MINOR * 100 + PCD_VERSION_PATCH);
}

// Every length is checked before a byte is read: a buffer of 3 bytes given
// as longer than the limit is refused whatever the options would read first
// (the CRC of a default Macro file ID, the UTF-8 check). Under
// AddressSanitizer a read past the buffer fails the test.
TEST(Errors, LengthsAreCheckedBeforeAnyByteIsRead) {
    const struct {
        const char* name;
        // Never null in this table: the plain case has an empty lambda, so the loop calls it
        // without a check.
        void (*set)(pcd_options*);
        std::size_t length;
    } cases[] = {
        {"macro, default ID, 1 MiB + 1", [](pcd_options* o) { o->macro = 1; }, (1u << 20) + 1},
        {"utf8, 5421", [](pcd_options* o) { o->utf8 = 1; }, 5421},
        {"utf8, 1 MiB + 1", [](pcd_options* o) { o->utf8 = 1; }, (1u << 20) + 1},
        {"utf8 and macro, 1 MiB + 1", [](pcd_options* o) { o->utf8 = o->macro = 1; }, (1u << 20) + 1},
        {"plain, 5421", [](pcd_options*) {}, 5421},
        {"optimal, 5421", [](pcd_options* o) { o->optimal = 1; }, 5421},
    };
    std::vector<unsigned char> three = {'a', 'b', 'c'};
    // Spare capacity would be memory that belongs to the vector, where a read past the third byte
    // could be harder to notice.
    three.shrink_to_fit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pcd_options options;
        pcd_options_init(&options);
        c.set(&options);
        pcd_result* result = pcd_encode(three.data(), c.length, &options);
        EXPECT_EQ(result->status, PCD_ERR_TOO_LONG) << result->message;
        // The message must name the length the caller claimed, for example 1048577 for 1 MiB + 1,
        // although the buffer has 3 bytes.
        EXPECT_NE(std::strstr(result->message, std::to_string(c.length).c_str()), nullptr)
            << result->message;
        pcd_result_free(result);
    }
}

}  // namespace

namespace {

// Gathers trace lines. Collect is static so that it can serve as a C callback, and gets its object
// back through the context pointer. It copies each line by its length, so zero bytes within a line
// are kept and the copy does not depend on the library's buffer.
struct Lines {
    std::vector<std::string> lines;
    static void Collect(void* context, const char* line, size_t length) {
        static_cast<Lines*>(context)->lines.emplace_back(line, length);
    }
};

// trace_all_bytes: each line holds its segment whole, zero bytes included,
// so that the lines' payloads make up the input; without it the lines are
// the exports' (cut at a zero byte), and a 0.1.0 record takes the default.
TEST(Trace, AllBytesOfEverySegmentWhenAsked) {
    // The literal is split after \0 because an octal escape takes up to three digits: "\01234"
    // would begin with the byte \012. sizeof - 1 drops only the closing zero and keeps the two
    // inside, giving 36 bytes; with 30 zeros and "end" the input has 69.
    static const char kHead[] = "Invoice\0" "12345678901234567890\0\x01\xff tail";
    const std::string input = std::string(kHead, sizeof kHead - 1) + std::string(30, '\0') + "end";
    const struct {
        const char* name;
        void (*set)(pcd_options*);
    } cases[] = {
        {"fixed rules", [](pcd_options*) {}},
        {"fewest codewords", [](pcd_options* o) { o->optimal = 1; }},
        {"macro sequence", [](pcd_options* o) { o->macro = 1; o->columns = 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int all : {0, 1}) {
            Lines collected;
            pcd_options options;
            pcd_options_init(&options);
            c.set(&options);
            // The callback and its context go together: Collect casts the context to a Lines
            // without any check, so it has to point to one that outlives the call.
            options.trace = Lines::Collect;
            options.trace_context = &collected;
            options.trace_all_bytes = all;
            pcd_result* result = pcd_encode(input.data(), input.size(), &options);
            ASSERT_EQ(result->status, PCD_OK) << result->message;
            pcd_result_free(result);
            std::string joined;
            for (const std::string& line : collected.lines) {
                // The size is asserted first because the payload below takes size - 2, which would
                // wrap around for a shorter line.
                ASSERT_GE(line.size(), 2u);
                ASSERT_NE(std::string("TBN").find(line[0]), std::string::npos) << line;
                ASSERT_EQ(line.back(), '\n');
                // Takes off the leading letter and the closing newline: a line "Tabc\n" has 5
                // characters and gives the 3 of "abc".
                const std::string payload = line.substr(1, line.size() - 2);
                if (!all) {
                    EXPECT_EQ(payload.find('\0'), std::string::npos);
                }
                joined += payload;
            }
            if (all) {
                // Equality also demands that the lines come in input order and that nothing else
                // is traced: with macro on, the payloads together must still be exactly the
                // caller's bytes.
                EXPECT_EQ(joined, input);
            } else {
                // The input has 32 zero bytes and none may appear in these payloads, so the joined
                // text has to be shorter.
                EXPECT_LT(joined.size(), input.size());
            }
        }
    }
    // A record of the 0.1.0 size ends before the field: the exports' lines.
    Lines old;
    pcd_options options;
    pcd_options_init(&options);
    // Set after the init call, which stores the current size. The library goes by this field to
    // tell which record it was given, and takes this older size as valid, unlike the 8 refused in
    // the options test.
    options.size = PCD_OPTIONS_SIZE_0_1_0;
    options.trace = Lines::Collect;
    options.trace_context = &old;
    // Set on purpose although it lies beyond the stated size: if the library read it, zero bytes
    // would show up in the lines checked below.
    options.trace_all_bytes = 1;
    pcd_result* result = pcd_encode(input.data(), input.size(), &options);
    ASSERT_EQ(result->status, PCD_OK) << result->message;
    pcd_result_free(result);
    for (const std::string& line : old.lines)
        EXPECT_EQ(line.find('\0'), std::string::npos) << "a 0.1.0 record read past its size";
}

}  // namespace
