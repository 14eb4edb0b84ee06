// Every character set of the AIM ECI register: the tables both ways round,
// each set's text read back by zxing-cpp as the same Unicode text under
// the same ECI, auto against every single set and UTF-8, and refusals.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <cstring>
#include <string>
#include <vector>

#include "charset.h"
#include "charset_texts.h"
#include "variant_symbols.h"

namespace {

using charset_test::kNonLatinTexts;
using charset_test::kSetTexts;
using varianttest::Decode;
using varianttest::Encoded;

// Encodes one code point as one to four UTF-8 bytes; U+20AC gives E2 82 AC. Surrogates and values
// above 0x10FFFF are not rejected here, so the caller must leave them out, as the table test does.
std::string Utf8Of(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Lower-case digits, since the result is compared with the bytesHex literals. The loop variable is
// unsigned so that a byte of 0x80 or more still gives an index from 0 to 15; A4 gives "a4".
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// zxing-cpp 1.4 reads ECI 31 and 32 as bytes without a character set.
bool ZxingCppDecodes(const char* charset) {
    const pcd::charset::Charset* set = pcd::charset::FindCharset(charset);
    // An unknown name counts as decodable, so a comparison is skipped just for a set that was
    // found and has number 31 or 32.
    return set == nullptr || set->eci < 31;
}

// The first UTF-8 character of text.
std::string FirstCharacter(const char* text) {
    std::size_t n = 1;
    while ((static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return std::string(text, n);
}

// The options keep the pointer, not a copy, so name must stay valid until the encoding is done.
pcd_options WithCharset(const char* name) {
    pcd_options o = varianttest::Defaults();
    o.charset = name;
    return o;
}

// Codeword 0 is the length descriptor, so an ECI that opens the data stands at 1 (the 927) and 2
// (its number). An ECI further on is not looked for. The -1 matches the eci that kSetTexts gives
// for ISO-8859-1.
std::int32_t EciCodeword(const pcd_symbol& s) { return s.codewords[1] == 927 ? s.codewords[2] : -1; }

// Every code point a table set converts comes back from its bytes, and
// every set holds at least its 128 ASCII characters plus its share.
TEST(CharsetTables, EveryConvertedCharacterDecodesBack) {
    std::size_t count = 0;
    const pcd::charset::Charset* sets = pcd::charset::Charsets(&count);
    // One pair of buffers serves all calls, so the equality below also needs Convert and Decode to
    // replace the old content instead of appending to it.
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> back;
    pcd::charset::Fault fault{};
    for (std::size_t i = 0; i < count; ++i) {
        const pcd::charset::Charset& set = sets[i];
        if (set.kind == pcd::charset::Kind::Utf8 || set.kind == pcd::charset::Kind::Utf16Be) continue;
        std::size_t held = 0;
        for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
            // Surrogates are not characters, and Utf8Of would turn them into malformed UTF-8.
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            // Among the sets tried here, just GB 18030 is asked for characters beyond U+FFFF. cp
            // only grows, so the loop can end for the others.
            if (cp > 0xFFFF && set.kind != pcd::charset::Kind::Gb18030) break;
            const std::string text = Utf8Of(cp);
            // A failed conversion means here that the set lacks the character, which is no error.
            // The floor on held below is what catches a table that refuses too much.
            if (!pcd::charset::Convert(set, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                       &bytes, nullptr, &fault))
                continue;
            ++held;
            ASSERT_TRUE(pcd::charset::Decode(set, bytes.data(), bytes.size(), &back)) << set.name << " U+" << std::hex << cp;
            ASSERT_EQ(back, std::vector<std::uint32_t>{cp}) << set.name << " U+" << std::hex << cp;
        }
        // Lower bounds, not exact counts. Unicode has 0x110000 code points, less 0x800 surrogates
        // 1,112,064; the GB 18030 floor is 1,112,063, one below that. The last value, 200, is for
        // the single-byte sets other than ASCII: the 128 ASCII characters and at least 72 more.
        const std::size_t least = set.kind == pcd::charset::Kind::Ascii ? 128
                                  : set.kind == pcd::charset::Kind::Gb18030 ? 0x10FFFF - 0x800
                                  : set.kind == pcd::charset::Kind::MultiByte ? 7000
                                                                              : 200;
        EXPECT_GE(held, least) << set.name;
    }
}

TEST(CharsetNames, AliasesAndCaseFindTheSameSet) {
    struct Case { const char* name; int eci; };
    // The spellings differ in case, in hyphen, underscore or space, and in the use of a short
    // alias; the ECI number shows which set was found.
    const Case cases[] = {{"iso-8859-15", 17}, {"ISO8859_15", 17}, {"latin9", 17}, {"Windows-1251", 22},
                          {"cp1251", 22}, {"sjis", 20}, {"shift_jis", 20}, {"utf-16be", 25},
                          {"GB 18030", 32}, {"euc-kr", 30}, {"us-ascii", 27}};
    for (const Case& c : cases) {
        const pcd::charset::Charset* set = pcd::charset::FindCharset(c.name);
        ASSERT_NE(set, nullptr) << c.name;
        EXPECT_EQ(set->eci, c.eci) << c.name;
    }
    // ISO 8859-12 was never published, so a name that looks regular must still find nothing. Both
    // names here return in BadOptionsAndInput as option errors.
    EXPECT_EQ(pcd::charset::FindCharset("iso-8859-12"), nullptr);
    EXPECT_EQ(pcd::charset::FindCharset("klingon"), nullptr);
}

// The text of each set, read back by zxing-cpp through its ECI as the same
// Unicode text; the ECI designator is the register's number; verify agrees.
TEST(CharsetSymbols, ZxingCppReadsEverySetsTextBack) {
    for (const auto& t : kSetTexts) {
        pcd_options o = WithCharset(t.charset);
        o.verify = 1;
        const Encoded e(t.text, o);
        ASSERT_TRUE(e.ok()) << t.charset << ": " << e->message;
        // The number is compared twice: as the result reports it, and as it stands in the symbol's
        // codewords. For ISO-8859-1 both must be -1, meaning that no ECI was written.
        EXPECT_EQ(e->eci, t.eci) << t.charset;
        EXPECT_EQ(EciCodeword(e.symbol()), t.eci) << t.charset;
        const pellicorde_test::Decoded d = Decode(e.symbol());
        ASSERT_TRUE(d.found) << t.charset << ": " << d.error;
        if (t.bytesHex != nullptr) {
            EXPECT_EQ(Hex(d.bytes), t.bytesHex) << t.charset;
        } else {
            EXPECT_EQ(d.text, t.text) << t.charset << " read as " << pellicorde_test::Escape(d.bytes);
        }
    }
}

TEST(CharsetSymbols, TheEuroInIso8859_15IsByteA4AfterEci17) {
    // ISO-8859-15 has the euro at A4, where ISO-8859-1 has the currency sign U+00A4. A reader that
    // ignored the ECI would therefore show the wrong character.
    const Encoded e("\u20ac 123,45", WithCharset("iso-8859-15"));
    ASSERT_TRUE(e.ok()) << e->message;
    EXPECT_EQ(varianttest::Codewords(e.symbol(), 1, 2), "927 17");
    const pcd_symbol& s = e.symbol();
    pcd_decoded* d = pcd_decode_matrix(s.matrix, s.rows, s.module_columns, s.row_bytes);
    ASSERT_EQ(d->status, PCD_OK) << d->message;
    // Our decoder hands back the bytes in the set, not UTF-8, while zxing-cpp below applies the
    // ECI and gives Unicode text. The space after \xA4 also ends the hex escape, which would
    // otherwise take in following digits.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->data), d->length), "\xA4 123,45");
    pcd_decoded_free(d);
    EXPECT_EQ(Decode(s).text, "\u20ac 123,45");
}

TEST(CharsetSymbols, Iso8859_1WritesEci3OnlyWhenAsked) {
    const Encoded plain("caf\u00e9", WithCharset("ISO-8859-1"));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(EciCodeword(plain.symbol()), -1);
    EXPECT_EQ(plain->eci, PCD_ECI_NONE);
    pcd_options o = WithCharset("ISO-8859-1");
    // ECI 3 is ISO-8859-1, which readers assume without a designator, so it is written on request
    // alone.
    o.eci = 3;
    const Encoded asked("caf\u00e9", o);
    ASSERT_TRUE(asked.ok()) << asked->message;
    EXPECT_EQ(EciCodeword(asked.symbol()), 3);
    EXPECT_EQ(Decode(asked.symbol()).text, "caf\u00e9");
}

// Data codewords of text in one named set; -1 when it lacks a character.
int DataCodewords(const char* text, const char* charset, bool optimal) {
    pcd_options o = WithCharset(charset);
    o.optimal = optimal ? 1 : 0;
    const Encoded e(text, o);
    // Any failure to encode gives -1, which the caller takes to mean that the set is no candidate.
    return e.ok() ? e.symbol().data_codewords : -1;
}

TEST(CharsetAuto, NeverLongerThanTheBestSingleSetAndShorterThanUtf8OnNonLatinTexts) {
    std::size_t count = 0;
    const pcd::charset::Charset* sets = pcd::charset::Charsets(&count);
    std::vector<const char*> texts;
    for (const auto& t : kSetTexts) texts.push_back(t.text);
    for (const char* t : kNonLatinTexts) texts.push_back(t);
    for (bool optimal : {false, true}) {
        for (const char* text : texts) {
            int best = -1;
            std::string bestName;
            for (std::size_t i = 0; i < count; ++i) {
                const int n = DataCodewords(text, sets[i].name, optimal);
                // The first set that encodes the text replaces the -1. The strict comparison keeps
                // the earlier set on a tie; bestName serves just the failure message.
                if (n >= 0 && (best < 0 || n < best)) {
                    best = n;
                    bestName = sets[i].name;
                }
            }
            pcd_options o = WithCharset("auto");
            o.optimal = optimal ? 1 : 0;
            o.verify = 1;
            const Encoded e(text, o);
            ASSERT_TRUE(e.ok()) << e->message;
            // Stricter than the test's name: auto must equal the shortest single set exactly. An
            // auto that gained by mixing sets within a symbol would fail here too.
            EXPECT_EQ(e.symbol().data_codewords, best) << text << " (best: " << bestName << ")";
            // When auto picks GBK or GB 18030, zxing-cpp would give no text to compare, so the
            // length and verify have to do.
            if (ZxingCppDecodes(e->charset)) {
                EXPECT_EQ(Decode(e.symbol()).text, text) << "auto chose " << e->charset;
            }
        }
        for (const char* text : kNonLatinTexts) {
            pcd_options o = varianttest::Defaults();
            o.utf8 = 1;
            o.optimal = optimal ? 1 : 0;
            const Encoded utf8(text, o);
            ASSERT_TRUE(utf8.ok());
            // DataCodewords would give -1 if auto failed, which would count as shorter. The loop
            // above has already asserted that auto encodes these same texts.
            EXPECT_LT(DataCodewords(text, "auto", optimal), utf8.symbol().data_codewords) << text;
        }
    }
}

TEST(CharsetAuto, PlainLatin1TextTakesNoEci) {
    const Encoded e("Invoice 42, caf\u00e9", WithCharset("auto"));
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e->eci, PCD_ECI_NONE);
    EXPECT_STREQ(e->charset, "ISO-8859-1");
}

TEST(CharsetRefusals, ACharacterTheSetLacksIsNamedWithItsOffset) {
    for (const auto& t : kSetTexts) {
        // UTF-16BE, UTF-8 and GB 18030 have no entry, as they can represent all of Unicode.
        if (t.lacking == nullptr) continue;
        // The prefix is three ASCII bytes, valid in each set tested, so the lacking character
        // starts at byte offset 3 whatever the set.
        const std::string input = std::string("ab ") + t.lacking;
        const Encoded e(input, WithCharset(t.charset));
        ASSERT_EQ(e->status, PCD_ERR_CHARSET) << t.charset;
        EXPECT_NE(std::string(e->message).find("at offset 3"), std::string::npos) << e->message;
        EXPECT_NE(std::string(e->message).find(std::string("'") + FirstCharacter(t.lacking) + "'"),
                  std::string::npos)
            << e->message;
    }
    EXPECT_STREQ(pcd_status_name(PCD_ERR_CHARSET), "charset");
}

TEST(CharsetRefusals, BadOptionsAndInput) {
    struct Case { const char* charset; int utf8; int eci; const char* input; pcd_status status; const char* says; };
    // ISO-8859-5 with eci 7 is refused although 7 is its own number; the accepted pair is
    // ISO-8859-1 with eci 3, tested above. The last input ends in C3, the lead byte of a two-byte
    // sequence whose second byte is absent, so the fault is at offset 2.
    const Case cases[] = {
        {"klingon", 0, PCD_ECI_NONE, "a", PCD_ERR_OPTION, "klingon"},
        {"iso-8859-12", 0, PCD_ECI_NONE, "a", PCD_ERR_OPTION, "not known"},
        {"ISO-8859-5", 1, PCD_ECI_NONE, "a", PCD_ERR_OPTION, "utf8"},
        {"ISO-8859-5", 0, 7, "a", PCD_ERR_OPTION, "eci 7"},
        {"ISO-8859-1", 0, 4, "a", PCD_ERR_OPTION, "eci 4"},
        {"auto", 0, 3, "a", PCD_ERR_OPTION, "eci 3"},
        {"ISO-8859-5", 0, PCD_ECI_NONE, "ab\xC3", PCD_ERR_UTF8, "offset 2"},
    };
    for (const Case& c : cases) {
        pcd_options o = WithCharset(c.charset);
        o.utf8 = c.utf8;
        o.eci = c.eci;
        const Encoded e(c.input, o);
        EXPECT_EQ(e->status, c.status) << c.charset << ": " << e->message;
        EXPECT_NE(std::string(e->message).find(c.says), std::string::npos) << e->message;
    }
}

}  // namespace
