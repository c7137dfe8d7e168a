/*
 * Runs a host window that loads one plug-in DLL at a time, routes its menus, commands and
 * digitizer rays, and draws what the digitizer reports. Create builds the window class, menu bar
 * and window, hooks dialogs, optionally starts trace echo, points the digitizer at the window and
 * installs this object as the SDK's services; plug-ins are loaded and unloaded after that. Rays
 * reach m_digitizer through OnRay, which posts kPickedPointsMessage on a press;
 * DeliverPickedPoints then adds the points to m_view and hands them, numbered, to m_listener.
 * After every plug-in command or menu pick the smoothing level is read back from the plug-in.
 */
#include "CHostApplication.h"

#include <wchar.h>

#include "GdiHandles.h"
#include "CMemoryProfile.h"
#include "CPaintDC.h"
#include "PlugInSmoothing.h"
#include "SystemMessage.h"

namespace {

const wchar_t kWindowClass[] = L"HostStandInMainWindow";

// Uses whichever of the last backslash or last forward slash comes later, so "C:\a/b.dll" gives
// "b.dll"; a path with no separator is returned whole and one ending in a separator gives an empty
// name.
std::wstring FileNameOf(const wchar_t* path)
{
    const wchar_t* slash = wcsrchr(path, L'\\');
    const wchar_t* forward = wcsrchr(path, L'/');
    if (forward && (!slash || forward > slash))
        slash = forward;
    return slash ? slash + 1 : path;
}

// Formats the GUID in braces with upper-case hex, e.g. Data1 0xA, Data2 0xB, Data3 0xC, Data4
// 01..08 gives {0000000A-000B-000C-0102-030405060708}; the 38 characters fit the 64-character
// buffer.
std::wstring GuidText(const GUID& guid)
{
    wchar_t text[64];
    swprintf(text, 64, L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
             guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
             guid.Data4[6], guid.Data4[7]);
    return text;
}

bool RegisterWindowClass(WNDPROC proc)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // System colour indices are offset by one when used as a class background brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kWindowClass;
    // A class already registered counts as success, so Create can be called again in the same
    // process.
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

using CMenuOwner = CUniqueHandle<MenuTraits>;

// Null when a menu cannot be made; the bar owns its pop-up once appended.
CMenuOwner CreateMainMenu()
{
    CMenuOwner bar(CreateMenu());
    CMenuOwner file(CreatePopupMenu());
    if (!bar || !file)
        return CMenuOwner();
    AppendMenuW(file.Get(), MF_STRING, CHostApplication::kFileExit, L"E&xit");
    // If this fails, both owners destroy their menus on return; once it succeeds the bar owns the
    // pop-up, hence the Detach below.
    if (!AppendMenuW(bar.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(file.Get()), L"&File"))
        return CMenuOwner();
    file.Detach();
    return bar;
}

}  // namespace

// Only sizes the digitizer's buffers and the dialog timeout; no window or hook exists until
// Create.
CHostApplication::CHostApplication(const CHostOptions& options)
    : m_options(options),
      m_digitizer(options.rayCapacity, options.pickCapacity),
      m_dialogs(options.dialogTimeoutMs)
{
}

// The plug-in is unloaded while the services are still installed, because unloading calls into the
// plug-in and saves its profile.
CHostApplication::~CHostApplication()
{
    if (m_plugIn)
        UnloadPlugIn();
    // Clears the SDK's services only if they still point at this object, so a host installed later
    // is left alone.
    if (m_servicesInstalled && HostSdk_Services() == this)
        HostSdk_SetServices(nullptr);
    // Stops the digitizer from posting to a window that is about to be destroyed.
    m_digitizer.SetNotifyWindow(nullptr, 0);
    m_dialogs.Uninstall();
    m_traces.Stop();
    // The window owns the menu bar and destroys it with itself.
    if (m_wnd)
        DestroyWindow(m_wnd);
}

