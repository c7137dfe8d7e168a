// GDI owners and scopes, one shape each for the plug-in and the stand-ins:
// owners of one object that delete it with themselves, and scopes that give
// back what they took, so that every way out of a drawing or loading routine
// leaves nothing behind.
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

typedef CGdiHandle<HBITMAP> CBitmapHandle;
typedef CGdiHandle<HPALETTE> CPaletteHandle;
typedef CGdiHandle<HBRUSH> CBrushHandle;
typedef CGdiHandle<HPEN> CPenHandle;
typedef CGdiHandle<HFONT> CFontHandle;

// A memory device context compatible with the one given (null: the screen).
class CMemoryDC : public CUniqueHandle<MemoryDCTraits> {
public:
    explicit CMemoryDC(HDC compatible = nullptr) : CUniqueHandle(::CreateCompatibleDC(compatible)) {}
};

// Selects one GDI object into a device context for a scope and puts the one
// it replaced back at the end, so that nothing of ours stays selected when
// its owner deletes it. Declare it after the owners it selects.
class CSelectObject {
public:
    CSelectObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~CSelectObject()
    {
        if (Selected())
            ::SelectObject(m_dc, m_previous);
    }
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;

    bool Selected() const { return m_previous && m_previous != HGDI_ERROR; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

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
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;

    operator HDC() const { return m_hDC; }

private:
    HWND m_hWnd;
    HDC m_hDC;
};
