// The About box's banner: an owner-drawn static control that paints one
// bitmap resource, with a palette so that it also looks right on 256-colour
// displays.
#pragma once

#include <windows.h>

#include "GdiHandles.h"

class CColorStatic {
public:
    CColorStatic();
    ~CColorStatic() = default;

    // Binds the control of the dialog; the dialog reflects the control's
    // colour and drawing requests to CtlColor and DrawItem.
    void Attach(HWND control) { m_hWnd = control; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Loads the banner (bitmap 4001) from the plug-in's own module.
    bool LoadBannerBitmap();
    // The same for any bitmap resource of any module.
    bool LoadBitmapResource(HINSTANCE module, UINT id);

    HBRUSH CtlColor(HDC dc, UINT controlKind);
    void DrawItem(const DRAWITEMSTRUCT& item);

    // Palette messages of the top-level window, passed on by the dialog.
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(HWND changedBy);

    HPALETTE Palette() const { return m_palette.Get(); }

    CBrushHandle m_brBackground;
    COLORREF m_crBackground;
    COLORREF m_crText;
    CBitmapHandle m_bitmap;
    CPaletteHandle m_palette;
    int m_nBitmapWidth;
    int m_nBitmapHeight;
    UINT m_nBitmapId;
    bool m_bCenter;

private:
    CColorStatic(const CColorStatic&) = delete;
    CColorStatic& operator=(const CColorStatic&) = delete;

    bool BuildPalette(const DIBSECTION& dib);
    void RealizeInControl(BOOL background);

    HWND m_hWnd;
};
