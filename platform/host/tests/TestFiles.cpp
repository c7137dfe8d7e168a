#include "TestFiles.h"

#include <windows.h>

std::wstring BesideTests(const wchar_t* fileName)
{
    wchar_t path[MAX_PATH];
    DWORD chars = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, chars);
    folder.erase(folder.find_last_of(L'\\') + 1);
    return folder + fileName;
}
