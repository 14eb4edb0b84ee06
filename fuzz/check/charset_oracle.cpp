/*
 * Picks a character-set name from two fuzz bytes and judges what an encoder did with it.
 * CharsetHolds settles which code points a set has: by a range test for ASCII, Latin-1 and the
 * Unicode kinds, otherwise from a table that ReadableCharacters fills by decoding candidate byte
 * sequences. CheckConverted compares the bytes of a success with the input, and
 * CheckCharsetRefusal tests the code point and offset in a refusal's message. Both split the input
 * with Characters, so it must be valid UTF-8 already. The tables stay for the life of the process,
 * so later inputs reuse them.
 */
#include "charset_oracle.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace pcdfuzz {

namespace {

using pcd::charset::Charset;
using pcd::charset::Kind;

// One past U+10FFFF, the last code point: the size of a lookup table and the bound tested before
// indexing one.
constexpr std::uint32_t kCodePoints = 0x110000;

// (byte offset, code point) of each character of valid UTF-8.
std::vector<std::pair<std::size_t, std::uint32_t>> Characters(const std::string& utf8) {
    std::vector<std::pair<std::size_t, std::uint32_t>> out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned c = s[i];
        const int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // 0x3F >> more leaves the lead byte's 5, 4 or 3 payload bits. For E2 82 AC, more is 2 and
        // the lead gives 2; the loop below makes that 0x82, then 0x20AC.
        std::uint32_t cp = more == 0 ? c : c & (0x3F >> more);
        PCD_REQUIRE(i + more < utf8.size(), "a character cut short in input taken as UTF-8");
        for (int k = 1; k <= more; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        out.emplace_back(i, cp);
        i += 1 + more;
    }
    return out;
}

// Marks each code point that some candidate sequence decodes to. A sequence Decode refuses is
// skipped, so the loops may try more than the set defines; ranges too narrow would make held
// characters look missing.
std::vector<bool> ReadableCharacters(const Charset& set) {
    std::vector<bool> holds(kCodePoints, false);
    std::vector<std::uint32_t> read;
    auto add = [&](const unsigned char* bytes, std::size_t length) {
        if (!pcd::charset::Decode(set, bytes, length, &read)) return;
        for (std::uint32_t cp : read)
            if (cp < kCodePoints) holds[cp] = true;
    };
    unsigned char b[4];
    for (int x = 0; x < 256; ++x) {
        b[0] = static_cast<unsigned char>(x);
        add(b, 1);
    }
    if (set.kind == Kind::SingleByte) return holds;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        b[0] = static_cast<unsigned char>(lead);
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            b[1] = static_cast<unsigned char>(trail);
            add(b, 2);
        }
        // Only GB 18030 has four-byte forms. Their second byte is a digit, 0x30..0x39, below the
        // two-byte trails tried above. That makes 126 * 10 * 126 * 10 = 1,587,600 sequences, which
        // is why CharsetHolds keeps the result.
        if (set.kind != Kind::Gb18030) continue;
        for (int second = 0x30; second <= 0x39; ++second)
            for (int third = 0x81; third <= 0xFE; ++third)
                for (int fourth = 0x30; fourth <= 0x39; ++fourth) {
                    b[1] = static_cast<unsigned char>(second);
                    b[2] = static_cast<unsigned char>(third);
                    b[3] = static_cast<unsigned char>(fourth);
                    add(b, 4);
                }
    }
    return holds;
}

// Changes only the letters A-Z or a-z, by arithmetic, so the locale has no say and other bytes
// stay as they are.
std::string Ascii(std::string text, bool upper) {
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Splits at spaces; the final zero closes the last word as a space would. Runs of spaces add no
// empty words, so an alias picked by number is never empty.
std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*p == '\0') return words;
        } else {
            word.push_back(*p);
        }
    }
}

}  // namespace

CharsetPick ReadCharset(InputReader* in) {
    const std::uint8_t k = in->Byte(), m = in->Byte();
    std::size_t count = 0;
    const Charset* sets = pcd::charset::Charsets(&count);
    CharsetPick pick;
    // Values below count choose that set, the next two "auto", the one after an unknown name, the
    // rest "AUTO" or an empty name. If count were 20, 20 and 21 would be auto, 22 the unknown name
    // and 23 to 31 the rest.
    const std::size_t which = k % 32;
    if (which < count) {
        pick.set = &sets[which];
        const std::vector<std::string> aliases = Words(pick.set->aliases);
        // 0 keeps the set's own name, 1 to 3 ask for that alias; a set with fewer aliases falls
        // back to its name.
        const std::size_t alias = m & 0x03;
        pick.name = alias >= 1 && alias <= aliases.size() ? aliases[alias - 1] : pick.set->name;
        if (m & 0x04) pick.name = Ascii(pick.name, true);
        // Runs after the upper-case step, so lower case wins when both bits are set.
        if (m & 0x08) pick.name = Ascii(pick.name, false);
        if (m & 0x10) {
            std::string bare;
            for (char c : pick.name)
                if (c != '-') bare.push_back(c);
            pick.name = bare;
        }
        // The position is k's top three bits, wrapped to size + 1 so that the end of the name is
        // possible too: k = 0xA3 and a five-letter name give 5 % 6, the end. Of m's top two bits,
        // 3 wraps to '-'.
        if (m & 0x20)
            pick.name.insert(pick.name.begin() + (k >> 5) % (pick.name.size() + 1), "-_ "[(m >> 6) % 3]);
    } else if (which < count + 2) {
        pick.name = "auto";
        pick.isAuto = true;
    } else if (which == count + 2) {
        pick.name = m & 1 ? "ISO-8859-12" : "x-" + std::string(sets[(m >> 1) % count].name);
    } else {
        pick.name = m & 1 ? "AUTO" : "";  // "auto" is one word, in lower case
    }
    return pick;
}

