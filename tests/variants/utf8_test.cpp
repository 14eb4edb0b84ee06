// The UTF-8 check of utf8 input: what is refused, and the offset and byte
// each refusal names.
#include <gtest/gtest.h>

#include <string>

#include "utf8.h"

namespace {

using namespace pcd::variants;

// The pointer is valid only as long as text is. A temporary argument lasts until the end of the
// full expression, which is enough for a call written around it.
const unsigned char* Bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(Utf8Check, WellFormedInputs) {
    const char* rows[] = {
        "",
        "plain ASCII \x01\x7F",
        ("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e"),  // Crème brûlée
        "\xC2\x80 \xDF\xBF",  // first and last two-byte characters
        "\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF",  // around the surrogates
        "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",                    // U+10000 and U+10FFFF
    };
    for (const char* row : rows) {
        const std::string text(row);
        // Zeroed so that the failure message below has defined values to print.
        Utf8Fault fault{};
        EXPECT_TRUE(IsValidUtf8(Bytes(text), text.size(), &fault))
            << "rejected at " << fault.offset << ": " << Utf8ErrorMessage(fault);
    }
}

TEST(Utf8Check, RefusalsNameTheOffsetAndTheByte) {
    // When the input ends inside a character, cutShort is set and the fault names the lead byte:
    // "caf\xE9" gives offset 3. Otherwise it names the first byte that cannot stand where it is:
    // with a "!" added, offset 4. C0 and F5 can start no character and are named themselves,
    // whereas E0, ED and F4 only restrict the second byte, so there the second byte is named.
    const struct {
        const char* label;
        std::string text;
        std::size_t offset;
        unsigned char value;
        bool cutShort;
    } rows[] = {
        {"lone continuation byte", "ab\x80", 2, 0x80, false},
        {"Latin-1 e acute", "caf\xE9", 3, 0xE9, true},
        {"Latin-1 byte before ASCII", "caf\xE9!", 4, '!', false},
        {"overlong two-byte form", "\xC0\xAF", 0, 0xC0, false},
        {"overlong three-byte form", "x\xE0\x80\xAF", 2, 0x80, false},
        {"surrogate U+D800", "\xED\xA0\x80", 1, 0xA0, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 1, 0x90, false},
        {"byte F5", "\xF5\x80\x80\x80", 0, 0xF5, false},
        {"byte FF", "ok\xFF", 2, 0xFF, false},
        {"character cut by the end", "A\xE2\x82", 1, 0xE2, true},
        {"new character inside one", "\xC3\xC3\xA9", 1, 0xC3, false},
        {"fourth byte missing",
         "\xF0\x9F\x98"
         "A",
         3, 'A', false},
    };
    for (const auto& row : rows) {
        Utf8Fault fault{};
        ASSERT_FALSE(IsValidUtf8(Bytes(row.text), row.text.size(), &fault)) << row.label;
        EXPECT_EQ(fault.offset, row.offset) << row.label;
        EXPECT_EQ(fault.value, row.value) << row.label;
        EXPECT_EQ(fault.cutShort, row.cutShort) << row.label;
        const std::string message = Utf8ErrorMessage(fault);
        // The offset in the message counts from 0, like fault.offset.
        EXPECT_NE(message.find("offset " + std::to_string(row.offset)), std::string::npos)
            << row.label << ": " << message;
    }
}

TEST(Utf8Check, NonAsciiAndBoundaries) {
    const std::string text =
        "A\xC3\xA8"
        "B";
    EXPECT_TRUE(HasNonAsciiByte(Bytes(text), text.size()));
    // 7F is the highest ASCII byte and must not count as non-ASCII.
    EXPECT_FALSE(HasNonAsciiByte(Bytes("ABC\x7F"), 4));
    // One entry for each offset from 0 to the length, 4. Only offset 2, between C3 and A8, lies
    // inside a character; the end of the text counts as a boundary.
    const bool boundaries[] = {true, true, false, true, true};
    for (std::size_t offset = 0; offset <= text.size(); ++offset)
        EXPECT_EQ(IsUtf8Boundary(Bytes(text), text.size(), offset), boundaries[offset]) << offset;
}

}  // namespace
