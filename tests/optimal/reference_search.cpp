#include "reference_search.h"

#include <cstring>
#include <functional>
#include <vector>

namespace optimal_test {
namespace {

constexpr int kInf = 1 << 28;

// The sub-mode tables, written out again here rather than taken from the
// encoder: Alpha A-Z, Lower a-z, both with space; Mixed and Punctuation by
// index.
const char kMixed[] = "0123456789&\r\t,:#-.$/+%*=^";
const char kPunct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

enum Sub { kA, kL, kM, kP };

bool InSub(int sub, unsigned char c) {
    switch (sub) {
        case kA: return (c >= 'A' && c <= 'Z') || c == ' ';
        case kL: return (c >= 'a' && c <= 'z') || c == ' ';
        case kM: return c == ' ' || (c != 0 && std::memchr(kMixed, c, sizeof kMixed - 1) != nullptr);
        default: return c != 0 && std::memchr(kPunct, c, sizeof kPunct - 1) != nullptr;
    }
}

// Single latch values: (from, to).
const int kLatchMoves[][2] = {{kA, kL}, {kA, kM}, {kL, kM}, {kM, kA}, {kM, kL}, {kM, kP}, {kP, kA}};

class Search {
public:
    explicit Search(const std::string& input)
        : in_(input), n_(static_cast<int>(input.size())), memo_((n_ + 1) * kStates, -1) {}

    int Run() { return Text(0, kA, 0, 0); }

private:
    // State layout per position: text 4 x 2 x 4, bytes 6 x 2, digits 44 x 2.
    static constexpr int kText = 0, kBytes = 32, kDigits = 44, kStates = 132;

    int& Memo(int pos, int state) { return memo_[pos * kStates + state]; }
    unsigned char At(int pos) const { return static_cast<unsigned char>(in_[pos]); }

    // Values so far in the run have parity `par`; `latches` latch values
    // since the last character (bounds the latch cycles).
    int Text(int pos, int sub, int par, int latches) {
        int& memo = Memo(pos, kText + ((sub * 2 + par) * 4 + latches));
        if (memo >= 0) return memo;
        int best = kInf;
        auto consider = [&best](int cost, int rest) {
            if (rest < kInf && cost + rest < best) best = cost + rest;
        };
        if (pos == n_) {
            best = par;  // the pad value completes the last codeword
        } else {
            const unsigned char c = At(pos);
            if (InSub(sub, c)) consider(par, Text(pos + 1, sub, par ^ 1, 0));
            const bool punct = InSub(kP, c);
            if (sub != kP && punct) consider(1, Text(pos + 1, sub, par, 0));      // 29, value
            if (sub == kL && c >= 'A' && c <= 'Z') consider(1, Text(pos + 1, sub, par, 0));  // 27, value
            if (par == 0) consider(2, Text(pos + 1, sub, 0, 0));                   // 913, byte
            if (par == 1 && sub != kP) consider(3, Text(pos + 1, sub, 0, 0));      // 29 pad, 913, byte
            consider(par + 1, Bytes(pos, 0, true));
            if (c >= '0' && c <= '9') consider(par + 1, Digits(pos, 0, true));
        }
        if (latches < 3) {
            for (const auto& move : kLatchMoves) {
                if (move[0] == sub) consider(par, Text(pos, move[1], par ^ 1, latches + 1));
            }
            consider(par + 1, Text(pos, kA, 0, latches + 1));  // 900 inside text
        }
        return memo = best;
    }

    // `r` bytes of the current group of 6 so far; a fresh run must take a
    // byte before it may end.
    int Bytes(int pos, int r, bool fresh) {
        int& memo = Memo(pos, kBytes + r * 2 + (fresh ? 1 : 0));
        if (memo >= 0) return memo;
        int best = kInf;
        auto consider = [&best](int cost, int rest) {
            if (rest < kInf && cost + rest < best) best = cost + rest;
        };
        if (pos < n_) {
            if (r == 5) consider(5, Bytes(pos + 1, 0, false));
            else consider(0, Bytes(pos + 1, r + 1, false));
        }
        if (!fresh) {
            if (pos == n_) consider(r, 0);
            consider(r + 1, Text(pos, kA, 0, 0));
            consider(r + 1, Bytes(pos, 0, true));
            if (pos < n_ && At(pos) >= '0' && At(pos) <= '9') consider(r + 1, Digits(pos, 0, true));
        }
        return memo = best;
    }

    // `k` digits of the current group of 44 so far.
    int Digits(int pos, int k, bool fresh) {
        int& memo = Memo(pos, kDigits + k * 2 + (fresh ? 1 : 0));
        if (memo >= 0) return memo;
        int best = kInf;
        auto consider = [&best](int cost, int rest) {
            if (rest < kInf && cost + rest < best) best = cost + rest;
        };
        if (pos < n_ && At(pos) >= '0' && At(pos) <= '9') {
            if (k == 43) consider(15, Digits(pos + 1, 0, false));
            else consider(0, Digits(pos + 1, k + 1, false));
        }
        if (!fresh) {
            const int tail = k == 0 ? 0 : k / 3 + 1;
            if (pos == n_) consider(tail, 0);
            consider(tail + 1, Text(pos, kA, 0, 0));
            consider(tail + 1, Digits(pos, 0, true));
            if (pos < n_) consider(tail + 1, Bytes(pos, 0, true));
        }
        return memo = best;
    }

    const std::string& in_;
    int n_;
    std::vector<int> memo_;
};

}  // namespace

int ReferenceFewestCodewords(const std::string& input) { return Search(input).Run(); }

}  // namespace optimal_test