// Returns true at once if the window exists. m_wnd is already set from WM_NCCREATE before
// CreateWindowExW returns. A failure after the window is made (dialog hook, traces) still returns
// false with the window up.
bool CHostApplication::Create(std::wstring& error)
{
    if (m_wnd)
        return true;
    if (!RegisterWindowClass(WindowProc))
        return Fail(error, L"Cannot register the main window class: " + SystemMessage(GetLastError()));
    CMenuOwner menuBar = CreateMainMenu();
    if (!menuBar)
        return Fail(error, L"Cannot create the menu bar: " + SystemMessage(GetLastError()));
    m_menuBar = menuBar.Get();
    m_wnd = CreateWindowExW(0, kWindowClass, m_options.applicationName.c_str(),
                            WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr,
                            m_menuBar, GetModuleHandleW(nullptr), this);
    if (!m_wnd) {
        // menuBar still owns the bar here, so returning destroys it and no handle is left behind.
        m_menuBar = nullptr;
        return Fail(error, L"Cannot create the main window: " + SystemMessage(GetLastError()));
    }
    menuBar.Detach();  // the window owns its menu bar from here
    if (m_options.showWindow) {
        ShowWindow(m_wnd, SW_SHOW);
        UpdateWindow(m_wnd);
    }

    if (!m_dialogs.Install())
        return Fail(error, L"Cannot hook the dialogs of this thread");
    if (m_options.echoTraces) {
        std::wstring why;
        m_traces.SetEcho(true);
        if (!m_traces.Start(why))
            return Fail(error, L"Cannot show the plug-in's traces: " + why);
    }
    // Only now, with a window to receive them, can picked-point messages be posted.
    m_digitizer.SetNotifyWindow(m_wnd, kPickedPointsMessage);
    // WM_TIMER every kViewRefreshMs drives RefreshView.
    SetTimer(m_wnd, kViewTimer, kViewRefreshMs, nullptr);
    // m_servicesInstalled lets the destructor clear the services it set.
    HostSdk_SetServices(this);
    m_servicesInstalled = true;
    return true;
}

// Always returns false so callers can write return Fail(...); the message goes both to the caller
// and to m_lastError.
bool CHostApplication::Fail(std::wstring& error, const std::wstring& message)
{
    error = message;
    m_lastError = message;
    return false;
}

// --- Plug-in lifecycle -----------------------------------------------------

bool CHostApplication::LoadPlugIn(const wchar_t* path, std::wstring& error)
{
    // Checks run in order (none loaded yet, a path given, the DLL loads, the SDK version export
    // exists and matches, a plug-in object is found), and each later failure frees the DLL before
    // returning; members are set only when all pass.
    error.clear();
    if (m_plugIn)
        return Fail(error, L"A plug-in is loaded already: " + m_plugInName);
    if (!path || !*path)
        return Fail(error, L"No plug-in file given");
    const std::wstring file = FileNameOf(path);
    // m_folderGiven records what PlugInFolder last returned, so it starts empty for each new
    // plug-in.
    m_folderGiven.clear();

    // The standard search order finds the plug-in's own imports: first the
    // host's folder (the application directory, where HostSdk.dll and the
    // tracker's libraries lie), then the system's. A plug-in installed in a
    // folder of its own therefore needs none of them beside itself.
    HMODULE module = LoadLibraryW(path);
    if (!module)
        return Fail(error, L"Cannot load " + file + L": " + SystemMessage(GetLastError()));

    typedef int (*SdkVersionExport)();
    SdkVersionExport sdkVersion =
        reinterpret_cast<SdkVersionExport>(GetProcAddress(module, "RhinoPlugInSdkVersion"));
    const int expected = CPlugInDeveloperInfo::kExpectedSdkVersion;
    if (!sdkVersion) {
        FreeLibrary(module);
        return Fail(error, file + L" is not a plug-in of this host: it does not export "
                                  L"RhinoPlugInSdkVersion (expected " +
                               std::to_wstring(expected) + L")");
    }
    const int found = sdkVersion();
    if (found != expected) {
        FreeLibrary(module);
        return Fail(error, file + L" was built for plug-in SDK version " + std::to_wstring(found) +
                               L"; this host needs version " + std::to_wstring(expected));
    }

    CPlugInDeveloperInfo developer;
    developer.Read(module);

    CRhinoPlugIn* plugIn = HostSdk_FindPlugIn(module);
    if (!plugIn) {
        FreeLibrary(module);
        return Fail(error, file + L" holds no plug-in object");
    }

    m_module = module;
    m_plugIn = plugIn;
    m_developer = developer;
    const wchar_t* name = plugIn->PlugInName();
    // A null or empty plug-in name falls back to the DLL's file name.
    m_plugInName = name && *name ? name : file;
    // The GUID text, with the options' profileRoot, identifies the plug-in's profile.
    m_profileKey = GuidText(plugIn->PlugInUuid());
    m_profile.reset(new CRhinoRegistryProfile(m_options.profileRoot, m_profileKey));

    // The plug-in's load handler relies on its profile values being in place.
    plugIn->LoadProfile(m_plugInName.c_str(), *m_profile);
    // A refused load frees the DLL without calling OnUnloadPlugIn or saving the profile.
    if (!plugIn->OnLoadPlugIn()) {
        const std::wstring message = m_plugInName + L" failed to load";
        FreePlugIn();
        return Fail(error, message);
    }
    // Reset first, so m_raysSmoothed turns true only if smoothing is on at load or is switched on
    // later.
    m_raysSmoothed = false;
    TakePlugInSmoothing();
    return true;
}

