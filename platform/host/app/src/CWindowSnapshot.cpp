/*
 * Renders a session view into an off-screen picture the size of a window's client area, then
 * writes that picture to a PNG file through GDI+. Take measures the window and passes the size to
 * Render. Render creates the picture, selects it into a memory DC, lets the view draw, and flushes
 * GDI. SavePng reads the picture's bits, so Take or Render must succeed first. SavePng creates the
 * file itself first, so that a failure carries a system message, and then hands the picture's own
 * bits to a GDI+ bitmap for encoding.
 */
#include "CWindowSnapshot.h"

#include <windows.h>
#include <objidl.h>  // PROPID, which GDI+ needs and WIN32_LEAN_AND_MEAN leaves out
#include <gdiplus.h>

#include <vector>

#include "CGdiplusSession.h"
#include "CHandle.h"
#include "GdiHandles.h"
#include "SystemMessage.h"

namespace {

// Sizes the buffer in bytes, not entries, because the codec records point into strings stored
// after the array. MIME types must match exactly. Returns false when GDI+ fails, lists no encoders
// or has none of that type.
bool FindEncoder(const wchar_t* mimeType, CLSID& clsid)
{
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    std::vector<BYTE> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, mimeType) == 0) {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

// A client rectangle of {0, 0, 800, 600} renders an 800 by 600 picture. A null window or a failed
// GetClientRect returns false and leaves the picture as it was.
bool CWindowSnapshot::Take(HWND window, const CSessionView& view)
{
    RECT client = {};
    if (!window || !GetClientRect(window, &client))
        return false;
    return Render(view, client.right - client.left, client.bottom - client.top);
}

bool CWindowSnapshot::Render(const CSessionView& view, int width, int height)
{
    if (!m_picture.Create(width, height))
        return false;
    CMemoryDC memory;
    if (!memory)
        return false;
    // The picture must stay selected while the view draws into the memory DC, or the drawing would
    // not land in its bits.
    CSelectObject select(memory.Get(), m_picture.Get());
    if (!select.Selected())
        return false;
    const RECT area = {0, 0, width, height};
    view.Draw(memory.Get(), area);
    // GDI may batch drawing calls, so flushing here makes the bits complete before SavePng reads
    // them.
    GdiFlush();
    return true;
}

bool CWindowSnapshot::SavePng(const std::wstring& path, std::wstring& error) const
{
    if (!m_picture.Get()) {
        error = L"no picture to save in " + path;
        return false;
    }
    // GDI+ tells only that it failed; the file system tells why.
    CHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = L"cannot create " + path + L": " + SystemMessage(GetLastError());
        return false;
    }
    // The file was created with share mode 0, so GDI+ could not open it for its own write while
    // this handle stayed open.
    file.Close();

    CGdiplusSession gdiplus;
    CLSID png;
    if (!gdiplus || !FindEncoder(L"image/png", png)) {
        error = L"cannot write " + path + L": GDI+ has no PNG encoder here";
        return false;
    }
    // The DIB's unused fourth byte is not alpha: 32bppRGB ignores it.
    Gdiplus::Bitmap bitmap(m_picture.Width(), m_picture.Height(), m_picture.Stride(),
                           PixelFormat32bppRGB, const_cast<BYTE*>(m_picture.Bits()));
    const Gdiplus::Status status = bitmap.Save(path.c_str(), &png, nullptr);
    if (status != Gdiplus::Ok) {
        error = L"cannot write " + path + L": GDI+ status " + std::to_wstring(status);
        return false;
    }
    return true;
}
