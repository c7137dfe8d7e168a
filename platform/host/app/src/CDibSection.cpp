/*
 * Keeps a 32-bit top-down DIB section whose pixel memory can be read directly. Create replaces any
 * earlier bitmap, and PixelAt reads one pixel back as a COLORREF.
 */
#include "CDibSection.h"

bool CDibSection::Create(int width, int height)
{
    // Deleting first means a refused size or a failed creation leaves the object empty, with width
    // and height 0.
    Delete();
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_bitmap.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0));
    if (!m_bitmap) {
        m_bits = nullptr;
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void CDibSection::Delete()
{
    m_bitmap.Close();
    m_bits = nullptr;
    m_width = m_height = 0;
}

COLORREF CDibSection::PixelAt(int x, int y) const
{
    // Outside the bitmap, or with no bitmap at all, the result is CLR_INVALID.
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    // A 32-bit BI_RGB pixel is blue, green, red, unused in memory.
    const BYTE* pixel = Bits() + y * Stride() + x * 4;
    return RGB(pixel[2], pixel[1], pixel[0]);
}
