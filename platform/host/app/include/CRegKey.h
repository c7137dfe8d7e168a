// Owns one open registry key.
#pragma once

#include "UniqueHandle.h"

class CRegKey : public CUniqueHandle<RegistryKeyTraits> {
public:
    LSTATUS Open(HKEY parent, const wchar_t* path, REGSAM access)
    {
        // Returns the registry's own status, ERROR_SUCCESS when the key opened.
        return RegOpenKeyExW(parent, path, 0, access, Receive());
    }
    // Creates the key, or opens it if it already exists. REG_OPTION_NON_VOLATILE keeps it across
    // restarts, and the disposition is not asked for.
    LSTATUS Create(HKEY parent, const wchar_t* path, REGSAM access)
    {
        return RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                               Receive(), nullptr);
    }
};
