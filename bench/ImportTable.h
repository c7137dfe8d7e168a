// The import table of a module loaded in this process: each function it
// imports by name, with the library it comes from and the slot the loader
// filled with its address. Rerouting a slot reroutes every call the module
// makes to that function.
#pragma once

#include <windows.h>

struct ImportSlot {
    const char* library;
    const char* function;
    void** slot;
};

// Calls visit(const ImportSlot&) for every import by name; false when the
// module imports nothing.
template <typename Visit>
bool ForEachImport(HMODULE module, Visit visit)
{
    if (!module)
        return false;
    BYTE* base = reinterpret_cast<BYTE*>(module);
    auto dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return false;
    for (auto desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name; ++desc) {
        // Without the names' table the slots cannot be told apart.
        if (!desc->OriginalFirstThunk)
            continue;
        auto names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->OriginalFirstThunk);
        auto slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const ImportSlot import = {reinterpret_cast<const char*>(base + desc->Name),
                                       reinterpret_cast<const char*>(byName->Name),
                                       reinterpret_cast<void**>(&slots->u1.Function)};
            visit(import);
        }
    }
    return true;
}

// Writes value into a slot of the (read-only) import table.
bool PatchImport(void** slot, void* value);
