/*
 * Turns a Win32 error code into the system's text for it and appends " (error N)". An unknown code
 * gives only that suffix.
 */
#include "SystemMessage.h"

std::wstring SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    DWORD chars = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message;
    if (chars && text)
        message.assign(text, chars);
    if (text)
        LocalFree(text);
    // Trailing line breaks, spaces and periods are stripped so the code reads as part of the
    // sentence, as in "Access is denied (error 5)".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    wchar_t code[32];
    swprintf(code, 32, L" (error %lu)", error);
    return message + code;
}
