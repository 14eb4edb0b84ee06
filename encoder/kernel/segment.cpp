// Splits input bytes into text, byte and digit runs, and formats their trace.
#include "kernels.h"

#include <cstdlib>
#include <cstring>

namespace pcd {
namespace {

constexpr std::int32_t kInitialCapacity = 20;
constexpr std::int32_t kMinNumericRun = 13;

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }

// Text bytes by table: random input makes the comparisons' branches
// mispredict about every other byte.
struct TextByteTable {
    bool text[256];
};

constexpr TextByteTable BuildTextByteTable() {
    TextByteTable table{};
    for (int b = 0; b < 256; ++b) {
        table.text[b] = (b >= 0x20 && b <= 0x7E) || b == 0x09 || b == 0x0A || b == 0x0D;
    }
    return table;
}

constexpr TextByteTable kTextBytes = BuildTextByteTable();

bool IsTextByte(unsigned char b) { return kTextBytes.text[b]; }

bool IsText(const Segment& s) { return s.kind == 'T'; }
bool IsBytes(const Segment& s) { return s.kind == 'B'; }
std::int32_t Length(const Segment& s) { return s.end - s.start; }

// The merge passes as single sweeps over the array. The walk of a pass
// restarts from the first segment after every merge; since a merge changes
// only the segments next to it, that walk finds nothing new before the one
// just left of the merged segment, so stepping back one segment visits
// exactly what it visits, in the same order, without rescanning or moving
// the tail of the list for each removal.

// Pass 1: a single non-text byte between two texts joins them. [0, top)
// holds the settled segments; a match can only appear at its top.
void MergeLoneBytes(SegmentList* list) {
    Segment* items = list->items;
    std::int32_t top = 0;
    for (std::int32_t next = 0; next < list->count; ++next) {
        items[top++] = items[next];
        while (top >= 3) {
            const Segment& p = items[top - 3];
            const Segment& q = items[top - 2];
            const Segment& s = items[top - 1];
            if (!(IsBytes(q) && Length(q) == 1 && IsText(p) && IsText(s) &&
                  Length(p) + Length(s) >= 3))
                break;
            items[top - 3].end = s.end;
            top -= 2;
        }
    }
    list->count = top;
}

// Passes 2 and 3: a segment that `isAbsorber` picks takes in the neighbours
// that `absorbs` accepts, the previous one first and the next one as it
// stood when the visit began. [0, top) holds the visited segments, [next,
// count) the unvisited ones; the visited segment waits in `q`.
void MergeNeighbours(SegmentList* list, bool (*isAbsorber)(const Segment&),
                     bool (*absorbs)(const Segment&)) {
    Segment* items = list->items;
    const std::int32_t count = list->count;
    std::int32_t top = 0;
    std::int32_t next = 0;
    while (next < count) {
        Segment q = items[next++];
        bool merged;
        do {
            merged = false;
            if (isAbsorber(q)) {
                const bool takeNext = next < count && absorbs(items[next]);
                if (top > 0 && absorbs(items[top - 1])) {
                    q.start = items[--top].start;
                    merged = true;
                }
                if (takeNext) {
                    q.end = items[next++].end;
                    merged = true;
                }
            }
            if (merged && top > 0) {  // step back: visit the previous segment again
                items[--next] = q;
                q = items[--top];
            }
        } while (merged);
        items[top++] = q;
    }
    list->count = top;
}

bool IsLongText(const Segment& s) { return IsText(s) && Length(s) >= 5; }
bool LongTextAbsorbs(const Segment& s) { return IsText(s) || (IsBytes(s) && Length(s) == 1); }
bool BytesAbsorb(const Segment& s) {
    return IsBytes(s) || (IsText(s) && Length(s) >= 1 && Length(s) <= 4);
}

}  // namespace

void InitSegmentList(SegmentList* list) {
    list->count = 0;
    list->capacity = kInitialCapacity;
    list->items = static_cast<Segment*>(std::malloc(sizeof(Segment) * kInitialCapacity));
    list->failed = list->items == nullptr;
    if (list->failed) list->capacity = 0;
}

