#include "DriverReport.h"

#include <windows.h>

#include "FileVersionSearch.h"

const wchar_t* const g_pszDriverFiles[7] = {
    L"ModelBLdrHS.sys",
    L"ModelBUsbLoader.sys",
    L"ModelBUsbDrv.sys",
    L"ModelAUsbLoader.sys",
    L"ModelAUsbDrv.sys",
    L"TrkUsbXp.sys",
    L"TrkFw0001.i51",  // the firmware image lies beside the drivers
};

namespace {

// One of the system's folders (GetSystemDirectoryW and its kin); empty when
// the system gives none.
std::wstring SystemFolder(UINT(WINAPI* query)(LPWSTR, UINT))
{
    wchar_t folder[261];
    const UINT length = query(folder, 261);
    if (length == 0 || length >= 261)
        return std::wstring();
    return std::wstring(folder, length);
}

bool RunsUnderWow64()
{
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// The first folder that holds the file decides: there the system finds it
// first, so a copy in a later folder says nothing about the one in use.
const std::wstring* FolderHolding(const wchar_t* name,
                                  const std::vector<std::wstring>& directories)
{
    for (const std::wstring& directory : directories) {
        if (GetFileAttributesW((directory + name).c_str()) != INVALID_FILE_ATTRIBUTES)
            return &directory;
    }
    return nullptr;
}

}  // namespace

std::vector<std::wstring> DriverDirectories()
{
    if (!RunsUnderWow64())
        return {SystemFolder(GetSystemDirectoryW) + L"\\drivers\\"};
    // Sysnative is not redirected: it is the 32-bit process's name for the
    // native system32, which system32 itself no longer reaches from here.
    // Turning redirection off instead would hold for the whole thread,
    // library loads included, for as long as the report takes.
    return {SystemFolder(GetSystemWindowsDirectoryW) + L"\\Sysnative\\drivers\\",
            SystemFolder(GetSystemWow64DirectoryW) + L"\\drivers\\"};
}

std::wstring BuildDriverReport(const std::vector<std::wstring>& directories)
{
    std::wstring report;
    for (const wchar_t* name : g_pszDriverFiles) {
        const std::wstring* directory = FolderHolding(name, directories);
        if (!directory)
            continue;
        VersionDetails details;
        details.translation = L"040904B0";
        details.extraKey = L"SpecialBuild";
        std::wstring time;
        if (!FindFileVersion(name, *directory, details, time))
            continue;
        report += name;
        report += L":\t";
        report += details.productVersionNumbers;
        report += L"\t";
        report += time;
        report += L"\r\n";
    }
    return report;
}
