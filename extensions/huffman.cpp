/*
 * Turns symbol frequencies into code lengths, and lengths into codes. HuffmanLengths sorts the
 * used symbols and has BuildLengths make a tree, again with flatter frequencies while the longest
 * code exceeds the limit. CanonicalCodes works from the lengths alone, which must not exceed
 * kMaxCodeLength.
 */
#include "huffman.h"

#include <algorithm>
#include <array>

namespace pcd {

namespace {

constexpr int kMaxCodeLength = 15;

// Plain Huffman lengths by the two-queue method over leaves sorted by
// frequency; the longest length is returned.
int BuildLengths(const std::uint32_t* frequencies, const int* symbols, int used, std::uint8_t* lengths) {
    std::array<std::uint64_t, 2 * kMaxHuffmanSymbols> weight{};
    std::array<int, 2 * kMaxHuffmanSymbols> parent{};
    for (int i = 0; i < used; ++i) weight[i] = frequencies[symbols[i]];
    int leaf = 0, inner = used, next = used;
    // Leaves and inner nodes each queue in rising weight, so the lighter front is the minimum. A
    // tie takes the leaf, which keeps the tree shallow: weights 1, 1, 2, 2 give four lengths of 2,
    // not 3, 3, 2, 1.
    const auto take = [&]() {
        if (leaf < used && (inner >= next || weight[leaf] <= weight[inner])) return leaf++;
        return inner++;
    };
    while (next < 2 * used - 1) {
        const int a = take(), b = take();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = next;
        ++next;
    }
    // Parents come after their children: depths from the root down.
    std::array<int, 2 * kMaxHuffmanSymbols> depth{};
    int longest = 0;
    for (int node = next - 2; node >= 0; --node) {
        depth[node] = depth[parent[node]] + 1;
        if (node < used) {
            lengths[symbols[node]] = static_cast<std::uint8_t>(depth[node]);
            longest = std::max(longest, depth[node]);
        }
    }
    return longest;
}

}  // namespace

void HuffmanLengths(const std::uint32_t* frequencies, int count, int maxLength,
                    std::uint8_t* lengths) {
    std::array<std::uint32_t, kMaxHuffmanSymbols> f{};
    std::array<int, kMaxHuffmanSymbols> symbols{};
    int used = 0;
    for (int s = 0; s < count; ++s) {
        f[s] = frequencies[s];
        lengths[s] = 0;
        if (f[s] > 0) ++used;
    }
    // A lone used symbol gets one partner: if only symbol 5 occurs, symbol 0 joins it and the loop
    // stops. A single leaf would get length 0.
    for (int s = 0; used < 2 && s < 2; ++s)
        if (f[s] == 0) f[s] = 1, ++used;
    // Too long a code: flatten the frequencies and build again.
    for (;;) {
        int n = 0;
        for (int s = 0; s < count; ++s)
            if (f[s] > 0) symbols[n++] = s;
        // Ties by symbol, so that the code does not depend on the sort.
        std::sort(symbols.begin(), symbols.begin() + n,
                  [&f](int a, int b) { return f[a] != f[b] ? f[a] < f[b] : a < b; });
        if (BuildLengths(f.data(), symbols.data(), n, lengths) <= maxLength) return;
        // Halving narrows the gaps, and adding 1 keeps used symbols used: 1000 becomes 501, 1
        // stays 1. The loop can end only if 2^maxLength is at least the number of used symbols.
        for (int s = 0; s < count; ++s)
            if (f[s] > 0) f[s] = f[s] / 2 + 1;
    }
}

void CanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
    std::array<int, kMaxCodeLength + 2> perLength{};
    for (int s = 0; s < count; ++s) ++perLength[lengths[s]];
    perLength[0] = 0;
    std::array<std::uint32_t, kMaxCodeLength + 2> next{};
    std::uint32_t code = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        // Lengths 2, 1, 3, 3 give first codes 0, 2 and 6 for lengths 1 to 3, so the codes are 10,
        // 0, 110 and 111; 110 is then stored reversed as 011.
        code = (code + perLength[length - 1]) << 1;
        next[length] = code;
    }
    for (int s = 0; s < count; ++s) {
        const int length = lengths[s];
        codes[s] = 0;
        if (length == 0) continue;
        const std::uint32_t value = next[length]++;
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((value >> i) & 1u) << (length - 1 - i);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

}  // namespace pcd
