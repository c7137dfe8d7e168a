// Who built a plug-in, as its library's exported functions tell it.
#pragma once

#include <windows.h>

#include <string>

struct CPlugInDeveloperInfo {
    static const int kExpectedSdkVersion = 200612060;

    int sdkVersion = 0;
    int sdkServiceRelease = 0;
    std::wstring organization;
    std::wstring address;
    std::wstring country;
    std::wstring phone;
    std::wstring fax;
    std::wstring email;
    std::wstring website;
    std::wstring updateUrl;

    // Copies the texts, so the record outlives the library. An absent export
    // leaves its field empty (or 0).
    void Read(HMODULE module);
    // One "Label: value" line per field, for a console.
    std::wstring Describe() const;
};