// Matches the set's own name exactly: an alias or a change of case, as ReadCharset may produce,
// finds nothing here.
const Charset* CharsetNamed(const char* name) {
    if (name == nullptr) return nullptr;
    std::size_t count = 0;
    const Charset* sets = pcd::charset::Charsets(&count);
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(sets[i].name, name) == 0) return &sets[i];
    return nullptr;
}

bool CharsetHolds(const Charset& set, std::uint32_t cp) {
    switch (set.kind) {
        case Kind::Ascii: return cp < 0x80;
        case Kind::Latin1: return cp < 0x100;
        case Kind::Utf8:
        case Kind::Utf16Be: return cp < kCodePoints && (cp < 0xD800 || cp > 0xDFFF);
        default: break;
    }
    // Built on first use, once per set.
    static std::vector<bool> readable[64];
    std::size_t count = 0;
    const Charset* sets = pcd::charset::Charsets(&count);
    // The address gives the index, so set must be an element of the array Charsets returns; a copy
    // of one has no place in it.
    const std::size_t index = static_cast<std::size_t>(&set - sets);
    PCD_REQUIRE(index < count && index < 64, "a set outside the list");
    // A built table has kCodePoints entries even if none is true, so an empty one means not built
    // yet.
    if (readable[index].empty()) readable[index] = ReadableCharacters(set);
    return cp < kCodePoints && readable[index][cp];
}

// Where arithmetic gives the encoding, the expected bytes are built and compared exactly. For the
// other sets carried is decoded and compared by code point, so any byte sequence passes that reads
// as the same character.
void CheckConverted(const Charset& set, const std::string& input, const std::string& carried) {
    const auto characters = Characters(input);
    std::string expected;
    switch (set.kind) {
        case Kind::Utf8: expected = input; break;
        case Kind::Ascii:
        case Kind::Latin1:
            for (const auto& c : characters) expected.push_back(static_cast<char>(c.second));
            break;
        case Kind::Utf16Be: {
            auto unit = [&](std::uint32_t u) {
                expected.push_back(static_cast<char>(u >> 8));
                expected.push_back(static_cast<char>(u & 0xFF));
            };
            for (const auto& c : characters) {
                if (c.second < 0x10000) {
                    unit(c.second);
                } else {
                    // A surrogate pair, high half first: U+1F600 leaves 0xF600, whose top bits
                    // 0x3D and low bits 0x200 give D83D DE00.
                    unit(0xD800 + ((c.second - 0x10000) >> 10));
                    unit(0xDC00 + ((c.second - 0x10000) & 0x3FF));
                }
            }
            break;
        }
        default: {
            std::vector<std::uint32_t> read;
            PCD_REQUIRE(pcd::charset::Decode(set, reinterpret_cast<const unsigned char*>(carried.data()),
                                             carried.size(), &read),
                        std::string("the symbols carry bytes that are no text in ") + set.name);
            PCD_REQUIRE(read.size() == characters.size(),
                        Format("%zu characters in %s read back as %zu", characters.size(), set.name,
                               read.size()));
            for (std::size_t i = 0; i < read.size(); ++i)
                PCD_REQUIRE(read[i] == characters[i].second,
                            Format("character %zu U+%04X reads back from %s as U+%04X", i,
                                   characters[i].second, set.name, read[i]));
            return;
        }
    }
    PCD_REQUIRE(carried == expected, Format("%zu input bytes in %s are not the %zu bytes the symbols carry",
                                            input.size(), set.name, carried.size()));
}

// Walks the characters up to the offset in the message. Those before it must be in the set and the
// one at it must not, which proves the refusal both right and the earliest possible.
void CheckCharsetRefusal(const Charset& set, const std::string& input, const char* message) {
    const char* u = std::strstr(message, "U+");
    const char* at = std::strstr(message, "at offset ");
    PCD_REQUIRE(u != nullptr && at != nullptr && std::strstr(message, set.name) != nullptr,
                std::string("a charset refusal without the character, its offset or the set: ") + message);
    const std::uint32_t named = static_cast<std::uint32_t>(std::strtoul(u + 2, nullptr, 16));
    const std::size_t offset = std::strtoull(at + 10, nullptr, 10);
    for (const auto& c : Characters(input)) {
        if (c.first < offset) {
            PCD_REQUIRE(CharsetHolds(set, c.second),
                        Format("refused at offset %zu, but U+%04X at %zu before it is not in %s either",
                               offset, c.second, c.first, set.name));
            continue;
        }
        // The first character at or past the offset. If characters start at 0, 1 and 3, a claimed
        // offset of 2 meets the one at 3 here and fails.
        PCD_REQUIRE(c.first == offset, Format("offset %zu is inside a character", offset));
        PCD_REQUIRE(c.second == named, Format("U+%04X named, U+%04X at offset %zu", named, c.second, offset));
        PCD_REQUIRE(!CharsetHolds(set, named), Format("refused U+%04X, which %s holds", named, set.name));
        return;
    }
    // Reached when no character starts at or after the offset, as with empty input.
    PCD_REQUIRE(false, Format("refused at offset %zu beyond the input's %zu bytes", offset, input.size()));
}

}  // namespace pcdfuzz
