// Reed-Solomon decoding over GF(929) as PDF417 uses it: the generator's
// roots are 3, 3^2, ..., 3^k, the first codeword the highest power.
#ifndef PELLICORDE_DECODER_REED_SOLOMON_H
#define PELLICORDE_DECODER_REED_SOLOMON_H

#include <cstdint>
#include <vector>

namespace pcd {
namespace decoder {

// What a correction found.
struct Correction {
    int errors = 0;    // codewords whose value was wrong, located and mended
    int erasures = 0;  // codewords known to be unreadable, filled in
};

// The most erasures plus twice the errors a code of k error-correction
// codewords corrects: k - 2, the last two kept for detection.
constexpr int CorrectionCapacity(int k) { return k - 2; }

// True when every syndrome of codewords[0, n) is 0 for k error-correction
// codewords.
bool SyndromesAreZero(const std::int32_t* codewords, int n, int k);

// The k syndromes S_j = r(3^j) of codewords[0, n), j = 1..k, into
// syndromes[0, k), computed in `lanes` lanes (1, 4 for SSE2, 8 for AVX2):
// false, and nothing written, when this build or processor lacks them.
// The decoder takes the widest; tests hold every width to the same sums.
bool SyndromesIn(int lanes, const std::int32_t* codewords, int n, int k, int* syndromes);

// Corrects codewords[0, n) (n >= k + 1, each 0..928) in place, with k
// error-correction codewords at the end; `erasures` lists the indexes of
// codewords known to be unreadable (their values are ignored). Fails, with
// the codewords unchanged, when the damage exceeds CorrectionCapacity(k)
// or the corrected word would not be a codeword of the code.
bool CorrectCodewords(std::int32_t* codewords, int n, int k, const std::vector<int>& erasures,
                      Correction* correction);

}  // namespace decoder
}  // namespace pcd

#endif
