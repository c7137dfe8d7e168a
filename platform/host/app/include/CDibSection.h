// Owns one top-down 32-bit DIB section: a bitmap that GDI draws into and
// whose pixels the program reads directly (snapshots, tests).
#pragma once

#include <windows.h>

#include "GdiHandles.h"

class CDibSection {
public:
    CDibSection() = default;
    CDibSection(const CDibSection&) = delete;
    CDibSection& operator=(const CDibSection&) = delete;

    // False when the size is empty or GDI refuses; nothing is held then.
    bool Create(int width, int height);
    void Delete();

    HBITMAP Get() const { return m_bitmap.Get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_width * 4; }
    const BYTE* Bits() const { return static_cast<const BYTE*>(m_bits); }
    // The pixel as a COLORREF; call GdiFlush after drawing and before reading.
    COLORREF PixelAt(int x, int y) const;

private:
    CBitmapHandle m_bitmap;
    void* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};
