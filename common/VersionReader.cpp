/*
 * Reads a module's or file's version resource. A module is resolved to its path, the resource is
 * loaded into a buffer, and the buffer is parsed. The fixed part gives dotted product and file
 * numbers, and named strings are looked up under the caller's translation, plus one optional extra
 * key. Each successful read also stamps the time this code was compiled.
 */
#include "VersionReader.h"

#include <stdio.h>

#include <vector>

namespace {

// The compiler's date already has the wanted form: "Mmm dd yyyy", with a
// blank before a single-digit day.
const wchar_t kBuildDateTime[] = L"" __DATE__ " " __TIME__;

bool QueryString(const void* block, const wchar_t* path, std::wstring& value)
{
    void* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block, path, &text, &length) || !text)
        return false;
    value = static_cast<const wchar_t*>(text);
    return true;
}

}  // namespace

bool ReadModuleVersion(VersionDetails& details, HMODULE module)
{
    if (!module)
        return false;
    wchar_t path[520];
    DWORD length = GetModuleFileNameW(module, path, 520);
    // A length equal to the buffer means the path was cut short, so it is refused rather than
    // used.
    if (length == 0 || length >= 520)
        return false;
    return ReadFileVersion(details, path);
}

bool ReadFileVersion(VersionDetails& details, const wchar_t* path)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return false;
    std::vector<BYTE> block;
    // A failed allocation for a large resource becomes a plain false and is not thrown on.
    try {
        block.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!GetFileVersionInfoW(path, 0, size, block.data()))
        return false;
    ParseVersionBlock(details, block.data());
    details.buildDateTime = kBuildDateTime;
    return true;
}

void ParseVersionBlock(VersionDetails& details, const void* block)
{
    if (!block)
        return;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (VerQueryValueW(block, L"\\", reinterpret_cast<void**>(&fixed), &fixedLength) && fixed &&
        fixedLength >= sizeof(VS_FIXEDFILEINFO)) {
        wchar_t text[64];
        // The product version keeps three parts and the file version all four.
        swprintf(text, 64, L"%u.%u.%u", HIWORD(fixed->dwProductVersionMS),
                 LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS));
        details.productVersionNumbers = text;
        swprintf(text, 64, L"%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS),
                 LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                 LOWORD(fixed->dwFileVersionLS));
        details.fileVersionNumbers = text;
    }

    // Without a translation no string path can be built, so only the numbers are filled.
    if (!details.translation)
        return;

    struct NamedString {
        const wchar_t* name;
        std::wstring* field;
    };
    const NamedString named[] = {
        {L"SpecialBuild", &details.specialBuild},
        {L"FileVersion", &details.fileVersion},
        {L"ProductVersion", &details.productVersion},
    };
    for (const NamedString& entry : named) {
        std::wstring path = L"\\StringFileInfo\\";
        path += details.translation;
        path += L"\\";
        path += entry.name;
        // A string that is not found leaves its field as it was.
        QueryString(block, path.c_str(), *entry.field);
    }

    if (!details.extraKey)
        return;
    wchar_t path[500];
    int length = _snwprintf(path, 500, L"\\StringFileInfo\\%ls\\%ls", details.translation,
                            details.extraKey);
    // A negative or full-length result means the path was cut short.
    if (length < 0 || length >= 500)
        return;  // a key that does not fit is not looked up
    QueryString(block, path, details.extraValue);
}

VersionDetails ReadPlugInVersion(HMODULE plugIn)
{
    VersionDetails details;
    details.translation = L"000004B0";
    details.extraKey = L"SpecialBuild";
    // The success flag is dropped; on failure the caller gets the translation and key with fields
    // left empty.
    ReadModuleVersion(details, plugIn);
    return details;
}
