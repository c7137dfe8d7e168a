// Thin owners of one GDI handle each, so that every way out of a drawing or
// loading routine gives back what it took.
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

typedef CGdiHandle<HBITMAP> CBitmapHandle;
typedef CGdiHandle<HPALETTE> CPaletteHandle;
typedef CGdiHandle<HBRUSH> CBrushHandle;
typedef CGdiHandle<HFONT> CFontHandle;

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
        if (m_hDC && m_hOriginal)
            ::SelectObject(m_hDC.Get(), m_hOriginal);
    }
    // Selects a bitmap, remembering the one that came with the context.
    bool SelectBitmap(HBITMAP bitmap)
    {
        if (!m_hDC || !bitmap)
            return false;
        HGDIOBJ previous = ::SelectObject(m_hDC.Get(), bitmap);
        if (!previous || previous == HGDI_ERROR)
            return false;
        if (!m_hOriginal)
            m_hOriginal = previous;
        return true;
    }
    operator HDC() const { return m_hDC.Get(); }

private:
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    CUniqueHandle<MemoryDCTraits> m_hDC;  // deleted after the original is back
    HGDIOBJ m_hOriginal;
};
