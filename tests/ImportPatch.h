// Routes one import of a loaded module through a function of the test's, so
// a test can step into the plug-in's own use of a system call.
#pragma once

#include <windows.h>

// Replaces every import named name in module's import table; original
// receives what the table held. False when the module imports no such name.
bool PatchImport(HMODULE module, const char* name, void* replacement, void** original);
