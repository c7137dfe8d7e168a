// Owns one open registry key, opened for reading values.
#pragma once

#include "UniqueHandle.h"

class CRegistryKey : public CUniqueHandle<RegistryKeyTraits> {
public:
    LSTATUS OpenForQuery(HKEY parent, const wchar_t* path)
    {
        return RegOpenKeyExW(parent, path, 0, KEY_QUERY_VALUE, Receive());
    }
};
