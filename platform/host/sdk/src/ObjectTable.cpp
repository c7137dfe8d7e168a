/*
 * Tracks every registered plug-in and command in two fixed arrays behind one slim lock, and every
 * access takes that lock exclusively. Base constructors add objects and destructors remove them
 * through HostSdkInternal. The host looks objects up by module or by index through the exported
 * functions. ModuleOfAddress supplies the module that a plug-in is matched on.
 */
#include "ObjectTable.h"

#include "HostServices.h"

namespace {

const int kMaxPlugIns = 16;
const int kMaxCommands = 64;

SRWLOCK g_lock = SRWLOCK_INIT;
CRhinoPlugIn* g_plugIns[kMaxPlugIns];
int g_plugInCount;
CRhinoCommand* g_commands[kMaxCommands];
int g_commandCount;

class CExclusiveLock {
public:
    CExclusiveLock() { AcquireSRWLockExclusive(&g_lock); }
    ~CExclusiveLock() { ReleaseSRWLockExclusive(&g_lock); }
    CExclusiveLock(const CExclusiveLock&) = delete;
    CExclusiveLock& operator=(const CExclusiveLock&) = delete;
};

template <typename T>
void Add(T** table, int& count, int capacity, T* item)
{
    CExclusiveLock lock;
    // A registration past capacity (16 plug-ins, 64 commands) is dropped without notice. The
    // object can then never be found, and its later removal finds nothing to remove.
    if (count < capacity)
        table[count++] = item;
}

// Keeps the registration order, so index 0 is always the oldest object.
template <typename T>
void Remove(T** table, int& count, T* item)
{
    CExclusiveLock lock;
    for (int i = 0; i < count; ++i) {
        if (table[i] != item)
            continue;
        // Removing B from [A, B, C] shifts C down to give [A, C] and clears the freed last slot.
        for (int j = i + 1; j < count; ++j)
            table[j - 1] = table[j];
        table[--count] = nullptr;
        return;
    }
}

}  // namespace

namespace HostSdkInternal {

void RegisterPlugIn(CRhinoPlugIn* plugIn) { Add(g_plugIns, g_plugInCount, kMaxPlugIns, plugIn); }
void UnregisterPlugIn(CRhinoPlugIn* plugIn) { Remove(g_plugIns, g_plugInCount, plugIn); }
void RegisterCommand(CRhinoCommand* command) { Add(g_commands, g_commandCount, kMaxCommands, command); }
void UnregisterCommand(CRhinoCommand* command) { Remove(g_commands, g_commandCount, command); }

HINSTANCE ModuleOfAddress(const void* address)
{
    HMODULE module = nullptr;
    // FROM_ADDRESS finds the module whose image contains the address. UNCHANGED_REFCOUNT takes no
    // reference, so no FreeLibrary is owed.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

}  // namespace HostSdkInternal

CRhinoPlugIn* HostSdk_FindPlugIn(HMODULE module)
{
    if (!module)
        return nullptr;
    // Scans in registration order and returns the oldest plug-in of the module.
    CExclusiveLock lock;
    for (int i = 0; i < g_plugInCount; ++i) {
        if (g_plugIns[i]->PlugInInstance() == module)
            return g_plugIns[i];
    }
    return nullptr;
}

int HostSdk_CommandCount()
{
    CExclusiveLock lock;
    return g_commandCount;
}

// HostSdk_CommandCount and this call each take the lock on their own, so the count can change
// between them. An index that is out of range gives null rather than a stale slot.
CRhinoCommand* HostSdk_CommandAt(int index)
{
    CExclusiveLock lock;
    if (index < 0 || index >= g_commandCount)
        return nullptr;
    return g_commands[index];
}
