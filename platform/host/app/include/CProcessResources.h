// What this process holds at one moment: the figures that grow when loads
// and unloads leak handles, threads, window objects or memory.
#pragma once

#include <windows.h>

#include <string>

struct CProcessResources {
    DWORD handles = 0;
    DWORD threads = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    SIZE_T privateBytes = 0;

    static CProcessResources Now();
    // "handles 120 -> 121, threads 4 -> 4, ..." from one moment to another.
    static std::wstring Describe(const CProcessResources& from, const CProcessResources& to);
};
