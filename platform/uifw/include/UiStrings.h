// String resources of the current resource module.
#pragma once

#include <windows.h>

#include <string>

// False, with text emptied, when the current resource module has no such string.
bool UiLoadString(UINT id, std::wstring& text);
