/*
 * Counts heap allocations per thread by putting wrappers in a module's import table: each wrapper
 * bumps the calling thread's counter and then forwards to the address the slot held before. Hook
 * walks the module's imports and matches each name against the seven hooked allocators. It saves
 * the first original address it meets and writes the wrapper into the slot. Count finds the
 * thread's counter afterwards, and callers take the difference of two Counts around the work they
 * measure. The counters sit in fixed arrays claimed by compare-exchange, so counting never
 * allocates itself.
 */
#include "HeapCounter.h"

#include <stdlib.h>
#include <string.h>

#include "ImportTable.h"

namespace {

// Threads are few: a fixed table claimed slot by slot, so counting never
// allocates itself.
const int kSlots = 128;
// Slot i belongs to the thread whose id it holds, with zero meaning free; g_counts[i] is that
// thread's running total.
volatile LONG g_threadIds[kSlots];
volatile LONG g_counts[kSlots];

// Scans for the caller's slot and claims the first free one on the way. The compare-exchange
// returns the previous owner: 0 means this thread won the slot, and another id means it lost the
// race and the scan goes on. Once all 128 slots belong to other threads, the call goes uncounted.
void CountOne()
{
    const LONG self = static_cast<LONG>(GetCurrentThreadId());
    for (int i = 0; i < kSlots; ++i) {
        LONG owner = g_threadIds[i];
        if (owner == 0)
            owner = InterlockedCompareExchange(&g_threadIds[i], self, 0);
        if (owner == 0 || owner == self) {
            InterlockedIncrement(&g_counts[i]);
            return;
        }
    }
}

typedef void* (*MallocProc)(size_t);
typedef void* (*CallocProc)(size_t, size_t);
typedef void* (*ReallocProc)(void*, size_t);
typedef LPVOID(WINAPI* HeapAllocProc)(HANDLE, DWORD, SIZE_T);
typedef LPVOID(WINAPI* HeapReAllocProc)(HANDLE, DWORD, LPVOID, SIZE_T);
typedef HLOCAL(WINAPI* LocalAllocProc)(UINT, SIZE_T);
typedef HGLOBAL(WINAPI* GlobalAllocProc)(UINT, SIZE_T);

// Originals saved by Hook, through which every wrapper forwards the call.
MallocProc g_malloc;
CallocProc g_calloc;
ReallocProc g_realloc;
HeapAllocProc g_heapAlloc;
HeapReAllocProc g_heapReAlloc;
LocalAllocProc g_localAlloc;
GlobalAllocProc g_globalAlloc;

void* CountedMalloc(size_t size)
{
    CountOne();
    return g_malloc(size);
}
void* CountedCalloc(size_t count, size_t size)
{
    CountOne();
    return g_calloc(count, size);
}
void* CountedRealloc(void* p, size_t size)
{
    CountOne();
    return g_realloc(p, size);
}
LPVOID WINAPI CountedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    CountOne();
    return g_heapAlloc(heap, flags, size);
}
LPVOID WINAPI CountedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID p, SIZE_T size)
{
    CountOne();
    return g_heapReAlloc(heap, flags, p, size);
}
HLOCAL WINAPI CountedLocalAlloc(UINT flags, SIZE_T size)
{
    CountOne();
    return g_localAlloc(flags, size);
}
HGLOBAL WINAPI CountedGlobalAlloc(UINT flags, SIZE_T size)
{
    CountOne();
    return g_globalAlloc(flags, size);
}

// An import name, its counting wrapper, and the global that receives the address the wrapper
// forwards to.
struct Hooked {
    const char* name;
    void* counted;
    void** original;
};

const Hooked kHooks[] = {
    {"malloc", reinterpret_cast<void*>(&CountedMalloc), reinterpret_cast<void**>(&g_malloc)},
    {"calloc", reinterpret_cast<void*>(&CountedCalloc), reinterpret_cast<void**>(&g_calloc)},
    {"realloc", reinterpret_cast<void*>(&CountedRealloc), reinterpret_cast<void**>(&g_realloc)},
    {"HeapAlloc", reinterpret_cast<void*>(&CountedHeapAlloc), reinterpret_cast<void**>(&g_heapAlloc)},
    {"HeapReAlloc", reinterpret_cast<void*>(&CountedHeapReAlloc),
     reinterpret_cast<void**>(&g_heapReAlloc)},
    {"LocalAlloc", reinterpret_cast<void*>(&CountedLocalAlloc), reinterpret_cast<void**>(&g_localAlloc)},
    {"GlobalAlloc", reinterpret_cast<void*>(&CountedGlobalAlloc),
     reinterpret_cast<void**>(&g_globalAlloc)},
};

}  // namespace

namespace HeapCounter {

bool Hook(HMODULE module)
{
    bool any = false;
    ForEachImport(module, [&any](const ImportSlot& import) {
        for (const Hooked& hook : kHooks) {
            if (strcmp(import.function, hook.name) != 0)
                continue;
            // A slot that already holds the wrapper is left alone, so hooking a module twice never
            // stores the wrapper as its own original.
            if (*import.slot == hook.counted)
                return;
            // Only the first original found is kept; other modules hooked later forward to it as
            // well.
            if (!*hook.original)
                *hook.original = *import.slot;
            // Stays true once any patch has succeeded, whatever later patches return.
            any = PatchImport(import.slot, hook.counted) || any;
            return;
        }
    });
    return any;
}

// A thread that never allocated through a hooked import owns no slot and reads 0.
long Count(DWORD threadId)
{
    for (int i = 0; i < kSlots; ++i)
        if (static_cast<DWORD>(g_threadIds[i]) == threadId)
            return g_counts[i];
    return 0;
}

}  // namespace HeapCounter
