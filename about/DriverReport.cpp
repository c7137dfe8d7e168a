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

std::wstring DriverDirectory()
{
    wchar_t system[261];
    const UINT length = GetSystemDirectoryW(system, 261);
    if (length == 0 || length >= 261)
        return std::wstring(L"\\drivers\\");
    return std::wstring(system, length) + L"\\drivers\\";
}

std::wstring BuildDriverReport(const std::wstring& directory)
{
    std::wstring report;
    for (const wchar_t* name : g_pszDriverFiles) {
        VersionDetails details;
        details.translation = L"040904B0";
        details.extraKey = L"SpecialBuild";
        std::wstring time;
        if (!FindFileVersion(name, directory, details, time))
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
