// Thin owners of one GDI handle each, so that every way out of a drawing or
// loading routine gives back what it took.
#pragma once

#include <windows.h>

// Owns one GDI object (bitmap, palette, brush, font); deletes it with itself.
template <typename THandle>
class CGdiObject {
public:
    CGdiObject() : m_hObject(nullptr) {}
    ~CGdiObject() { DeleteObject(); }

    // False when there is nothing to attach; a held object is deleted first.
    bool Attach(THandle object)
    {
        DeleteObject();
        m_hObject = object;
        return m_hObject != nullptr;
    }
    void DeleteObject()
    {
        if (m_hObject)
            ::DeleteObject(m_hObject);
        m_hObject = nullptr;
    }
    THandle Get() const { return m_hObject; }
    operator THandle() const { return m_hObject; }

private:
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    THandle m_hObject;
};

typedef CGdiObject<HBITMAP> CBitmapHandle;
typedef CGdiObject<HPALETTE> CPaletteHandle;
typedef CGdiObject<HBRUSH> CBrushHandle;
typedef CGdiObject<HFONT> CFontHandle;

// A window's device context, taken with GetDC and given back with ReleaseDC.
// A null window stands for the whole screen.
class CWindowDC {
public:
    explicit CWindowDC(HWND window) : m_hWnd(window), m_hDC(::GetDC(window)) {}
    ~CWindowDC()
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
    }
    operator HDC() const { return m_hDC; }

private:
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;

    HWND m_hWnd;
    HDC m_hDC;
};

// A memory device context compatible with another one. The object selected
// into it when it goes is put back first, so it is never deleted while it
// holds one of ours.
class CMemoryDC {
public:
    explicit CMemoryDC(HDC compatible)
        : m_hDC(::CreateCompatibleDC(compatible)), m_hOriginal(nullptr)
    {
    }
    ~CMemoryDC()
    {
        if (!m_hDC)
            return;
        if (m_hOriginal)
            ::SelectObject(m_hDC, m_hOriginal);
        ::DeleteDC(m_hDC);
    }
    // Selects a bitmap, remembering the one that came with the context.
    bool SelectBitmap(HBITMAP bitmap)
    {
        if (!m_hDC || !bitmap)
            return false;
        HGDIOBJ previous = ::SelectObject(m_hDC, bitmap);
        if (!previous || previous == HGDI_ERROR)
            return false;
        if (!m_hOriginal)
            m_hOriginal = previous;
        return true;
    }
    operator HDC() const { return m_hDC; }

private:
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    HDC m_hDC;
    HGDIOBJ m_hOriginal;
};
