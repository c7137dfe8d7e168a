// Shows one of the plug-in's dialogs in the host stand-in for a screenshot:
//   ScreenshotHost.exe hemisphere|options|retry|about MILLISECONDS
// prints "RECT left top right bottom" of the dialog once it is up, keeps it
// open for the given time and closes it.
#include <windows.h>
#include "ProgramFolder.h"

#include <stdio.h>
#include <wchar.h>

#include <string>

#include "CDialogAnswer.h"
#include "CHostApplication.h"
#include "TksSim.h"

namespace {

void PrintRect(HWND dialog, void*)
{
    RECT rect = {};
    GetWindowRect(dialog, &rect);
    printf("RECT %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    fflush(stdout);
}

std::wstring PlugInPath()
{
    return BesideProgram(L"Digitize_Vantorel.rhp");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring which = argc == 3 ? argv[1] : L"";
    if (which != L"hemisphere" && which != L"options" && which != L"retry" && which != L"about") {
        fprintf(stderr, "usage: ScreenshotHost hemisphere|options|retry|about MILLISECONDS\n");
        return 1;
    }
    const bool retry = which == L"retry";
    const DWORD holdMs = static_cast<DWORD>(_wtoi(argv[2]));

    TksSimScenario scenario;
    TksSim_DefaultScenario(&scenario);
    scenario.present = retry ? 0 : 1;
    TksSim_SetScenario(&scenario);

    CHostOptions options;
    options.profileRoot = L"Software\\VantorelScreenshots";
    options.dialogTimeoutMs = holdMs + 5000;
    CHostApplication host(options);
    std::wstring error;
    if (!host.Create(error))
        return 4;
    // The About box has no Cancel button: OK closes it.
    const int close = which == L"about" ? IDOK : IDCANCEL;
    host.Dialogs().Queue(CDialogAnswer().Call(PrintRect, nullptr).Wait(holdMs).Click(close));

    if (retry)
        return host.LoadPlugIn(PlugInPath().c_str(), error) ? 2 : 0;
    if (!host.LoadPlugIn(PlugInPath().c_str(), error))
        return 2;
    // The hemisphere command counts a cancelled dialog as a success, the
    // options command as cancelled.
    int result = 0;
    int expected = 0;
    if (which == L"about") {
        host.PickMenuItem(33001);
    } else if (which == L"options") {
        host.RunCommand(L"Vantorel_Options", result);
        expected = 1;
    } else {
        host.RunCommand(L"Vantorel_Hemisphere", result);
    }
    host.UnloadPlugIn();
    RegDeleteTreeW(HKEY_CURRENT_USER, options.profileRoot.c_str());
    return result == expected ? 0 : 3;
}
