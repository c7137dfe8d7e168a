// Wide text whose storage always comes from this library's heap, so a string
// made by a plug-in may be released by the host and the other way round.
#include "ON_wString.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

namespace {

wchar_t* Duplicate(const wchar_t* text)
{
    if (!text || !*text)
        return nullptr;
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    wchar_t* copy = static_cast<wchar_t*>(malloc(bytes));
    if (copy)
        memcpy(copy, text, bytes);
    return copy;
}

}  // namespace

ON_wString::ON_wString() : m_s(nullptr) {}

ON_wString::ON_wString(const wchar_t* text) : m_s(Duplicate(text)) {}

ON_wString::ON_wString(const ON_wString& other) : m_s(Duplicate(other.m_s)) {}

ON_wString::~ON_wString() { free(m_s); }

ON_wString& ON_wString::operator=(const ON_wString& other)
{
    if (this != &other)
        *this = other.m_s;
    return *this;
}

ON_wString& ON_wString::operator=(const wchar_t* text)
{
    // The source may live inside our own buffer: copy before releasing.
    wchar_t* copy = Duplicate(text);
    free(m_s);
    m_s = copy;
    return *this;
}

ON_wString& ON_wString::operator+=(const wchar_t* text)
{
    if (!text || !*text)
        return *this;
    size_t have = m_s ? wcslen(m_s) : 0;
    size_t add = wcslen(text);
    wchar_t* joined = static_cast<wchar_t*>(malloc((have + add + 1) * sizeof(wchar_t)));
    if (!joined)
        return *this;
    if (have)
        memcpy(joined, m_s, have * sizeof(wchar_t));
    memcpy(joined + have, text, (add + 1) * sizeof(wchar_t));
    free(m_s);
    m_s = joined;
    return *this;
}

ON_wString::operator const wchar_t*() const { return m_s ? m_s : L""; }

int ON_wString::Length() const { return m_s ? static_cast<int>(wcslen(m_s)) : 0; }

bool ON_wString::IsEmpty() const { return !m_s || !*m_s; }

void ON_wString::Empty()
{
    free(m_s);
    m_s = nullptr;
}

// The runtime's _vsnwprintf (Windows conventions: %s is wide text) reports a
// buffer that is too small with -1, so the buffer grows until the text fits.
void ON_wString::Format(const wchar_t* format, ...)
{
    if (!format) {
        Empty();
        return;
    }
    size_t chars = 256;
    for (;;) {
        wchar_t* buffer = static_cast<wchar_t*>(malloc(chars * sizeof(wchar_t)));
        if (!buffer)
            return;
        va_list args;
        va_start(args, format);
        int written = _vsnwprintf(buffer, chars, format, args);
        va_end(args);
        if (written >= 0 && static_cast<size_t>(written) < chars) {
            buffer[written] = L'\0';
            free(m_s);
            m_s = buffer;
            if (!written)
                Empty();
            return;
        }
        free(buffer);
        if (chars >= (16u << 20))
            return;
        chars *= 2;
    }
}
