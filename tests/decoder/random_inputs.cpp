/*
 * Draws byte strings as runs of 1 to 24 bytes of one kind until a random length is reached. Kinds
 * 0 to 3 pick from the character table, 4 gives 0x80 to 0xFF, and 5 gives 0 to 31.
 */
#include "random_inputs.h"

namespace decoder_test {

namespace {

const std::string kKinds[] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ ",
    "abcdefghijklmnopqrstuvwxyz ",
    "0123456789",
    "&\r\t,:#-.$/+%*=^;<>@[\\]_`~!\n\"|()?{}'",
};

}  // namespace

std::string RandomInput(std::mt19937* random, int maxLength) {
    // The distribution requires maxLength to be at least 1, so the result is never empty.
    std::uniform_int_distribution<int> lengthOf(1, maxLength);
    const int length = lengthOf(*random);
    std::string out;
    while (static_cast<int>(out.size()) < length) {
        const int kind = static_cast<int>((*random)() % 6);
        const int run = 1 + static_cast<int>((*random)() % 24);
        // The second condition cuts the last run short at the drawn length.
        for (int i = 0; i < run && static_cast<int>(out.size()) < length; ++i) {
            if (kind < 4) {
                const std::string& set = kKinds[kind];
                out.push_back(set[(*random)() % set.size()]);
            } else if (kind == 4) {
                out.push_back(static_cast<char>(0x80 + (*random)() % 128));
            } else {
                out.push_back(static_cast<char>((*random)() % 32));
            }
        }
    }
    return out;
}

}  // namespace decoder_test