// The plug-in writes its profile at unload; what it would write now is the
// level in effect, a choice made in a command included.
void CHostApplication::TakePlugInSmoothing()
{
    if (!m_plugIn)
        return;
    // An in-memory profile is used so m_profile is not written; PlugInSmoothing reads the level
    // out of the saved values.
    CMemoryProfile current;
    m_plugIn->SaveProfile(m_plugInName.c_str(), current);
    m_smoothingLevel = PlugInSmoothing::LevelIn(current, m_plugInName.c_str());
    // Sticky until the next load: turning smoothing off again does not clear it.
    m_raysSmoothed = m_raysSmoothed || m_smoothingLevel != PlugInSmoothing::kOff;
    m_view.SetSmoothing(PlugInSmoothing::Name(m_smoothingLevel));
    if (m_wnd)
        InvalidateRect(m_wnd, nullptr, FALSE);
}

void CHostApplication::ShowReference(const wchar_t* reference)
{
    // Asking for the reference already shown causes no repaint.
    if (m_view.Reference() == reference)
        return;
    m_view.SetReference(reference);
    if (m_wnd)
        InvalidateRect(m_wnd, nullptr, FALSE);
}

void CHostApplication::SetDigitizerEnabled(bool enable)
{
    if (!m_plugIn)
        return;
    // The downcast is valid only because the plug-in reports itself as a digitizer plug-in; the
    // host's own digitizer and flag follow either way.
    if (m_plugIn->PlugInType() == CRhinoPlugIn::digitizer_plugin)
        static_cast<CRhinoDigitizerPlugIn*>(m_plugIn)->SetDigitizerEnabled(enable);
    m_digitizer.SetEnabled(enable);
    m_digitizerEnabled = enable;
}

void CHostApplication::UnloadPlugIn()
{
    if (!m_plugIn)
        return;
    // Disabled while the plug-in can still act on it; the profile is saved before FreePlugIn
    // resets m_profile.
    if (m_digitizerEnabled)
        SetDigitizerEnabled(false);
    m_plugIn->OnUnloadPlugIn();
    m_plugIn->SaveProfile(m_plugInName.c_str(), *m_profile);
    FreePlugIn();
    // Points picked before the unload still reach the listener.
    DeliverPickedPoints();
}

// The plug-in's static destruction runs inside FreeLibrary and destroys its
// menu: the host's menu bar must not keep any of its pop-ups by then.
void CHostApplication::FreePlugIn()
{
    RemoveAllPlugInMenus();
    // The module is copied out and every member cleared before FreeLibrary, so the host keeps no
    // pointer into the module while it unloads.
    HMODULE module = m_module;
    m_plugIn = nullptr;
    m_module = nullptr;
    m_profile.reset();
    m_digitizerEnabled = false;
    // Stops recording picks and closes the digitizer's current enabled interval.
    m_digitizer.SetEnabled(false);
    if (module)
        FreeLibrary(module);
}

bool CHostApplication::RunCommand(const wchar_t* englishOrLocalName, int& result)
{
    // Needs a loaded module and a name; otherwise false.
    if (!m_module || !englishOrLocalName)
        return false;
    for (int i = 0; i < HostSdk_CommandCount(); ++i) {
        CRhinoCommand* command = HostSdk_CommandAt(i);
        // Only commands whose instance is the loaded module are considered; names match without
        // regard to case in English or local form, and the first match runs. With no match result
        // is left unchanged.
        if (!command || command->CommandInstance() != m_module)
            continue;
        const wchar_t* english = command->EnglishCommandName();
        const wchar_t* local = command->LocalCommandName();
        if ((english && _wcsicmp(english, englishOrLocalName) == 0) ||
            (local && _wcsicmp(local, englishOrLocalName) == 0)) {
            CRhinoCommandContext context;
            result = command->RunCommand(context);
            // The command may have changed the smoothing level.
            TakePlugInSmoothing();
            return true;
        }
    }
    return false;
}

