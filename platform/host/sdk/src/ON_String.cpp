// Narrow text, stored on this library's heap like ON_wString.
#include "ON_wString.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Returns null for null or empty text, so an empty string holds no storage. A failed malloc also
// returns null, which leaves the string empty.
char* Duplicate(const char* text)
{
    if (!text || !*text)
        return nullptr;
    size_t bytes = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(bytes));
    if (copy)
        memcpy(copy, text, bytes);
    return copy;
}

}  // namespace

ON_String::ON_String() : m_s(nullptr) {}

ON_String::ON_String(const char* text) : m_s(Duplicate(text)) {}

ON_String::ON_String(const ON_String& other) : m_s(Duplicate(other.m_s)) {}

ON_String::~ON_String() { free(m_s); }

ON_String& ON_String::operator=(const ON_String& other)
{
    if (this != &other)
        *this = other.m_s;
    return *this;
}

// Copies before freeing, so text that points into this string's own buffer is still read intact.
ON_String& ON_String::operator=(const char* text)
{
    char* copy = Duplicate(text);
    free(m_s);
    m_s = copy;
    return *this;
}

// Never null: an empty string reads as "".
ON_String::operator const char*() const { return m_s ? m_s : ""; }

int ON_String::Length() const { return m_s ? static_cast<int>(strlen(m_s)) : 0; }

bool ON_String::IsEmpty() const { return !m_s || !*m_s; }
