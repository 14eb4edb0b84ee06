// Numeric and byte compaction: base-900 conversion in the reserved slots,
// up to six digits at a time in 32-bit arithmetic, a byte group in one
// 64-bit division and the rest in 32 bits.
#include "kernels.h"

namespace pcd {
namespace {

constexpr std::int32_t kDigitsPerGroup = 44;
constexpr std::int32_t kCodewordsPerDigitGroup = 15;  // 44 digits
constexpr std::int32_t kBytesPerGroup = 6;
constexpr std::int32_t kCodewordsPerByteGroup = 5;

// slots[*highest .. last] <- slots * scale + carry, as base-900 digits, the
// highest slot in use moving up as the number grows. Taking several digits
// or bytes at once gives the same digits as one at a time, because the slots
// always hold the canonical digits of the number read so far; the caller
// keeps slot * scale + carry below 2^31 and the number within the slots.
void MultiplyAdd(Codeword* slots, std::int32_t last, std::int32_t* highest, std::int32_t scale,
                 std::int32_t carry) {
    for (std::int32_t i = last; i >= *highest; --i) {
        const std::int32_t value = slots[i] * scale + carry;
        slots[i] = value % 900;
        carry = value / 900;
    }
    while (carry != 0) {
        slots[--*highest] = carry % 900;
        carry /= 900;
    }
}

}  // namespace

std::int32_t NumericCodewordCount(std::int32_t digits) {
    const std::int32_t rest = digits % kDigitsPerGroup;
    return kCodewordsPerDigitGroup * (digits / kDigitsPerGroup) + (rest != 0 ? rest / 3 + 1 : 0);
}

std::int32_t ByteCodewordCount(std::int32_t length) {
    return kCodewordsPerByteGroup * (length / kBytesPerGroup) + length % kBytesPerGroup;
}

// Six digits at a time: slot * 10^6 + carry stays below 2^31, and the number
// 1 followed by the digits always fits the reserved slots.
void CompactNumericGroupTo(Codeword* slots, const unsigned char* digits, std::int32_t count) {
    static constexpr std::int32_t kPowersOfTen[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const std::int32_t last = count / 3;
    for (std::int32_t i = 0; i < last; ++i) slots[i] = 0;
    slots[last] = 1;  // the leading 1 keeps leading zeros
    std::int32_t highest = last;
    for (std::int32_t d = 0; d < count;) {
        const std::int32_t chunk = count - d < 6 ? count - d : 6;
        std::int32_t carry = 0;
        for (std::int32_t i = 0; i < chunk; ++i) carry = carry * 10 + (digits[d + i] - '0');
        d += chunk;
        MultiplyAdd(slots, last, &highest, kPowersOfTen[chunk], carry);
    }
}

// The 48-bit number split once at 900^3 (one 64-bit division by a
// constant), then each half in 32 bits: the high part is below 900^2 since
// 2^48 < 900^5. The five base-900 digits of a number are unique, so these
// are the digits of any other conversion, without MultiplyAdd's
// data-dependent loops.
void CompactByteGroupTo(Codeword* slots, const unsigned char* bytes) {
    constexpr std::uint32_t k900Squared = 900u * 900u;
    constexpr std::uint64_t k900Cubed = 900ull * 900u * 900u;
    std::uint64_t number = 0;
    for (std::int32_t b = 0; b < kBytesPerGroup; ++b) number = number << 8 | bytes[b];
    const std::uint32_t high = static_cast<std::uint32_t>(number / k900Cubed);
    const std::uint32_t low = static_cast<std::uint32_t>(number - high * k900Cubed);
    const std::uint32_t lowRest = low % k900Squared;
    slots[0] = static_cast<Codeword>(high / 900);
    slots[1] = static_cast<Codeword>(high % 900);
    slots[2] = static_cast<Codeword>(low / k900Squared);
    slots[3] = static_cast<Codeword>(lowRest / 900);
    slots[4] = static_cast<Codeword>(lowRest % 900);
}

void CompactNumericRun(CodewordSink* sink, const unsigned char* digits, std::int32_t length) {
    if (!Reserve(sink, NumericCodewordCount(length))) return;
    for (std::int32_t offset = 0; offset < length; offset += kDigitsPerGroup) {
        const std::int32_t left = length - offset;
        const std::int32_t count = left < kDigitsPerGroup ? left : kDigitsPerGroup;
        CompactNumericGroupTo(sink->slots + sink->next, digits + offset, count);
        sink->next += count / 3 + 1;
    }
}

void CompactByteRun(CodewordSink* sink, const unsigned char* bytes, std::int32_t length) {
    if (!Reserve(sink, ByteCodewordCount(length))) return;
    std::int32_t offset = 0;
    for (; length - offset >= kBytesPerGroup; offset += kBytesPerGroup) {
        CompactByteGroupTo(sink->slots + sink->next, bytes + offset);
        sink->next += kCodewordsPerByteGroup;
    }
    for (; offset < length; ++offset) Put(sink, bytes[offset]);
}

}  // namespace pcd
