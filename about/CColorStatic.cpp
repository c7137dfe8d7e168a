#include "CColorStatic.h"

#include <vector>

#include "UiModuleState.h"
#include "aboutres.h"

// The background colour is sampled once: a later change of the system
// colours does not reach a dialog that is already open.
CColorStatic::CColorStatic()
    : m_crBackground(GetSysColor(COLOR_BTNFACE)),
      m_crText(RGB(0, 0, 0)),
      m_nBitmapWidth(0),
      m_nBitmapHeight(0),
      m_nBitmapId(0),
      m_bCenter(false),
      m_hWnd(nullptr)
{
    m_brBackground.Attach(CreateSolidBrush(m_crBackground));
}

bool CColorStatic::LoadBannerBitmap()
{
    const HINSTANCE module = UiModuleOr(GetModuleHandleW(nullptr));
    return LoadBitmapResource(module, IDB_BANNER);
}

bool CColorStatic::LoadBitmapResource(HINSTANCE module, UINT id)
{
    m_nBitmapId = id;
    HANDLE image = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                              LR_CREATEDIBSECTION);
    if (!image)
        return false;

    m_palette.Close();
    m_bitmap.Attach(static_cast<HBITMAP>(image));
    DIBSECTION dib = {};
    if (GetObjectW(m_bitmap.Get(), sizeof(dib), &dib) != sizeof(dib))
        return true;  // drawn without a palette
    m_nBitmapWidth = dib.dsBmih.biWidth;
    m_nBitmapHeight = dib.dsBmih.biHeight;
    BuildPalette(dib);
    return true;
}

// True-colour bitmaps get the halftone palette; one with a colour table gets
// exactly that table, in table order.
bool CColorStatic::BuildPalette(const DIBSECTION& dib)
{
    const DWORD colours = dib.dsBmih.biClrUsed != 0 ? dib.dsBmih.biClrUsed
                                                    : (1u << dib.dsBmih.biBitCount);
    CWindowDC screen(nullptr);
    if (!screen)
        return false;
    if (dib.dsBmih.biBitCount > 8 || colours > 256) {
        m_palette.Attach(CreateHalftonePalette(screen));
        return m_palette.IsValid();
    }

    CMemoryDC memory(screen);
    CSelectObject select(memory.Get(), m_bitmap.Get());
    if (!select.Selected())
        return false;
    std::vector<RGBQUAD> table(colours);
    const UINT read = GetDIBColorTable(memory.Get(), 0, colours, table.data());
    if (read == 0)
        return false;

    std::vector<BYTE> storage(sizeof(LOGPALETTE) + read * sizeof(PALETTEENTRY));
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(read);
    for (UINT i = 0; i < read; ++i) {
        palette->palPalEntry[i].peRed = table[i].rgbRed;
        palette->palPalEntry[i].peGreen = table[i].rgbGreen;
        palette->palPalEntry[i].peBlue = table[i].rgbBlue;
        palette->palPalEntry[i].peFlags = 0;
    }
    m_palette.Attach(CreatePalette(palette));
    return m_palette.IsValid();
}

HBRUSH CColorStatic::CtlColor(HDC dc, UINT)
{
    SetBkColor(dc, m_crBackground);
    SetTextColor(dc, m_crText);
    return m_brBackground.Get();
}

void CColorStatic::DrawItem(const DRAWITEMSTRUCT& item)
{
    const RECT& area = item.rcItem;
    if (!m_bitmap) {
        // Without its bitmap the banner is plain background.
        FillRect(item.hDC, &area, m_brBackground.Get());
        return;
    }
    CMemoryDC memory(item.hDC);
    CSelectObject select(memory.Get(), m_bitmap.Get());
    if (!select.Selected())
        return;
    if ((GetDeviceCaps(item.hDC, RASTERCAPS) & RC_PALETTE) && m_palette) {
        SelectPalette(item.hDC, m_palette.Get(), FALSE);
        RealizePalette(item.hDC);
    }
    if (!m_bCenter) {
        BitBlt(item.hDC, 0, 0, area.right, area.bottom, memory.Get(), 0, 0, SRCCOPY);
        return;
    }
    // Each halving truncates on its own, so an odd surplus row or column
    // falls the same way whatever the sizes.
    const int x = area.right / 2 - m_nBitmapWidth / 2;
    const int y = area.bottom / 2 - m_nBitmapHeight / 2;
    BitBlt(item.hDC, x, y, m_nBitmapWidth, m_nBitmapHeight, memory.Get(), 0, 0, SRCCOPY);
}

BOOL CColorStatic::OnQueryNewPalette()
{
    if (!m_hWnd || !m_palette)
        return FALSE;
    RealizeInControl(FALSE);
    return TRUE;
}

void CColorStatic::OnPaletteChanged(HWND changedBy)
{
    if (!m_hWnd || !m_palette || changedBy == m_hWnd)
        return;
    RealizeInControl(TRUE);
}

// Maps the banner's palette into the system palette and repaints when the
// mapping changed.
void CColorStatic::RealizeInControl(BOOL background)
{
    CWindowDC dc(m_hWnd);
    if (!dc)
        return;
    HPALETTE previous = SelectPalette(dc, m_palette.Get(), background);
    const UINT changed = RealizePalette(dc);
    if (previous)
        SelectPalette(dc, previous, TRUE);
    if (changed != 0 && changed != GDI_ERROR)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}
