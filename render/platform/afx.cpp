// Framework-style wrappers. Constants are used unqualified: on Windows they
// are macros of <windows.h>.
#include "afx.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pcdgdi {

namespace {

// Per-thread ring of wrappers. Raw storage, built on first use and never
// destroyed, so the thread_local needs no constructor or destructor of its
// own and a wrapper's destructor can never delete a borrowed handle.
template <class T>
struct TemporaryRing {
    alignas(T) unsigned char slots[kTemporaries][sizeof(T)];
    // Thread-local storage starts zeroed, so next is 0 and built is false before a thread's first
    // Take.
    unsigned next;
    bool built;

    // Hands out the slots in turn without asking whether a wrapper is still in use: with 16 slots,
    // the 17th call returns the first wrapper again. The caller must set the handle, as a reused
    // slot still holds its last one.
    T* Take() {
        if (!built) {
            for (auto& slot : slots) ::new (static_cast<void*>(slot)) T();
            built = true;
        }
        T* slot = reinterpret_cast<T*>(slots[next]);
        next = (next + 1) % kTemporaries;
        return slot;
    }
};

thread_local TemporaryRing<CGdiObject> t_objects;
thread_local TemporaryRing<CPen> t_pens;
thread_local TemporaryRing<CBrush> t_brushes;
thread_local TemporaryRing<CDC> t_dcs;

template <class T, class H>
inline T* Temporary(TemporaryRing<T>& ring, H handle) {
    // The old handle is overwritten, not deleted, because the ring only borrowed it.
    T* wrapper = ring.Take();
    wrapper->m_hObject = handle;
    return wrapper;
}

// The output DC goes first, so that the attribute DC's old object is what stays in previous: with
// pen A in the output DC and pen B in the attribute DC, B is returned. When both handles are one
// DC, it is selected into once; a second selection would return the object just put in.
PCD_ANY_FRAMEWORK_DC HGDIOBJ SelectInto(CDC* dc, HGDIOBJ object) {
    if (!object) return nullptr;
    HGDIOBJ previous = nullptr;
    if (dc->m_hDC && dc->m_hDC != dc->m_hAttribDC)
        previous = pcdgdi::SelectObject(dc->m_hDC, object);
    if (dc->m_hAttribDC) previous = pcdgdi::SelectObject(dc->m_hAttribDC, object);
    return previous;
}

char g_empty[1] = {'\0'};  // shared by every empty CString, never written

}  // namespace

// --- CGdiObject, CPen, CBrush ---------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// The member is cleared before GDI is called, so a later call or the destructor finds null and
// cannot delete the same handle twice.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return 0;
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return pcdgdi::DeleteObject(object);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return Temporary(t_objects, object); }

CPen::~CPen() = default;

CPen::CPen(int style, int width, COLORREF color) {
    m_hObject = pcdgdi::CreatePen(style, width, color);
}

CPen* CPen::FromHandle(HPEN pen) { return Temporary(t_pens, pen); }

CBrush::~CBrush() = default;

CBrush::CBrush(COLORREF color) { m_hObject = pcdgdi::CreateSolidBrush(color); }

CBrush* CBrush::FromHandle(HBRUSH brush) { return Temporary(t_brushes, brush); }

// --- CDC --------------------------------------------------------------------------

CDC::~CDC() = default;

PCD_ANY_FRAMEWORK_DC BOOL CDC::Attach(HDC dc) {
    // A null dc leaves the handles already held as they were.
    if (!dc) return 0;
    m_hDC = dc;
    m_hAttribDC = dc;
    return 1;
}

PCD_ANY_FRAMEWORK_DC HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return dc;
}

CDC* CDC::FromHandle(HDC dc) {
    CDC* wrapper = t_dcs.Take();
    wrapper->m_hDC = dc;
    wrapper->m_hAttribDC = dc;
    return wrapper;
}

// The pen may itself be a temporary: its handle is read before the result takes a slot, so putting
// back an old pen works even if the ring reuses that very wrapper.
PCD_ANY_FRAMEWORK_DC CPen* CDC::SelectObject(CPen* pen) {
    return Temporary(t_pens, static_cast<HPEN>(SelectInto(this, pen ? pen->m_hObject : nullptr)));
}

