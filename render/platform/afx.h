// Framework-style wrappers over the device layer: the few classes the painter,
// calibration and exports use, with the behaviour they rely on and no more.
// Same source on every backend; they call only pcdgdi:: functions.
#ifndef PELLICORDE_AFX_H
#define PELLICORDE_AFX_H

#include "gdi.h"

#include <cstddef>

namespace pcdgdi {

// A GDI object owned by the wrapper; DeleteObject releases the handle.
class CGdiObject {
public:
    virtual ~CGdiObject();
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL DeleteObject();  // deletes the handle if any; 0 when there was none or GDI refused
    // A temporary wrapper for a handle this code did not create, valid until a
    // few more temporaries are made on the same thread (never deleted by it).
    static CGdiObject* FromHandle(HGDIOBJ object);

    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
public:
    ~CPen() override;
    CPen(int style, int width, COLORREF color);
};

class CBrush : public CGdiObject {
public:
    ~CBrush() override;
    explicit CBrush(COLORREF color);
};

// A device-context object. Layout matters: a virtual destructor first, then
// the output and attribute handles, so that objects of other frameworks laid
// out the same way can be passed in. No member reads anything else.
class CDC {
public:
    virtual ~CDC();
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;        // output: drawing goes here
    HDC m_hAttribDC = nullptr;  // attributes: queries go here

    BOOL Attach(HDC dc);  // both handles become dc; the DC is not owned
    HDC Detach();         // clears both handles without deleting the DC
    // A temporary object for a handle, owned by this layer (per thread).
    static CDC* FromHandle(HDC dc);

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    int GetROP2() const;
    int SetROP2(int mode);
    BOOL Rectangle(int left, int top, int right, int bottom);
    int SetBkMode(int mode);
    COLORREF SetBkColor(COLORREF color);
};

// A small owned string with printf-style formatting.
class CString {
public:
    ~CString();
    CString();
    CString(const char* text);  // null is taken as empty
    CString(const CString& other);
    CString& operator=(const CString& other);

    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    int GetLength() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    operator const char*() const { return data_; }

private:
    void Assign(const char* text, std::size_t length);
    char* data_;
    int length_;
};

}  // namespace pcdgdi

#endif