int CHostApplication::ShowPlugInHelp()
{
    // Returns 0 without a plug-in.
    return m_plugIn ? m_plugIn->OnDisplayPlugInHelp(m_wnd) : 0;
}

// --- Menus ------------------------------------------------------------------

int CHostApplication::InsertPlugInMenu(CRhinoPlugIn* plugIn, HMENU menuBar, int)
{
    // Refuses when the host has no bar, the handle is not a menu, or m_refuseMenus is set. Each
    // pop-up of the plug-in's bar is appended under its own caption (up to 255 characters); plain
    // items are skipped. The pop-ups stay the plug-in's and are remembered in m_plugInPopups.
    // Returns 1 if at least one was appended.
    if (!m_menuBar || !menuBar || !IsMenu(menuBar) || m_refuseMenus)
        return 0;
    const int count = GetMenuItemCount(menuBar);
    int inserted = 0;
    for (int i = 0; i < count; ++i) {
        HMENU popup = GetSubMenu(menuBar, i);
        if (!popup)
            continue;
        wchar_t text[256] = L"";
        GetMenuStringW(menuBar, i, text, 256, MF_BYPOSITION);
        if (!AppendMenuW(m_menuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text))
            continue;
        m_plugInPopups.push_back(popup);
        ++inserted;
    }
    if (m_wnd)
        DrawMenuBar(m_wnd);
    return inserted ? 1 : 0;
}

// RemoveMenu, not DeleteMenu: the pop-up belongs to the plug-in.
void CHostApplication::RemovePlugInMenu(CRhinoPlugIn*, HMENU popup)
{
    // Only a pop-up recorded by InsertPlugInMenu is removed; any other is ignored. Its position is
    // looked up afresh because earlier removals shift positions.
    for (size_t i = 0; i < m_plugInPopups.size(); ++i) {
        if (m_plugInPopups[i] != popup)
            continue;
        const int count = GetMenuItemCount(m_menuBar);
        for (int position = 0; position < count; ++position) {
            if (GetSubMenu(m_menuBar, position) == popup) {
                RemoveMenu(m_menuBar, position, MF_BYPOSITION);
                break;
            }
        }
        m_plugInPopups.erase(m_plugInPopups.begin() + i);
        if (m_wnd)
            DrawMenuBar(m_wnd);
        return;
    }
}

void CHostApplication::RemoveAllPlugInMenus()
{
    // Each call finds and erases the back entry, so the list shrinks by one per pass.
    while (!m_plugInPopups.empty())
        RemovePlugInMenu(m_plugIn, m_plugInPopups.back());
}

