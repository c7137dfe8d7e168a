// The folder of this process's program, with its trailing backslash: the
// build puts every program, library and help file side by side there.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD chars = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, chars < MAX_PATH ? chars : 0);
    return folder.erase(folder.find_last_of(L'\\') + 1);
}

// A file beside the program.
inline std::wstring BesideProgram(const wchar_t* name)
{
    return ProgramFolder() + name;
}
