/*
 * Converts between UTF-8 and UTF-16 with the Win32 conversion calls, sizing the output first and
 * converting second. Also copies text into fixed buffers with truncation.
 */
#include <windows.h>

#include "TksText.h"

std::string TksNarrow(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0')
        return std::string();
    // With length -1 the count includes the terminator, so 1 means empty input. For example, "ab"
    // gives n of 3, and the resize leaves 2 chars.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::wstring TksWide(const char* text, size_t length)
{
    if (length == 0)
        return std::wstring();
    // With an explicit length no terminator is counted, so no resize is needed; a 0 result from a
    // failed conversion yields empty.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), &out[0], n);
    return out;
}

std::wstring TksWide(const std::string& text)
{
    return TksWide(text.data(), text.size());
}

void TksCopy(wchar_t* dest, size_t destChars, const wchar_t* src)
{
    if (dest == nullptr || destChars == 0)
        return;
    size_t i = 0;
    if (src != nullptr) {
        // i + 1 < destChars keeps a slot for the terminator. For example, "hello" into 4 chars
        // copies "hel". A null src yields an empty string.
        for (; i + 1 < destChars && src[i] != L'\0'; ++i)
            dest[i] = src[i];
    }
    dest[i] = L'\0';
}

void TksCopy(char* dest, size_t destChars, const char* src)
{
    if (dest == nullptr || destChars == 0)
        return;
    size_t i = 0;
    if (src != nullptr) {
        for (; i + 1 < destChars && src[i] != '\0'; ++i)
            dest[i] = src[i];
    }
    dest[i] = '\0';
}