int CHostApplication::PickMenuItem(UINT id)
{
    if (!m_plugIn)
        return 0;
    for (HMENU popup : m_plugInPopups) {
        // GetMenuState by command searches nested pop-ups too.
        if (GetMenuState(popup, id, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            const int handled = m_plugIn->OnMenuCommand(id);
            TakePlugInSmoothing();
            return handled;
        }
    }
    return 0;
}

// --- Services ---------------------------------------------------------------

bool CHostApplication::PlugInFolder(const CRhinoPlugIn* plugIn, wchar_t* buffer, DWORD chars)
{
    // m_reportNoFolder makes every call fail.
    if (m_reportNoFolder || !plugIn || !buffer || !chars)
        return false;
    DWORD length = GetModuleFileNameW(plugIn->PlugInInstance(), buffer, chars);
    // A length equal to chars means the path was cut short, so it fails rather than return a
    // partial folder.
    if (length == 0 || length >= chars)
        return false;
    wchar_t* slash = wcsrchr(buffer, L'\\');
    if (!slash)
        return false;
    // Keeps the trailing backslash: C:\p\x.dll gives C:\p\, which is also recorded in
    // m_folderGiven.
    slash[1] = L'\0';
    m_folderGiven = buffer;
    return true;
}

int CHostApplication::MessageBox(const wchar_t* text, const wchar_t* title, unsigned int type)
{
    // Noted first, so the box's record carries this type and text when it activates.
    m_dialogs.NoteMessageBox(type, text);
    return ::MessageBoxW(m_wnd, text, title, type);
}

void CHostApplication::OnRay(CRhinoDigitizerPlugIn*, const ON_3dRay& ray, unsigned int flags)
{
    if (m_options.rayDelayMs)
        Sleep(m_options.rayDelayMs);
    m_digitizer.OnRay(ray, flags);
}

// --- Messages ---------------------------------------------------------------

void CHostApplication::PumpMessages(DWORD milliseconds)
{
    // Dispatches all queued messages, delivers picked points, then waits for input for the time
    // left, e.g. 70 ms after 30 of 100 have passed. Returns on timeout or when close was
    // requested; unsigned subtraction keeps elapsed right across a tick-count wrap.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        DeliverPickedPoints();
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds || m_closeRequested)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

// Numbers run from 1 in pick order across calls: with 3 delivered before and 2 new, the listener
// gets 4 and 5. The view gets the points even with no listener.
void CHostApplication::DeliverPickedPoints()
{
    std::vector<ON_3dPoint> points;
    long number = 0;
    if (!m_digitizer.TakeNewPickedPoints(points, number))
        return;
    for (const ON_3dPoint& point : points)
        m_view.AddPickedPoint(point);
    if (m_wnd)
        InvalidateRect(m_wnd, nullptr, FALSE);
    if (!m_listener)
        return;
    for (const ON_3dPoint& point : points)
        m_listener->OnPickedPoint(number++, point);
}

void CHostApplication::RefreshView()
{
    CHostRay ray;
    // Repaints only when a ray exists and the view reports the sample changed it.
    if (m_digitizer.LatestRay(ray) && m_view.AddSample(ray) && m_wnd)
        InvalidateRect(m_wnd, nullptr, FALSE);
}

// Drawn off screen and copied in one go, so the window does not flicker at
// the refresh rate; without a bitmap it is drawn straight to the window.
void CHostApplication::OnPaint()
{
    CPaintDC paint(m_wnd);
    RECT client = {};
    GetClientRect(m_wnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    CMemoryDC memory(paint.Get());
    CBitmapHandle bitmap(CreateCompatibleBitmap(paint.Get(), width, height));
    if (!memory || !bitmap) {
        m_view.Draw(paint.Get(), client);
        return;
    }
    // Declared after memory and bitmap, so it is destroyed before both.
    CSelectObject select(memory.Get(), bitmap.Get());
    m_view.Draw(memory.Get(), client);
    BitBlt(paint.Get(), 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
}

LRESULT CALLBACK CHostApplication::WindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the pointer passed to CreateWindowExW; storing it and setting m_wnd here
    // lets HandleMessage run during creation. Earlier messages, or those of any other window, go
    // to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        CHostApplication* creating = static_cast<CHostApplication*>(create->lpCreateParams);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
        creating->m_wnd = wnd;
    }
    CHostApplication* app =
        reinterpret_cast<CHostApplication*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!app || app->m_wnd != wnd)
        return DefWindowProcW(wnd, message, wParam, lParam);
    return app->HandleMessage(wnd, message, wParam, lParam);
}

LRESULT CHostApplication::HandleMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:           OnCommand(LOWORD(wParam));      return 0;
    case kPickedPointsMessage: DeliverPickedPoints();          return 0;
    case WM_TIMER:             RefreshView();                  return 0;
    case WM_PAINT:             OnPaint();                      return 0;
    case WM_ERASEBKGND:        return 1;  // the view paints every pixel
    // Only sets a flag, so the default handler does not destroy the window; PumpMessages returns
    // on it.
    case WM_CLOSE:             m_closeRequested = true;        return 0;
    // Clears m_wnd and still lets the default handler run.
    case WM_NCDESTROY:         m_wnd = nullptr;                break;
    }
    return DefWindowProcW(wnd, message, wParam, lParam);
}

void CHostApplication::OnCommand(UINT id)
{
    // Exit closes like the window's close box; any other id is offered to the plug-in's menus.
    if (id == kFileExit) {
        m_closeRequested = true;
        return;
    }
    PickMenuItem(id);
}
