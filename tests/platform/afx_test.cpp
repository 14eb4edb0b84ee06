// The framework-style wrappers: CString, CDC, CPen, CBrush and temporaries.
#include "afx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

using namespace pcdgdi;

// --- CString ---------------------------------------------------------------------

TEST(CString, NullAndEmptyAreEmpty) {
    // Null, empty and default construction must look the same to a caller, down to a conversion
    // that gives a readable pointer and not null.
    const CString none(nullptr);
    const CString empty("");
    const CString defaulted;
    for (const CString* s : {&none, &empty, &defaulted}) {
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_TRUE(s->IsEmpty());
        ASSERT_NE(static_cast<const char*>(*s), nullptr);
        EXPECT_STREQ(*s, "");
    }
}

TEST(CString, FormatsAsPrintfDoes) {
    struct Case {
        std::string want;
        CString got;
    };
    Case cases[4];
    cases[0].want = "dpi600_300";
    cases[0].got.Format("dpi%d_%d", 600, 300);
    cases[1].want = "-2147483648";
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would pass a wider type than %d reads.
    cases[1].got.Format("%d", -2147483647 - 1);
    // The result is 5004 characters long, so a formatter with a small fixed buffer would cut it.
    cases[2].want = std::string(5000, 'x') + "|end";
    cases[2].got.Format("%s|%s", std::string(5000, 'x').c_str(), "end");
    cases[3].want = "";
    // Starts from text so that the empty result shows Format replacing the old contents, not
    // adding to them.
    cases[3].got = CString("not for long");
    cases[3].got.Format("%s", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.substr(0, 20));
        EXPECT_EQ(std::string(c.got), c.want);
        EXPECT_EQ(c.got.GetLength(), int(c.want.size()));
    }
}

TEST(CString, FormatMayReadItsOwnText) {
    CString s("abc");
    // Both arguments point into the string being formatted, so the new text has to be complete
    // before the old buffer is freed or overwritten. The length is 3 + 1 + 3.
    s.Format("%s-%s", static_cast<const char*>(s), static_cast<const char*>(s));
    EXPECT_STREQ(s, "abc-abc");
    EXPECT_EQ(s.GetLength(), 7);
}

TEST(CString, CopiesAreIndependent) {
    CString a("first");
    CString b(a);
    CString c;
    c = a;
    // Changed only after both copies were made: text shared with `a` would change with it.
    a.Format("%d", 42);
    EXPECT_STREQ(a, "42");
    EXPECT_STREQ(b, "first");
    EXPECT_STREQ(c, "first");
    // Two copies of one source have different buffers, so neither depends on the other's lifetime.
    EXPECT_NE(static_cast<const char*>(b), static_cast<const char*>(c));
    CString& alias = c;
    // Self-assignment: releasing the old text before copying would lose it.
    c = alias;
    EXPECT_STREQ(c, "first");
    b = CString();
    EXPECT_TRUE(b.IsEmpty());
}

// --- Pens, brushes, temporaries ---------------------------------------------------------

TEST(CGdiObject, DestructionDeletesTheHandle) {
    // The raw handles are kept outside the block so that they can still be tried once the
    // wrappers' destructors have run.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ penHandle = nullptr;
    HGDIOBJ brushHandle = nullptr;
    {
        CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
        CBrush brush(RGB(4, 5, 6));
        penHandle = pen.GetSafeHandle();
        brushHandle = brush.GetSafeHandle();
        // A handle that was never created would be refused below as well and prove nothing about
        // deletion.
        ASSERT_NE(penHandle, nullptr);
        ASSERT_NE(brushHandle, nullptr);
    }
    // Deleted handles are refused: the wrappers released them.
    EXPECT_EQ(SelectObject(dc, penHandle), nullptr);
    EXPECT_EQ(SelectObject(dc, brushHandle), nullptr);

    CPen pen(PS_SOLID, 1, 0);
    // The first call succeeds and clears the handle, so a second one, and later the destructor,
    // finds nothing to delete.
    EXPECT_TRUE(pen.DeleteObject());
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    EXPECT_FALSE(pen.DeleteObject());
    // A style that is refused leaves a wrapper with a null handle; the constructor has no other
    // way shown here to report it.
    CPen refused(7, 1, 0);
    EXPECT_EQ(refused.GetSafeHandle(), nullptr);
    DeleteDC(dc);
}

