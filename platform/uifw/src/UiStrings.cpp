#include "UiStrings.h"

#include "UiModuleState.h"

bool UiLoadString(UINT id, std::wstring& text)
{
    text.clear();
    const HINSTANCE resource = UiResourceModuleOr(GetModuleHandleW(nullptr));
    // With a zero buffer size LoadStringW hands out the resource's own text,
    // which is not terminated: its length is the result.
    const wchar_t* direct = nullptr;
    int length = LoadStringW(resource, id, reinterpret_cast<LPWSTR>(&direct), 0);
    if (length <= 0 || !direct)
        return false;
    text.assign(direct, static_cast<size_t>(length));
    return true;
}
