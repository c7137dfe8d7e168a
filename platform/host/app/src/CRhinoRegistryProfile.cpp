/*
 * Stores and reads one double per named entry as its raw 8 bytes, a REG_BINARY value under
 * HKEY_CURRENT_USER at root\plugInKey\section. Loading opens the key for query only and so fails
 * on a section never saved, while saving goes through Create.
 */
#include "CRhinoRegistryProfile.h"

#include <string.h>

#include "CRegKey.h"

CRhinoRegistryProfile::CRhinoRegistryProfile(const std::wstring& root, const std::wstring& plugInKey)
    : m_plugInPath(root + L"\\" + plugInKey)
{
}

std::wstring CRhinoRegistryProfile::SectionPath(const wchar_t* section) const
{
    // A null section gives the plug-in path with a trailing backslash.
    return m_plugInPath + L"\\" + (section ? section : L"");
}

bool CRhinoRegistryProfile::LoadProfileDouble(const wchar_t* section, const wchar_t* entry,
                                              double* value) const
{
    if (!entry || !value)
        return false;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return false;

    // One byte more than a double: a longer value then reports itself as
    // too long instead of arriving cut to size.
    BYTE data[sizeof(double) + 1];
    DWORD type = REG_NONE;
    DWORD size = sizeof(data);
    if (RegQueryValueExW(key.Get(), entry, nullptr, &type, data, &size) != ERROR_SUCCESS)
        return false;
    // Only a REG_BINARY of exactly eight bytes counts: a string or shorter binary value is refused
    // and *value stays as it was.
    if (type != REG_BINARY || size != sizeof(double))
        return false;
    memcpy(value, data, sizeof(double));
    return true;
}

bool CRhinoRegistryProfile::SaveProfileDouble(const wchar_t* section, const wchar_t* entry,
                                              double value)
{
    if (!entry)
        return false;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionPath(section).c_str(), KEY_SET_VALUE) != ERROR_SUCCESS)
        return false;
    BYTE data[sizeof(double)];
    memcpy(data, &value, sizeof(double));
    // The bytes go in the machine's own order, which is the order LoadProfileDouble's memcpy reads
    // them back in.
    return RegSetValueExW(key.Get(), entry, 0, REG_BINARY, data, sizeof(data)) == ERROR_SUCCESS;
}
