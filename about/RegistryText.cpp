#include "RegistryText.h"

#include "RegistryKey.h"

namespace {
const DWORD kMaxChars = 100;  // terminator included
}

std::wstring ReadRegistryText(HKEY root, const std::wstring& path, const wchar_t* value)
{
    CRegistryKey key;
    if (key.OpenForQuery(root, path.c_str()) != ERROR_SUCCESS)
        return std::wstring();

    wchar_t buffer[kMaxChars];
    DWORD type = 0;
    DWORD bytes = sizeof(buffer);
    if (RegQueryValueExW(key.Get(), value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) !=
        ERROR_SUCCESS)
        return std::wstring();  // ERROR_MORE_DATA included: too long to take
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return std::wstring();

    // A stored value need not carry its terminator: the text ends at the
    // first one or at the last character read, and there must be room for
    // a terminator.
    const DWORD chars = bytes / sizeof(wchar_t);
    DWORD length = 0;
    while (length < chars && buffer[length] != L'\0')
        ++length;
    if (length >= kMaxChars)
        return std::wstring();
    return std::wstring(buffer, length);
}