void FreeSegmentList(SegmentList* list) {
    std::free(list->items);
    list->items = nullptr;
}

void AppendSegment(SegmentList* list, char kind, std::int32_t start, std::int32_t end) {
    if (list->failed) return;
    if (list->count == list->capacity) {
        const std::int32_t capacity = list->capacity * 2;
        Segment* items = static_cast<Segment*>(std::malloc(sizeof(Segment) * capacity));
        if (items == nullptr) {
            list->failed = true;
            return;
        }
        std::memcpy(items, list->items, sizeof(Segment) * list->count);
        std::free(list->items);
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count].kind = kind;
    list->items[list->count].start = start;
    list->items[list->count].end = end;
    ++list->count;
}

Segment* SegmentAt(SegmentList* list, std::int32_t index) {
    if (index < 0 || index >= list->count) return nullptr;
    return &list->items[index];
}

void RemoveSegment(SegmentList* list, std::int32_t index) {
    if (index < 0 || index >= list->count) return;
    std::memmove(&list->items[index], &list->items[index + 1],
                 sizeof(Segment) * (list->count - index - 1));
    --list->count;
}

bool SegmentIs(const Segment* segment, char kind) { return segment != nullptr && segment->kind == kind; }

std::int32_t SegmentLength(const Segment* segment) {
    return segment != nullptr ? segment->end - segment->start : 0;
}

void SplitTextAndBytes(SegmentList* list, const unsigned char* bytes, std::int32_t x,
                       std::int32_t y) {
    if (x == y) return;
    std::int32_t a = x;
    bool text = IsTextByte(bytes[x]);
    for (std::int32_t e = x; e < y; ++e) {
        if (IsTextByte(bytes[e]) != text) {
            AppendSegment(list, text ? 'T' : 'B', a, e);
            a = e;
            text = !text;
        }
    }
    AppendSegment(list, text ? 'T' : 'B', a, y);
}

void SegmentBytes(const unsigned char* bytes, std::int32_t n, SegmentList* list) {
    list->count = 0;

    std::int32_t a = 0;
    std::int32_t runStart = 0;
    std::int32_t runLength = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        if (IsDigit(bytes[j])) {
            if (runLength == 0) runStart = j;
            ++runLength;
        } else {
            if (runLength >= kMinNumericRun) {
                SplitTextAndBytes(list, bytes, a, runStart);
                AppendSegment(list, 'N', runStart, j);
                a = j;
            }
            runLength = 0;
        }
    }
    if (runLength >= kMinNumericRun) {
        SplitTextAndBytes(list, bytes, a, runStart);
        AppendSegment(list, 'N', runStart, n);
    } else {
        SplitTextAndBytes(list, bytes, a, n);
    }

    MergeLoneBytes(list);
    MergeNeighbours(list, IsLongText, LongTextAbsorbs);
    MergeNeighbours(list, IsBytes, BytesAbsorb);

    if (list->count == 1) {
        Segment* only = SegmentAt(list, 0);
        if (only->kind == 'T' && SegmentLength(only) >= 8) {
            bool digits = true;
            for (std::int32_t i = only->start; i < only->end && digits; ++i) digits = IsDigit(bytes[i]);
            if (digits) only->kind = 'N';
        }
    }
}

std::int32_t FormatTraceLine(const unsigned char* bytes, const Segment& segment, char* out) {
    const unsigned char* text = bytes + segment.start;
    std::int32_t length = segment.end > segment.start ? segment.end - segment.start : 0;
    // "%.*s" stops at a zero byte.
    const void* zero = length > 0 ? std::memchr(text, 0, static_cast<std::size_t>(length)) : nullptr;
    if (zero != nullptr) length = static_cast<std::int32_t>(static_cast<const unsigned char*>(zero) - text);
    out[0] = segment.kind;
    if (length > 0) std::memcpy(out + 1, text, static_cast<std::size_t>(length));
    out[length + 1] = '\n';
    return length + 2;
}

}  // namespace pcd