PCD_ANY_FRAMEWORK_DC CBrush* CDC::SelectObject(CBrush* brush) {
    return Temporary(t_brushes,
                     static_cast<HBRUSH>(SelectInto(this, brush ? brush->m_hObject : nullptr)));
}

PCD_ANY_FRAMEWORK_DC int CDC::GetROP2() const {
    return m_hAttribDC ? pcdgdi::GetROP2(m_hAttribDC) : 0;
}

PCD_ANY_FRAMEWORK_DC int CDC::SetROP2(int mode) {
    int previous = 0;
    // Same order as in SelectInto: the attribute DC's answer, if there is one, replaces the output
    // DC's.
    if (m_hDC && m_hDC != m_hAttribDC) previous = pcdgdi::SetROP2(m_hDC, mode);
    if (m_hAttribDC) previous = pcdgdi::SetROP2(m_hAttribDC, mode);
    return previous;
}

PCD_ANY_FRAMEWORK_DC int CDC::SetBkMode(int mode) {
    int previous = 0;
    if (m_hDC && m_hDC != m_hAttribDC) previous = pcdgdi::SetBkMode(m_hDC, mode);
    if (m_hAttribDC) previous = pcdgdi::SetBkMode(m_hAttribDC, mode);
    return previous;
}

PCD_ANY_FRAMEWORK_DC COLORREF CDC::SetBkColor(COLORREF color) {
    // Not 0, which is a real colour, black.
    COLORREF previous = CLR_INVALID;
    if (m_hDC && m_hDC != m_hAttribDC) previous = pcdgdi::SetBkColor(m_hDC, color);
    if (m_hAttribDC) previous = pcdgdi::SetBkColor(m_hAttribDC, color);
    return previous;
}

PCD_ANY_FRAMEWORK_DC BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return m_hDC ? pcdgdi::Rectangle(m_hDC, left, top, right, bottom) : 0;
}

// --- CString ------------------------------------------------------------------------

CString::~CString() { Release(); }

CString::CString() : data_(g_empty), length_(0) {}

CString::CString(const char* text) : data_(g_empty), length_(0) {
    if (!text) return;
    const std::size_t length = std::strlen(text);
    // The longest text taken is 0x7FFFFFFE bytes, so length plus terminator still fits an int;
    // anything longer leaves the string empty.
    if (length < std::size_t(0x7FFFFFFF)) Assign(text, int(length));
}

// The members are set first because Assign calls Release, which would otherwise free a stray
// pointer.
CString::CString(const CString& other) : data_(g_empty), length_(0) {
    Assign(other.data_, other.length_);
}

CString& CString::operator=(const CString& other) {
    if (this != &other) Assign(other.data_, other.length_);
    return *this;
}

void CString::Release() {
    // Compares addresses, not text: g_empty did not come from malloc and must not reach free.
    if (data_ != g_empty) std::free(data_);
    data_ = g_empty;
    length_ = 0;
}

// Copies before it releases, so text may point into the current buffer. If malloc fails, the old
// text is dropped all the same.
void CString::Assign(const char* text, int length) {
    char* copy = nullptr;
    if (length > 0) {
        copy = static_cast<char*>(std::malloc(std::size_t(length) + 1));
        if (copy) {
            std::memcpy(copy, text, std::size_t(length));
            copy[length] = '\0';
        }
    }
    Release();
    if (copy) {
        data_ = copy;
        length_ = length;
    }
}

void CString::Format(const char* format, ...) {
    char* text = nullptr;
    int length = -1;
    if (format) {
        va_list args;
        va_start(args, format);
        va_list again;
        va_copy(again, args);
        // This pass only measures, but it uses up args, so the writing pass needs its own copy.
        length = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (length > 0 && length < 0x7FFFFFFF) {
            text = static_cast<char*>(std::malloc(std::size_t(length) + 1));
            if (text && std::vsnprintf(text, std::size_t(length) + 1, format, again) != length) {
                std::free(text);
                text = nullptr;
            }
        }
        va_end(again);
    }
    // Built before the old text goes, so arguments may point into it.
    Release();
    if (text) {
        data_ = text;
        length_ = length;
    }
}

}  // namespace pcdgdi
