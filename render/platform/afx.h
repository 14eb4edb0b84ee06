// Framework-style wrappers over the device layer: the few classes the painter,
// calibration and exports use, with the behaviour they rely on and no more.
// Same source on every backend; they call only pcdgdi:: functions.
//
// Temporary objects. FromHandle returns a wrapper owned by this layer, kept
// per thread in a ring of kTemporaries slots per class: it stays valid until
// kTemporaries more wrappers of that class are made on the same thread. It is
// never null (a failed or null handle gives a wrapper holding null), never
// deleted by the caller, and its destruction never deletes the handle.
#ifndef PELLICORDE_AFX_H
#define PELLICORDE_AFX_H

#include "gdi.h"

// Marks code that takes objects of other frameworks laid out like CDC (see
// below); the sanitizer's dynamic-type check would flag exactly that use.
#if defined(__GNUC__)
#define PCD_ANY_FRAMEWORK_DC __attribute__((no_sanitize("vptr")))
#else
#define PCD_ANY_FRAMEWORK_DC
#endif

namespace pcdgdi {

constexpr int kTemporaries = 16;

// A GDI object owned by the wrapper; DeleteObject (or the destructor) releases
// the handle.
class CGdiObject {
public:
    virtual ~CGdiObject();  // deletes the handle if it still holds one
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Deletes the handle if any and forgets it either way; 0 when there was
    // none or GDI refused (an object still selected into a DC).
    BOOL DeleteObject();
    // A temporary wrapper for a handle this code did not create.
    static CGdiObject* FromHandle(HGDIOBJ object);

    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
public:
    ~CPen() override;
    CPen() = default;                            // holds no pen
    CPen(int style, int width, COLORREF color);  // null handle when GDI refuses the pen
    static CPen* FromHandle(HPEN pen);           // a temporary, as above
};

class CBrush : public CGdiObject {
public:
    ~CBrush() override;
    CBrush() = default;                       // holds no brush
    explicit CBrush(COLORREF color);          // a solid brush; null handle when GDI refuses
    static CBrush* FromHandle(HBRUSH brush);  // a temporary, as above
};

// A device-context object. Layout matters: a virtual destructor first, then
// the output and attribute handles, so that objects of other frameworks laid
// out the same way can be passed in. No member but the destructor is
// virtual, and none reads anything else. Calls on a CDC without handles do
// nothing and return 0 (or CLR_INVALID, or a temporary holding null).
class CDC {
public:
    virtual ~CDC();  // never deletes the DC: Attach does not take ownership
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;        // output: drawing goes here
    HDC m_hAttribDC = nullptr;  // attributes: queries go here

    BOOL Attach(HDC dc);  // both handles become dc; 0 for a null dc
    HDC Detach();         // clears both handles without deleting the DC; returns the output one
    // A temporary object (see above) with both handles set to dc.
    static CDC* FromHandle(HDC dc);

    // Select into the output DC and, when it is another one, the attribute
    // DC; return a temporary for the object the attribute DC had (the output
    // DC's when there is no attribute DC).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    int GetROP2() const;  // from the attribute DC
    // Set on the output DC and, when it is another one, the attribute DC;
    // return the attribute DC's previous value.
    int SetROP2(int mode);
    int SetBkMode(int mode);
    COLORREF SetBkColor(COLORREF color);
    BOOL Rectangle(int left, int top, int right, int bottom);  // on the output DC
};

// A small owned string with printf-style formatting. Never holds a null
// pointer: an empty string is "". A string that cannot be allocated, or a
// format that fails, leaves it empty.
class CString {
public:
    ~CString();
    CString();
    CString(const char* text);  // null is taken as empty
    CString(const CString& other);
    CString& operator=(const CString& other);

    // Formats as vsnprintf does; the arguments may point into this string.
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    int GetLength() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    operator const char*() const { return data_; }

private:
    void Assign(const char* text, int length);
    void Release();
    char* data_;
    int length_;
};

}  // namespace pcdgdi

#endif
