// Opens the About box in a visible host window and holds it open for a
// screenshot: scripts/screenshot-about starts it under Xvfb, waits for the
// file about-box-open.txt beside the executable, takes the picture, and the
// box then closes by itself.
#include <windows.h>

#include <stdio.h>

#include <string>

#include "CDialogAnswer.h"
#include "CHostApplication.h"

namespace {

std::wstring Beside(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

void SignalOpen(HWND dialog, void*)
{
    // Put the box where the picture is taken, over the host's window.
    SetWindowPos(dialog, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
    UpdateWindow(dialog);
    HANDLE file = CreateFileW(Beside(L"about-box-open.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

}  // namespace

int main()
{
    DeleteFileW(Beside(L"about-box-open.txt").c_str());
    CHostOptions options;
    options.showWindow = true;
    options.dialogTimeoutMs = 30000;
    options.profileRoot = L"Software\\HostStandIn\\Screenshot";
    CHostApplication app(options);
    std::wstring error;
    if (!app.Create(error) || !app.LoadPlugIn(Beside(L"Digitize_Vantorel.rhp").c_str(), error)) {
        fwprintf(stderr, L"%ls\n", error.c_str());
        return 1;
    }
    SetWindowPos(app.MainWnd(), HWND_BOTTOM, 0, 0, 520, 480, SWP_NOACTIVATE);
    CDialogAnswer answer;
    answer.Wait(500).Call(SignalOpen, nullptr).Wait(8000).Click(IDOK);
    app.Dialogs().Queue(answer);
    app.PickMenuItem(33001);
    const bool clean = app.Dialogs().Errors().empty();
    app.UnloadPlugIn();
    DeleteFileW(Beside(L"about-box-open.txt").c_str());
    return clean ? 0 : 2;
}
