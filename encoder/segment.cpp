// Splits the input into text, byte and digit runs and prints them.
#include "stages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Cuts the input bytes into runs marked 'T', 'B' or 'N' and prints them one per line. SegmentInput
// first isolates long digit runs and splits what lies between into text and bytes, then runs three
// merge passes in order that fold short pieces into their neighbours. Runs are half-open index
// ranges into the record's text. The list owns its array: initialise it before use, check failed
// after filling it, and free it at the end.
constexpr std::int32_t kInitialCapacity = 20;
constexpr std::int32_t kMinNumericRun = 13;

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }

bool IsTextByte(unsigned char b) {
    return (b >= 0x20 && b <= 0x7E) || b == 0x09 || b == 0x0A || b == 0x0D;
}

const unsigned char* InputBytes(const CodewordCursor* cursor) {
    // The unsigned view keeps bytes from 0x80 up positive, so the range tests place them outside
    // text.
    return reinterpret_cast<const unsigned char*>(cursor->symbol->text);
}

// A merge changes the entries around `merged` only; entries further left saw
// the same neighbours on the last walk and merged nothing, so resuming one
// before `merged` gives exactly what a walk restarted from 0 gives.
std::int32_t ResumeAfterMerge(std::int32_t merged) { return merged > 0 ? merged - 1 : 0; }

// Pass 1: a single non-text byte between two texts joins them.
void MergeLoneBytes(SegmentList* list) {
    std::int32_t j = 0;
    while (j < list->count) {
        Segment* q = SegmentAt(list, j);
        Segment* p = SegmentAt(list, j - 1);
        Segment* s = SegmentAt(list, j + 1);
        // Lengths 2, 1 and 1 merge into one text of 4, while 1, 1 and 1 stay apart because the
        // texts total only 2. At either end of the list a neighbour is null, which SegmentIs
        // rejects.
        if (SegmentIs(q, 'B') && SegmentLength(q) == 1 && SegmentIs(p, 'T') && SegmentIs(s, 'T') &&
            SegmentLength(p) + SegmentLength(s) >= 3) {
            p->end = s->end;
            // The higher index goes first, so that j still names the lone byte.
            RemoveSegment(list, j + 1);
            RemoveSegment(list, j);
            j = ResumeAfterMerge(j - 1);
        } else {
            ++j;
        }
    }
}

bool LongTextAbsorbs(const Segment* neighbour) {
    return SegmentIs(neighbour, 'T') || (SegmentIs(neighbour, 'B') && SegmentLength(neighbour) == 1);
}

bool BytesAbsorb(const Segment* neighbour) {
    if (SegmentIs(neighbour, 'B')) return true;
    const std::int32_t length = SegmentLength(neighbour);
    // Text of five or more bytes stays separate, and a null neighbour fails the kind test.
    return SegmentIs(neighbour, 'T') && length >= 1 && length <= 4;
}

// Passes 2 and 3: a segment that `isAbsorber` picks takes in the neighbours
// that `absorbs` accepts, the previous one first.
void MergeNeighbours(SegmentList* list, bool (*isAbsorber)(const Segment*),
                     bool (*absorbs)(const Segment*)) {
    std::int32_t j = 0;
    while (j < list->count) {
        Segment* q = SegmentAt(list, j);
        if (!isAbsorber(q)) {
            ++j;
            continue;
        }
        // S is judged as it stood when the visit began.
        const bool takeNext = absorbs(SegmentAt(list, j + 1));
        std::int32_t merged = j;
        bool changed = false;
        Segment* p = SegmentAt(list, j - 1);
        if (absorbs(p)) {
            q->start = p->start;
            RemoveSegment(list, j - 1);
            merged = j - 1;
            changed = true;
        }
        if (takeNext) {
            // Fetched again because the removal above shifts the array and can leave q on a
            // different entry.
            Segment* current = SegmentAt(list, merged);
            current->end = SegmentAt(list, merged + 1)->end;
            RemoveSegment(list, merged + 1);
            changed = true;
        }
        j = changed ? ResumeAfterMerge(merged) : j + 1;
    }
}

bool IsLongText(const Segment* s) { return SegmentIs(s, 'T') && SegmentLength(s) >= 5; }
bool IsBytes(const Segment* s) { return SegmentIs(s, 'B'); }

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

// Once failed is set, appends do nothing, so a caller can fill the list and test the flag once at
// the end.
void AppendSegment(SegmentList* list, char kind, std::int32_t start, std::int32_t end) {
    if (list->failed) return;
    if (list->count == list->capacity) {
        const std::int32_t capacity = list->capacity * 2;
        // Growing moves the array, so pointers from SegmentAt do not survive it. If the allocation
        // fails, the old array is still in place for FreeSegmentList.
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
    // An empty range must stop here, before bytes[x] is read and an empty segment is appended.
    if (x == y) return;
    std::int32_t a = x;
    bool text = IsTextByte(bytes[x]);
    for (std::int32_t e = x; e < y; ++e) {
        // A segment closes where the class changes: the bytes 'A', 'B', 0x01, 'C' give T[0,2),
        // B[2,3) and, after the loop, T[3,4).
        if (IsTextByte(bytes[e]) != text) {
            AppendSegment(list, text ? 'T' : 'B', a, e);
            a = e;
            text = !text;
        }
    }
    AppendSegment(list, text ? 'T' : 'B', a, y);
}

void SegmentInput(CodewordCursor* cursor, SegmentList* list) {
    const unsigned char* bytes = InputBytes(cursor);
    const std::int32_t n = cursor->symbol->textLength;
    list->count = 0;

    // The first byte not yet covered by a segment. Two letters, 13 digits and one letter give
    // T[0,2), N[2,15) and T[15,16); a run of 12 digits stays inside its text.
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
    // A digit run that reaches the end of the input has no following byte to close it in the loop.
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
        // Catches input made solely of 8 to 12 digits, which is too short for the run threshold
        // above.
        if (only->kind == 'T' && SegmentLength(only) >= 8) {
            bool digits = true;
            for (std::int32_t i = only->start; i < only->end && digits; ++i) digits = IsDigit(bytes[i]);
            if (digits) only->kind = 'N';
        }
    }
}

void TraceSegments(CodewordCursor* cursor, const SegmentList* list) {
    const char* text = cursor->symbol->text;
    for (std::int32_t i = 0; i < list->count; ++i) {
        const Segment& s = list->items[i];
        // The precision bounds the read to this segment; a 'T' segment holding HELLO prints as
        // THELLO.
        std::printf("%c%.*s\n", s.kind, static_cast<int>(s.end - s.start), text + s.start);
    }
}
