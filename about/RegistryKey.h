// Owns one open registry key; closes it with the object.
#pragma once

#include <windows.h>

class CRegistryKey {
public:
    CRegistryKey() : m_hKey(nullptr) {}
    ~CRegistryKey()
    {
        if (m_hKey)
            RegCloseKey(m_hKey);
    }
    LSTATUS OpenForQuery(HKEY parent, const wchar_t* path)
    {
        if (m_hKey)
            RegCloseKey(m_hKey);
        m_hKey = nullptr;
        return RegOpenKeyExW(parent, path, 0, KEY_QUERY_VALUE, &m_hKey);
    }
    operator HKEY() const { return m_hKey; }

private:
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    HKEY m_hKey;
};