TEST(CGdiObject, TemporariesLastForARingOfWrappers) {
    CPen pen(PS_SOLID, 1, 0);
    std::set<CGdiObject*> seen;
    CGdiObject* first = CGdiObject::FromHandle(pen.GetSafeHandle());
    EXPECT_EQ(first->GetSafeHandle(), pen.GetSafeHandle());
    seen.insert(first);
    // Starts at 1 because `first` took one wrapper already. Together they make exactly
    // kTemporaries, the most that can be handed out before one is reused, and the set shows all
    // the addresses differ.
    for (int i = 1; i < kTemporaries; ++i) seen.insert(CGdiObject::FromHandle(nullptr));
    EXPECT_EQ(seen.size(), std::size_t(kTemporaries));
    EXPECT_EQ(first->GetSafeHandle(), pen.GetSafeHandle());  // not yet reused

    CPen* wrapped = CPen::FromHandle(static_cast<HPEN>(pen.GetSafeHandle()));
    EXPECT_EQ(wrapped->GetSafeHandle(), pen.GetSafeHandle());
    // Null gives a wrapper holding null, not a null pointer, so callers may call through the
    // result without a check.
    CBrush* none = CBrush::FromHandle(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetSafeHandle(), nullptr);
}

// --- CDC ------------------------------------------------------------------------------------

class Canvas : public ::testing::Test {
protected:
    void SetUp() override {
        memory_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 4;
        // A negative height makes the bitmap top-down, so pixels_[0] is the top left pixel.
        info.bmiHeader.biHeight = -2;
        info.bmiHeader.biPlanes = 1;
        // Uncompressed 16-bit pixels have 5 bits per colour, so white is 0x7FFF. A row of 4 takes
        // 8 bytes, a multiple of 4, so there is no padding and the 8 pixels lie next to each
        // other.
        info.bmiHeader.biBitCount = 16;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint16_t*>(bits);
        previous_ = SelectObject(memory_, bitmap_);
        ASSERT_TRUE(memory_ && bitmap_ && previous_);
    }
    void TearDown() override {
        // The bitmap must leave the DC before it is deleted, so the previous one goes back in
        // first.
        SelectObject(memory_, previous_);
        DeleteDC(memory_);
        DeleteObject(bitmap_);
    }

    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint16_t* pixels_ = nullptr;  // top-down, 4 pixels a row
};

TEST_F(Canvas, AttachDetachLeaveTheDcAlive) {
    {
        CDC dc;
        EXPECT_FALSE(dc.Attach(nullptr));
        EXPECT_TRUE(dc.Attach(memory_));
        EXPECT_EQ(dc.m_hDC, memory_);
        EXPECT_EQ(dc.m_hAttribDC, memory_);
        // The setters return the previous value; these are the defaults of a new DC.
        EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
        EXPECT_EQ(dc.SetBkColor(0), RGB(255, 255, 255));
        EXPECT_EQ(dc.Detach(), memory_);
        EXPECT_EQ(dc.m_hDC, nullptr);
        EXPECT_EQ(dc.m_hAttribDC, nullptr);
        // The wrapper goes away without a Detach, and the checks after the block show that its
        // destructor does not delete the DC.
        EXPECT_TRUE(dc.Attach(memory_));  // destroyed while attached
    }
    EXPECT_EQ(GetROP2(memory_), R2_COPYPEN);  // still a live DC
    // The TRANSPARENT set through the wrapper is still there, so it was stored in the DC itself.
    EXPECT_EQ(SetBkMode(memory_, OPAQUE), TRANSPARENT);
}

TEST_F(Canvas, FromHandleWrapsBothHandles) {
    CDC* dc = CDC::FromHandle(memory_);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->m_hDC, memory_);
    EXPECT_EQ(dc->m_hAttribDC, memory_);
    CDC* nothing = CDC::FromHandle(nullptr);
    ASSERT_NE(nothing, nullptr);
    // With no DC behind it, a wrapper answers with failure values, and SelectObject still returns
    // a wrapper that can be asked for its null handle.
    EXPECT_EQ(nothing->GetROP2(), 0);
    EXPECT_FALSE(nothing->Rectangle(0, 0, 1, 1));
    CPen pen(PS_SOLID, 1, 0);
    EXPECT_EQ(nothing->SelectObject(&pen)->GetSafeHandle(), nullptr);
    EXPECT_TRUE(pen.DeleteObject());  // never got selected
}

