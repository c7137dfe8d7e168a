#include "UiHtmlHelp.h"

#include "UniqueHandle.h"

namespace {

typedef HWND(WINAPI* HtmlHelpProc)(HWND, LPCWSTR, UINT, DWORD_PTR);

// Where the viewer's class is registered; the file name is the fall-back.
const wchar_t kViewerClassKey[] =
    L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

HMODULE LoadViewer()
{
    wchar_t path[MAX_PATH] = L"";
    DWORD bytes = sizeof(path) - sizeof(wchar_t);
    DWORD type = 0;
    CUniqueHandle<RegistryKeyTraits> key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kViewerClassKey, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS) {
        if (RegQueryValueExW(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes)
                != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            path[0] = L'\0';
        path[MAX_PATH - 1] = L'\0';
    }
    if (path[0]) {
        wchar_t expanded[MAX_PATH];
        DWORD length = ExpandEnvironmentStringsW(path, expanded, MAX_PATH);
        if (length > 0 && length <= MAX_PATH) {
            if (HMODULE module = LoadLibraryW(expanded))
                return module;
        }
    }
    return LoadLibraryW(L"hhctrl.ocx");
}

HtmlHelpProc Viewer()
{
    // The viewer stays loaded for the life of the process, as it would with
    // an import; a failed attempt is final.
    static bool tried = false;
    static HtmlHelpProc proc = nullptr;
    if (tried)
        return proc;
    tried = true;
    HMODULE module = LoadViewer();
    if (!module)
        return nullptr;
    proc = reinterpret_cast<HtmlHelpProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpW")));
    if (!proc)
        FreeLibrary(module);
    return proc;
}

}  // namespace

HWND UiHtmlHelp(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data)
{
    HtmlHelpProc proc = Viewer();
    return proc ? proc(owner, file, command, data) : nullptr;
}
