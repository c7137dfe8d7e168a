// Counts the calls that chosen modules make into the system's libraries, on
// one watched thread, by patching their import tables: each import is sent
// through a small stub that counts and then jumps on to the real function.
// It tells how many trips into the system a frame costs, and which.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace SyscallCounter {

// Routes every import of module from a library other than the C runtime and
// the skipped ones (our own modules, comma-separated, case ignored) through
// counters. False when nothing could be patched.
bool Hook(HMODULE module, const char* skippedLibraries);
// Puts back every patched import of modules that are still loaded.
void UnhookAll();

// Only calls made on this thread are counted from now on; counts restart.
void Watch(DWORD threadId);
// Calls counted on the watched thread, in all and per call site, named
// "Caller.dll!Function".
long Total();
std::map<std::string, long> PerName();
// Calls of the blocking waits (Wait*, MsgWait*, Sleep*): each one a wake-up.
long Waits();

}  // namespace SyscallCounter
