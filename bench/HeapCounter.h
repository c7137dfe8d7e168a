// Counts heap allocations per thread by patching the import tables of chosen
// modules: every call that our own code makes to the C runtime's or the
// system's heap allocators passes through a counter first.
#pragma once

#include <windows.h>

namespace HeapCounter {

// Routes the allocation imports of module through the counters; false when
// the module imports none of them.
bool Hook(HMODULE module);
// Allocations made so far on that thread through hooked imports.
long Count(DWORD threadId);

}  // namespace HeapCounter
