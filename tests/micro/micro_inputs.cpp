/*
 * Builds repeatable test inputs by stepping through a fixed alphabet, wrapping at its end. The
 * same length gives the same bytes and a shorter input is a prefix of a longer one, so tests can
 * search by length alone.
 */
#include "micro_inputs.h"

namespace micro_test {
namespace {

// A step sharing no factor with the alphabet's size still reaches every character: 10 digits by 7
// give 0, 7, 4, 1, 8, 5, 2, 9, 6, 3.
std::string Cycle(const std::string& alphabet, int length, int step) {
    std::string out;
    for (int i = 0; i < length; ++i) out += alphabet[(static_cast<std::size_t>(i) * step) % alphabet.size()];
    return out;
}

std::string Digits(int n) { return Cycle("0123456789", n, 7); }
std::string Capitals(int n) { return Cycle("ABCDEFGHIJKLMNOPQRSTUVWXYZ", n, 11); }
std::string Text(int n) { return Cycle("Micro PDF417, label #12: ok.", n, 1); }
// The explicit 8 keeps the zero byte and what follows it.
std::string Bytes(int n) { return Cycle(std::string("\x80\xC3\xA9\x00\xFF\x1B\x7F\x92", 8), n, 3); }
std::string Mixed(int n) { return Cycle(std::string("AB12345678901cd\xE2\x82\xAC-7", 20), n, 1); }

}  // namespace

const std::vector<InputKind>& InputKinds() {
    static const std::vector<InputKind> kinds = {
        {"digits", Digits, true}, {"capitals", Capitals, true}, {"text", Text, false},
        {"bytes", Bytes, false},  {"mixed", Mixed, false},
    };
    return kinds;
}

}  // namespace micro_test