// The painter's sequence for one module: the DC ends as it started, the
// module's pen and brush can be deleted, and the pixels are painted.
TEST_F(Canvas, PaintModuleSequence) {
    CDC dc;
    dc.Attach(memory_);
    // Under XOR a pixel painted twice returns to its old value, so the white pixels at the end
    // also prove that pen and brush never overlap.
    ASSERT_EQ(dc.SetROP2(R2_XORPEN), R2_COPYPEN);
    const HGDIOBJ stockPen = SelectObject(memory_, CreatePen(PS_SOLID, 1, 0));
    // Selecting the stock pen again returns the throwaway pen, which is then out of the DC and can
    // be deleted.
    DeleteObject(SelectObject(memory_, stockPen));  // learn the stock pen's handle
    for (int x = 0; x < 4; x += 2) {
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        CBrush brush(RGB(255, 255, 255));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        EXPECT_EQ(oldPen->GetSafeHandle(), stockPen);
        const int mode = dc.GetROP2();
        // Right and bottom edges are exclusive: x = 0 covers columns 0 and 1, x = 2 covers 2 and
        // 3, so the two modules fill all 8 pixels.
        EXPECT_TRUE(dc.Rectangle(x, 0, x + 2, 2));
        dc.SetROP2(mode);
        EXPECT_EQ(dc.SelectObject(oldPen)->GetSafeHandle(), pen.GetSafeHandle());
        EXPECT_EQ(dc.SelectObject(oldBrush)->GetSafeHandle(), brush.GetSafeHandle());
        // Succeeds only because the old pen and brush were selected back first; a selected object
        // is refused.
        EXPECT_TRUE(pen.DeleteObject());
        EXPECT_TRUE(brush.DeleteObject());
    }
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pixels_[i], 0x7FFF) << i;
    dc.Detach();
}

// An object of another framework with the same layout: vtable pointer, output
// handle, attribute handle, then fields of its own.
class ForeignDC {
public:
    // The virtual destructor puts a vtable pointer in front of the fields. Removing it or
    // reordering the two handles would break the match with CDC.
    virtual ~ForeignDC() = default;
    HDC output = nullptr;
    HDC attribute = nullptr;
    int printing = 0;
};

// Calls through a CDC pointer to an object that is no CDC: that is the point
// of the layout contract, and exactly what the type sanitizer objects to.
__attribute__((no_sanitize("vptr"))) void ExerciseForeign(CDC* dc, HDC output, HDC attribute,
                                                          const std::uint16_t* pixels) {
    // Set on the attribute DC alone, so the two DCs differ and the value read back tells which one
    // was asked.
    SetROP2(attribute, R2_NOT);
    EXPECT_EQ(dc->GetROP2(), R2_NOT);  // read from the attribute DC
    // A setter writes to both DCs but returns the old value of the attribute DC.
    EXPECT_EQ(dc->SetROP2(R2_WHITE), R2_NOT);
    EXPECT_EQ(GetROP2(output), R2_WHITE);
    EXPECT_EQ(GetROP2(attribute), R2_WHITE);

    CPen pen(PS_SOLID, 1, 0);
    CPen* old = dc->SelectObject(&pen);
    EXPECT_NE(old->GetSafeHandle(), nullptr);
    // Takes the pen out of the output DC only, leaving the attribute DC as the one thing that can
    // block its deletion.
    SelectObject(output, old->GetSafeHandle());
    EXPECT_FALSE(DeleteObject(pen.GetSafeHandle()));  // still in the attribute DC
    // The output DC already holds the old pen, so the pen returned here can only come from the
    // attribute DC.
    EXPECT_EQ(dc->SelectObject(old)->GetSafeHandle(), pen.GetSafeHandle());
    EXPECT_TRUE(pen.DeleteObject());

    EXPECT_TRUE(dc->Rectangle(0, 0, 1, 1));  // drawn on the output DC
    // R2_WHITE ignores the pen and brush colours. The 1 by 1 rectangle must change one pixel and
    // leave its neighbour at zero.
    EXPECT_EQ(pixels[0], 0x7FFF);
    EXPECT_EQ(pixels[1], 0x0000);
}

TEST_F(Canvas, WorksOnAForeignObjectWithSplitHandles) {
    CDC probe;
    const char* base = reinterpret_cast<const char*>(&probe);
    // With 8-byte pointers the handles sit at offsets 8 and 16, right behind the vtable pointer.
    EXPECT_EQ(reinterpret_cast<const char*>(&probe.m_hDC) - base, std::ptrdiff_t(sizeof(void*)));
    EXPECT_EQ(reinterpret_cast<const char*>(&probe.m_hAttribDC) - base,
              std::ptrdiff_t(2 * sizeof(void*)));

    HDC attribute = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ForeignDC foreign;
    foreign.output = memory_;
    foreign.attribute = attribute;
    ExerciseForeign(reinterpret_cast<CDC*>(&foreign), memory_, attribute, pixels_);
    // A field behind the two handles is untouched, so no call wrote past the shared part of the
    // layout.
    EXPECT_EQ(foreign.printing, 0);
    // Only the attribute DC was made here; memory_ belongs to the fixture, which deletes it in
    // TearDown.
    DeleteDC(attribute);
}

}  // namespace
