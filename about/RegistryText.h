// Reads one text value of the registry, all or nothing.
#pragma once

#include <windows.h>

#include <string>

// The text of value under root\path. A missing key or value, a value that is
// not text, or one that needs more than 100 characters with its terminator
// reads as the empty text, never as a cut-off one.
std::wstring ReadRegistryText(HKEY root, const std::wstring& path, const wchar_t* value);
