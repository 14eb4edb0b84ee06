// Numeric and byte compaction: base-900 conversion in the reserved slots,
// one decimal digit or one byte at a time, in 32-bit arithmetic.
#include "stages.h"

namespace {

constexpr std::int32_t kMaxDataSlots = 926;
constexpr std::int32_t kDigitsPerGroup = 44;

// One carry pass from the last slot towards the first keeps every slot but
// the first below 900; the products never exceed 256 * 900.
void Carry(Codeword* slots, std::int32_t count) {
    for (std::int32_t i = count - 1; i > 0; --i) {
        slots[i - 1] += slots[i] / 900;
        slots[i] %= 900;
    }
}

}  // namespace

void CompactNumericGroup(CodewordCursor* cursor, std::int32_t start, std::int32_t digits) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cursor->symbol->text);
    const std::int32_t slotCount = digits / 3 + 1;
    Codeword* slots = cursor->symbol->codewords + cursor->next;
    cursor->next += slotCount;
    for (std::int32_t i = 0; i < slotCount; ++i) slots[i] = 0;
    slots[slotCount - 1] = 1;  // the leading 1 keeps leading zeros
    for (std::int32_t d = 0; d < digits; ++d) {
        for (std::int32_t i = 0; i < slotCount; ++i) slots[i] *= 10;
        slots[slotCount - 1] += bytes[start + d] - '0';
        Carry(slots, slotCount);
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

void CompactByteGroup(CodewordCursor* cursor, std::int32_t start) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cursor->symbol->text);
    Codeword* slots = cursor->symbol->codewords + cursor->next;
    cursor->next += 5;
    for (std::int32_t i = 0; i < 5; ++i) slots[i] = 0;
    for (std::int32_t b = 0; b < 6; ++b) {
        for (std::int32_t i = 0; i < 5; ++i) slots[i] <<= 8;
        slots[4] += bytes[start + b];
        Carry(slots, 5);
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
