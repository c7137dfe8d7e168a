// A picture of the host's main window: the session view rendered at the
// size of the window's client area into a DIB section, with the same code
// that paints the window, then saved as PNG through GDI+. Rendering does not
// read the screen, so it works with any display driver, none included.
#pragma once

#include <windows.h>

#include <string>

#include "CDibSection.h"
#include "CSessionView.h"

class CWindowSnapshot {
public:
    // False when the window has no client area or GDI refuses.
    bool Take(HWND window, const CSessionView& view);
    bool Render(const CSessionView& view, int width, int height);
    // Writes the picture as PNG; false with error set when it cannot.
    bool SavePng(const std::wstring& path, std::wstring& error) const;

    const CDibSection& Picture() const { return m_picture; }

private:
    CDibSection m_picture;
};
