// Conversions between the library's narrow (UTF-8) and wide texts.
#pragma once

#include <string>

std::string TksNarrow(const wchar_t* text);
std::wstring TksWide(const char* text, size_t length);
std::wstring TksWide(const std::string& text);
// Copies with truncation; the destination always ends in a terminator.
void TksCopy(wchar_t* dest, size_t destChars, const wchar_t* src);
void TksCopy(char* dest, size_t destChars, const char* src);
