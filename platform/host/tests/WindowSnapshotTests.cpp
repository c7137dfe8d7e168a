// The window's picture as a PNG file: read back with GDI+, it holds what the
// view drew.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>  // PROPID, which GDI+ needs and WIN32_LEAN_AND_MEAN leaves out
#include <gdiplus.h>

#include "CGdiplusSession.h"
#include "CWindowSnapshot.h"

namespace {

// Builds a temp-folder path from the name, the process id and .png: name "snapshot-test-" in
// process 4242 gives "<temp>snapshot-test-4242.png", so separate processes write separate files.
std::wstring TempPng(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name + std::to_wstring(GetCurrentProcessId()) + L".png";
}

}  // namespace

TEST(WindowSnapshot, SavesTheRenderedViewAsPng)
{
    CSessionView view;
    const ON_3dPoint picked(1, 2, 3);
    view.AddPickedPoint(ON_3dPoint(-5, -5, -5));
    view.AddPickedPoint(picked);
    CWindowSnapshot snapshot;
    const int width = 500, height = 360;
    ASSERT_TRUE(snapshot.Render(view, width, height));
    const std::wstring path = TempPng(L"snapshot-test-");
    std::wstring error;
    ASSERT_TRUE(snapshot.SavePng(path, error)) << error.size();

    // The session must be up before any Gdiplus::Bitmap is made; the inner block destroys the
    // bitmap first, releasing the file before DeleteFileW.
    CGdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus);
    {
        Gdiplus::Bitmap file(path.c_str());
        ASSERT_EQ(Gdiplus::Ok, file.GetLastStatus());
        EXPECT_EQ(static_cast<UINT>(width), file.GetWidth());
        EXPECT_EQ(static_cast<UINT>(height), file.GetHeight());
        GUID format;
        file.GetRawFormat(&format);
        EXPECT_TRUE(IsEqualGUID(Gdiplus::ImageFormatPNG, format));

        // Lossless: every pixel as drawn.
        Gdiplus::Rect all(0, 0, width, height);
        Gdiplus::BitmapData data;
        // PixelFormat32bppRGB gives four bytes per pixel in blue, green, red, unused order, hence
        // 4 * x and RGB(p[2], p[1], p[0]).
        ASSERT_EQ(Gdiplus::Ok, file.LockBits(&all, Gdiplus::ImageLockModeRead,
                                             PixelFormat32bppRGB, &data));
        int differing = 0;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
            for (int x = 0; x < width; ++x) {
                const BYTE* p = row + 4 * x;
                // The comparison's bool adds 1 for each pixel differing from the in-memory
                // picture.
                differing += RGB(p[2], p[1], p[0]) != snapshot.Picture().PixelAt(x, y);
            }
        }
        file.UnlockBits(&data);
        EXPECT_EQ(0, differing);

        // Each view maps the picked point into the same rectangle; the file's pixel there must
        // hold the picked color, and v names a failing view.
        const CViewProjection projection = view.Projection(RECT{0, 0, width, height});
        for (int v = 0; v < CViewProjection::kViewCount; ++v) {
            const POINT at = projection.Map(static_cast<CViewProjection::View>(v), picked);
            Gdiplus::Color color;
            file.GetPixel(at.x, at.y, &color);
            EXPECT_EQ(CSessionView::kPickedColor, color.ToCOLORREF()) << v;
        }
    }
    DeleteFileW(path.c_str());
}

TEST(WindowSnapshot, SaysWhyItCannotSave)
{
    CWindowSnapshot snapshot;
    std::wstring error;
    const std::wstring nothingTaken = TempPng(L"never-rendered-");
    // Saving before any Render fails, and the message must name the path.
    EXPECT_FALSE(snapshot.SavePng(nothingTaken, error));
    EXPECT_NE(std::wstring::npos, error.find(nothingTaken));

    ASSERT_TRUE(snapshot.Render(CSessionView(), 200, 100));
    const std::wstring noFolder = TempPng(L"no-such-folder-") + L"\\view.png";
    // A missing folder also fails with the path in the message; zero width makes Render itself
    // fail.
    EXPECT_FALSE(snapshot.SavePng(noFolder, error));
    EXPECT_NE(std::wstring::npos, error.find(noFolder));
    EXPECT_FALSE(snapshot.Render(CSessionView(), 0, 100));
}
