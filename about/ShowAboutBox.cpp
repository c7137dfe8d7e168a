/*
 * Widens the caller's ANSI identification text and shows it as the device info of a modal About
 * box.
 */
#include "ShowAboutBox.h"

#include <vector>

#include "CDlgAbout.h"

namespace {

std::wstring Widen(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    // The -1 length makes the count include the terminator, where the later std::wstring stops.
    const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (chars <= 0)
        return std::wstring();
    std::vector<wchar_t> wide(static_cast<size_t>(chars));
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), chars);
    return std::wstring(wide.data());
}

}  // namespace

void ShowAboutBox(HWND parent, const char* whoAmI)
{
    CDlgAbout dialog(parent);
    dialog.m_strDeviceInfo = Widen(whoAmI);
    dialog.DoModal();
}
