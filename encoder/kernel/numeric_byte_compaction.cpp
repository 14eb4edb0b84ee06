// Numeric and byte compaction: base-900 conversion in the reserved slots,
// up to six digits at a time, a byte group by long division in 16-bit limbs,
// all in 32-bit arithmetic.
#include "fault_hooks.h"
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
        const std::int32_t scale =
            FaultActive(FaultStage::NumericCompaction) && chunk < 6 ? kPowersOfTen[chunk - 1] : kPowersOfTen[chunk];
        MultiplyAdd(slots, last, &highest, scale, carry);
    }
}

// Long division of the 48-bit number, held as three 16-bit limbs, by 900,
// five times: every partial value is below 900 * 65536, so 32-bit slots
// suffice and no wide integer is needed; the fixed loop counts have no
// data-dependent branch. The base-900 digits of a number are unique, so they
// are the digits the one-byte-at-a-time carry passes give.
void CompactByteGroupTo(Codeword* slots, const unsigned char* bytes) {
    std::int32_t limbs[3] = {bytes[0] << 8 | bytes[1], bytes[2] << 8 | bytes[3],
                             bytes[4] << 8 | bytes[5]};
    if (FaultActive(FaultStage::ByteCompaction)) limbs[0] = bytes[1] << 8 | bytes[0];
    for (std::int32_t digit = kCodewordsPerByteGroup - 1; digit >= 0; --digit) {
        std::int32_t rest = 0;
        for (std::int32_t& limb : limbs) {
            const std::int32_t value = rest * 65536 + limb;
            limb = value / 900;
            rest = value % 900;
        }
        slots[digit] = rest;
    }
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
    for (; offset < length; ++offset)
        Put(sink, FaultActive(FaultStage::ByteCompaction) ? bytes[offset] ^ 0x80 : bytes[offset]);
}

}  // namespace pcd
