/*
 * Finds every import of the given name in a module's import table, redirects each one, and reports
 * whether any slot was changed.
 */
#include "ImportPatch.h"

#include <string.h>

#include "ImportTable.h"

bool PatchImport(HMODULE module, const char* name, void* replacement, void** original)
{
    bool patched = false;
    ForEachImport(module, [&](const ImportSlot& import) {
        if (strcmp(import.function, name) != 0)
            return;
        *original = *import.slot;
        // The slot's patch call comes before the || so it runs for every match, even after an
        // earlier one has succeeded; original is rewritten on each match and ends up holding the
        // last matched slot's previous target.
        patched = PatchImport(import.slot, replacement) || patched;
    });
    return patched;
}
