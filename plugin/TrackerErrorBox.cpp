#include "TrackerErrorBox.h"

#include <string>

#include "rhinoSdk.h"

void ShowTrackerError(const wchar_t* lead, const wchar_t* reason)
{
    // Joined rather than formatted: the library's text is shown as it is,
    // even with a '%' in it.
    const std::wstring text = std::wstring(lead) + (reason ? reason : L"") + L"\r\n";
    RhinoMessageBox(text.c_str(), L"Vantorel Digitizer", MB_OK | MB_ICONEXCLAMATION);
}
