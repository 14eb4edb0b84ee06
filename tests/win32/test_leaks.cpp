// A thousand calls leave no GDI object behind. Wine's GetGuiResources always
// answers 0, so objects are counted through the handle table instead: the
// low 16 bits of a GDI handle are its slot in the process's table; a freed
// slot goes on a free list and is handed out again before the table grows,
// and a slot taken from the top of the table is one above the last one.
#include "check.h"
#include "dll.h"
#include "surface.h"

#include <algorithm>
#include <vector>

using namespace wintest;

namespace {

int SlotOf(HGDIOBJ object) { return int(reinterpret_cast<UINT_PTR>(object) & 0xFFFF); }

// How much of the handle table is in use. Brushes are made until they come
// from the top of the table (a run of slots each one above the last and
// above every slot seen), which shows the free list is used up: the slot
// where the run starts is the table's high-water mark, and the brushes made
// before it are the free slots. Everything is deleted again, in the order
// made, so the free list never hands out a run of its own.
struct TableUse {
    bool found = false;
    int highWater = 0;
    int freeSlots = 0;
    int InUse() const { return highWater - freeSlots; }
};

TableUse MeasureTable() {
    constexpr int kRun = 64;
    constexpr int kLimit = 60000;
    std::vector<HBRUSH> made;
    made.reserve(8192);
    TableUse use;
    int highest = -1, previous = -2, run = 0, runSlot = 0, runIndex = 0;
    for (int i = 0; i < kLimit; ++i) {
        HBRUSH brush = CreateSolidBrush(RGB(i & 0xFF, 3, 5));
        if (brush == nullptr) break;
        made.push_back(brush);
        const int slot = SlotOf(brush);
        if (run > 0 && slot == previous + 1) {
            ++run;
        } else if (slot > highest) {
            run = 1;
            runSlot = slot;
            runIndex = i;
        } else {
            run = 0;
        }
        highest = std::max(highest, slot);
        previous = slot;
        if (run == kRun) {
            use.found = true;
            use.highWater = runSlot;
            use.freeSlots = runIndex;
            break;
        }
    }
    for (HBRUSH brush : made) DeleteObject(brush);
    if (!use.found)
        Fail(__FILE__, __LINE__,
             Format("no run of fresh handle slots after %d brushes", int(made.size())));
    return use;
}

struct ForeignCdc {
    const void* vtable;
    HDC m_hDC;
    HDC m_hAttribDC;
};

}  // namespace

WIN_TEST(TheHandleTableProbeCountsLiveObjects) {
    const TableUse before = MeasureTable();
    std::vector<HPEN> kept;
    for (int i = 0; i < 1000; ++i) kept.push_back(CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
    const TableUse during = MeasureTable();
    for (HPEN pen : kept) DeleteObject(pen);
    const TableUse after = MeasureTable();
    CHECK_EQ(during.InUse() - before.InUse(), 1000);
    CHECK_EQ(after.InUse(), before.InUse());
}

WIN_TEST(AThousandCallsLeakNoGdiObjects) {
    static char tooLong[5421];
    for (char& c : tooLong) c = '7';
    static const void* const vtable[4] = {};
    Canvas canvas(700, 160);
    ForeignCdc cdc = {vtable, canvas.dc(), canvas.dc()};

    auto call = [&](int i) {
        switch (i % 5) {
        case 0: {
            HBITMAP b = CallMake({"PDF417", 0, 0, 0, 0, 0, 0});
            CHECK(b != nullptr && DeleteObject(b) != 0);
            break;
        }
        case 1: {
            HBITMAP b = CallMakeEx("", {"12345", 0, 0, 0, 0, 200, 200});
            CHECK(b != nullptr && DeleteObject(b) != 0);
            break;
        }
        case 2:
            CallPrt(canvas.dc(), 3, 4, "", {"PDF417", 0, 0, 0, 0, 0, 0});
            break;
        case 3:
            CallTest(&cdc);
            break;
        default:
            CHECK(CallMake({tooLong, 5421, 0, 0, 0, 0, 0}) == nullptr);
            break;
        }
    };

    // Objects the system makes once, on first use, do not count.
    for (int i = 0; i < 5; ++i) call(i);
    const TableUse before = MeasureTable();
    const int failuresBefore = FailureCount();
    for (int i = 0; i < 1000 && FailureCount() == failuresBefore; ++i) call(i);
    const TableUse after = MeasureTable();
    if (after.InUse() > before.InUse())
        Fail(__FILE__, __LINE__,
             Format("%d GDI objects left behind (%d slots in use before the calls, %d after)",
                    after.InUse() - before.InUse(), before.InUse(), after.InUse()));
}
