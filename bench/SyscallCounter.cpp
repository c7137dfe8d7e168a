#include "SyscallCounter.h"

#include <stdio.h>
#include <string.h>

#include "ImportTable.h"

namespace {

// Every slot is fixed in size and claimed once, so counting never allocates
// and a stub outlives the module it was made for.
const int kStubs = 8192;
const int kStubBytes = 32;
const int kNameChars = 80;

struct Patched {
    void** slot;
    void* original;
    HMODULE module;
    char name[kNameChars];  // "Caller.dll!Function"
};

BYTE* g_code;  // kStubs stubs, executable
Patched g_patched[kStubs];
volatile LONG g_counts[kStubs];
LONG g_used;
volatile DWORD g_watched;

// Called from the stubs with every register saved. It may call nothing that
// goes through an import table, or it would count itself.
extern "C" void __cdecl CountCall(LONG index)
{
    // The thread's id straight from its environment block (fs:0x24).
    DWORD self;
    __asm__("movl %%fs:0x24, %0" : "=r"(self));
    if (self == g_watched)
        __sync_fetch_and_add(&g_counts[index], 1);
}

// pushad; pushfd; push index; mov eax, CountCall; call eax; add esp, 4;
// popfd; popad; jmp [original]
void WriteStub(BYTE* at, LONG index, void** original)
{
    BYTE* p = at;
    *p++ = 0x60;
    *p++ = 0x9C;
    *p++ = 0x68;
    memcpy(p, &index, 4), p += 4;
    *p++ = 0xB8;
    void* count = reinterpret_cast<void*>(&CountCall);
    memcpy(p, &count, 4), p += 4;
    *p++ = 0xFF, *p++ = 0xD0;
    *p++ = 0x83, *p++ = 0xC4, *p++ = 0x04;
    *p++ = 0x9D;
    *p++ = 0x61;
    *p++ = 0xFF, *p++ = 0x25;
    memcpy(p, &original, 4);
}

bool IsOurStub(void* p)
{
    BYTE* b = static_cast<BYTE*>(p);
    return g_code && b >= g_code && b < g_code + kStubs * kStubBytes;
}

bool IsListed(const char* library, const char* list)
{
    const size_t length = strlen(library);
    for (const char* at = list; at && *at;) {
        const char* end = strchr(at, ',');
        const size_t n = end ? static_cast<size_t>(end - at) : strlen(at);
        if (n == length && _strnicmp(at, library, n) == 0)
            return true;
        at = end ? end + 1 : nullptr;
    }
    return false;
}

bool IsWait(const char* qualified)
{
    const char* name = strchr(qualified, '!') ? strchr(qualified, '!') + 1 : qualified;
    return strncmp(name, "Wait", 4) == 0 || strncmp(name, "MsgWait", 7) == 0 ||
           strncmp(name, "Sleep", 5) == 0;
}

}  // namespace

namespace SyscallCounter {

bool Hook(HMODULE module, const char* skippedLibraries)
{
    if (!module)
        return false;
    if (!g_code) {
        g_code = static_cast<BYTE*>(VirtualAlloc(nullptr, kStubs * kStubBytes, MEM_COMMIT | MEM_RESERVE,
                                                 PAGE_EXECUTE_READWRITE));
        if (!g_code)
            return false;
    }
    char caller[MAX_PATH] = "";
    GetModuleFileNameA(module, caller, MAX_PATH);
    const char* callerName = strrchr(caller, '\\') ? strrchr(caller, '\\') + 1 : caller;

    bool any = false;
    ForEachImport(module, [&](const ImportSlot& import) {
        // The C runtime's functions are not trips into the system, and data
        // imports (which it has) must not be turned into code.
        if (_stricmp(import.library, "msvcrt.dll") == 0 || IsListed(import.library, skippedLibraries) ||
            IsOurStub(*import.slot) || g_used == kStubs)
            return;
        const LONG index = g_used++;
        Patched& p = g_patched[index];
        snprintf(p.name, kNameChars, "%s!%s", callerName, import.function);
        p.slot = import.slot;
        p.original = *import.slot;
        p.module = module;
        BYTE* stub = g_code + index * kStubBytes;
        WriteStub(stub, index, &p.original);
        FlushInstructionCache(GetCurrentProcess(), stub, kStubBytes);
        any = PatchImport(import.slot, stub) || any;
    });
    return any;
}

void UnhookAll()
{
    for (LONG i = 0; i < g_used; ++i) {
        Patched& p = g_patched[i];
        HMODULE owner = nullptr;
        if (!p.slot || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                           reinterpret_cast<LPCWSTR>(p.slot), &owner) ||
            owner != p.module)
            continue;
        if (IsOurStub(*p.slot))
            PatchImport(p.slot, p.original);
        p.slot = nullptr;
    }
}

void Watch(DWORD threadId)
{
    g_watched = 0;
    for (LONG i = 0; i < kStubs; ++i)
        g_counts[i] = 0;
    g_watched = threadId;
}

long Total()
{
    long total = 0;
    for (LONG i = 0; i < g_used; ++i)
        total += g_counts[i];
    return total;
}

std::map<std::string, long> PerName()
{
    std::map<std::string, long> counts;
    for (LONG i = 0; i < g_used; ++i)
        if (g_counts[i])
            counts[g_patched[i].name] += g_counts[i];
    return counts;
}

long Waits()
{
    long waits = 0;
    for (LONG i = 0; i < g_used; ++i)
        if (IsWait(g_patched[i].name))
            waits += g_counts[i];
    return waits;
}

}  // namespace SyscallCounter
