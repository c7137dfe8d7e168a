// Owns one GDI object (pen, brush, bitmap); deletes it with itself. The
// object must not be selected into a context by then: CSelectObject puts the
// previous one back at the end of its scope.
#pragma once

#include <windows.h>

template <typename THandle>
class CGdiObject {
public:
    CGdiObject() = default;
    explicit CGdiObject(THandle object) : m_object(object) {}
    ~CGdiObject() { Delete(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    void Attach(THandle object)
    {
        Delete();
        m_object = object;
    }
    void Delete()
    {
        if (m_object)
            DeleteObject(m_object);
        m_object = nullptr;
    }
    THandle Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    THandle m_object = nullptr;
};

typedef CGdiObject<HPEN> CPen;
typedef CGdiObject<HBRUSH> CBrush;
typedef CGdiObject<HBITMAP> CBitmap;
