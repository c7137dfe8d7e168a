// Reads the version resource of a file into one record.
#pragma once

#include <windows.h>

#include <string>

struct VersionDetails {
    std::wstring extraValue;             // the string named by extraKey
    std::wstring fileVersionNumbers;     // "a.b.c.d" from the fixed part
    std::wstring productVersionNumbers;  // "a.b.c" from the fixed part
    std::wstring specialBuild;
    std::wstring buildDateTime;          // this plug-in's build, e.g. "Mar  7 2026 09:05:30"
    std::wstring fileVersion;
    std::wstring productVersion;
    const wchar_t* translation = nullptr;  // string block key, e.g. L"040904B0"
    const wchar_t* extraKey = nullptr;
};

// Each reader writes a field only when it finds its value. False when the
// file has no readable version resource; the record is then untouched.
bool ReadModuleVersion(VersionDetails& details, HMODULE module);
bool ReadFileVersion(VersionDetails& details, const wchar_t* path);
void ParseVersionBlock(VersionDetails& details, const void* block);

// The plug-in's own version texts as the host and the About box show them:
// the string block "000004B0" with "SpecialBuild" as the extra entry.
VersionDetails ReadPlugInVersion(HMODULE plugIn);
