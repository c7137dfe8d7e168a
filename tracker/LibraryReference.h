// The reference on this library that each of the plug-in's threads holds
// while it runs, so that a host freeing the library never unmaps code a
// thread is still in. The thread takes it before it starts and gives it back
// with its last instruction.
#pragma once

#include <windows.h>

// This library, with one more reference on it; null when none was taken.
inline HMODULE ReferenceThisLibrary()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&ReferenceThisLibrary), &self);
    return self;
}

// Gives the thread's reference back and ends the thread in one call: no
// instruction of this library runs after the library may be gone.
[[noreturn]] inline void LeaveThisLibrary()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ReferenceThisLibrary), &self);
    FreeLibraryAndExitThread(self, 0);
}
