// Numeric and byte compaction: base-900 conversion in the reserved slots,
// up to six digits or two bytes at a time, in 32-bit arithmetic.
#include "stages.h"

namespace {

constexpr std::int32_t kMaxDataSlots = 926;
constexpr std::int32_t kDigitsPerGroup = 44;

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

// Six digits at a time: slot * 10^6 + carry stays below 2^31, and the number
// 1 followed by the digits always fits the reserved slots.
void CompactNumericGroup(CodewordCursor* cursor, std::int32_t start, std::int32_t digits) {
    static constexpr std::int32_t kPowersOfTen[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cursor->symbol->text);
    const std::int32_t slotCount = digits / 3 + 1;
    Codeword* slots = cursor->symbol->codewords + cursor->next;
    cursor->next += slotCount;
    const std::int32_t last = slotCount - 1;
    for (std::int32_t i = 0; i < last; ++i) slots[i] = 0;
    slots[last] = 1;  // the leading 1 keeps leading zeros
    std::int32_t highest = last;
    for (std::int32_t d = 0; d < digits;) {
        const std::int32_t chunk = digits - d < 6 ? digits - d : 6;
        std::int32_t carry = 0;
        for (std::int32_t i = 0; i < chunk; ++i) carry = carry * 10 + (bytes[start + d + i] - '0');
        d += chunk;
        MultiplyAdd(slots, last, &highest, kPowersOfTen[chunk], carry);
    }
}

void CompactNumeric(CodewordCursor* cursor, std::int32_t start, std::int32_t length) {
    const std::int32_t rest = length % kDigitsPerGroup;
    const std::int32_t count = 15 * (length / kDigitsPerGroup) + (rest != 0 ? rest / 3 + 1 : 0);
    if (cursor->next + count > kMaxDataSlots) {
        cursor->symbol->status = SYM_ERR_CAPACITY;
        return;
    }
    for (std::int32_t offset = 0; offset < length; offset += kDigitsPerGroup) {
        const std::int32_t left = length - offset;
        CompactNumericGroup(cursor, start + offset, left < kDigitsPerGroup ? left : kDigitsPerGroup);
    }
}

// Two bytes at a time: slot * 65536 + carry stays below 2^31, and 48 bits
// fit five base-900 digits.
void CompactByteGroup(CodewordCursor* cursor, std::int32_t start) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cursor->symbol->text);
    Codeword* slots = cursor->symbol->codewords + cursor->next;
    cursor->next += 5;
    for (std::int32_t i = 0; i < 5; ++i) slots[i] = 0;
    std::int32_t highest = 4;
    for (std::int32_t b = 0; b < 6; b += 2) {
        MultiplyAdd(slots, 4, &highest, 65536, bytes[start + b] << 8 | bytes[start + b + 1]);
    }
}

void CompactBytes(CodewordCursor* cursor, std::int32_t start, std::int32_t length) {
    const std::int32_t count = 5 * (length / 6) + length % 6;
    if (cursor->next + count > kMaxDataSlots) {
        cursor->symbol->status = SYM_ERR_CAPACITY;
        return;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cursor->symbol->text);
    std::int32_t offset = 0;
    for (; length - offset >= 6; offset += 6) CompactByteGroup(cursor, start + offset);
    for (; offset < length; ++offset) PutCodeword(cursor, bytes[start + offset]);
}
