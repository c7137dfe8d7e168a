/*
 * Makes one import slot writable, writes value, then restores the old protection.
 */
#include "ImportTable.h"

bool PatchImport(void** slot, void* value)
{
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old))
        return false;
    *slot = value;
    VirtualProtect(slot, sizeof(void*), old, &old);
    return true;
}
