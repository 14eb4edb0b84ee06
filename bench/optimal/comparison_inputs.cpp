/*
 * Holds a fixed list of named byte strings, built on first use from literals and two small
 * generators for repeated text and digit runs. The inputs are the same in every run, so codeword
 * counts can be compared between runs.
 */
#include "comparison_inputs.h"

namespace optimal_peer {
namespace {

// Zero times gives an empty string.
std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// Yields 3074185296 over and over, cut at n digits; Digits(14) is 30741852963074.
std::string Digits(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('0' + (i * 7 + 3) % 10);
    return out;
}

}  // namespace

const std::vector<NamedInput>& ComparisonInputs() {
    // Literals are split after some hex escapes because an escape takes every hex digit that
    // follows: "\x9F" "e" would otherwise read as \x9Fe. Strings with zero bytes pass an explicit
    // length, as a plain literal would end at the first zero.
    static const std::vector<NamedInput> inputs = {
        {"decimal 8.90831350565651", "8.90831350565651"},
        {"date and time", "2026-12-23 16:09:48.123456"},
        {"URL", "https://example.com/a/b?query=1&x=2#top"},
        {"mixed case", "aBcDeFgHiJkLmNoP"},
        {"letters and digits", "A1B2C3D4E5F6G7H8"},
        {"punctuation run", ";<>@[\\]_`~!;<>@[\\]"},
        {"printable ASCII", [] {
             // 0x20 to 0x7E, 95 characters.
             std::string s;
             for (int c = 0x20; c < 0x7F; ++c) s += static_cast<char>(c);
             return s;
         }()},
        {"CSV", "id,name,qty,price\r\n1,Widget,12,3.50\r\n2,Gadget,7,12.00\r\n"},
        {"JSON", "{\"id\": 12345, \"name\": \"Pellicorde\", \"tags\": [\"a\", \"b\"]}"},
        {"UTF-8 text", "Gr\xC3\xBC\xC3\x9F" "e aus der Stra\xC3\x9F" "e 12, K\xC3\xB6ln"},
        {"50 digits then text", Digits(50) + "END"},
        {"text digits text", "Invoice " + Digits(20) + " paid"},
        {"bytes digits byte", std::string("\x80\x81", 2) + Digits(14) + "\x82"},
        {"digits, one byte, text", Digits(20) + "\xE9" "ABC"},
        {"text, one byte, digits", "abc\xE9" + Digits(20)},
        {"bytes with text islands", Repeat(std::string("\x01\x02\x03") + "Hello", 6)},
        {"one byte in lower text", "lorem ipsum\xA0" "dolor sit amet"},
        {"13 bytes", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D", 13)},
        {"zeros and digits", std::string("\0\0\0", 3) + Digits(30) + std::string("\0", 1)},
        {"1108 high bytes", std::string(1108, '\xE9')},
        {"2710 digits", Digits(2710)},
        {"1850 capitals", Repeat("ABCDEFGHIJ", 185)},
    };
    return inputs;
}

}  // namespace optimal_peer
