// The host's narrow and wide strings. Storage is owned by HostSdk.dll, so a
// string may be made in one module and released in another.
#pragma once

#include <wchar.h>

#include "HostSdkApi.h"

class HOSTSDK_API ON_wString {
public:
    ON_wString();
    ON_wString(const wchar_t* text);
    ON_wString(const ON_wString& other);
    ~ON_wString();

    ON_wString& operator=(const ON_wString& other);
    ON_wString& operator=(const wchar_t* text);
    ON_wString& operator+=(const wchar_t* text);

    operator const wchar_t*() const;  // never null
    int Length() const;
    bool IsEmpty() const;
    void Empty();
    void Format(const wchar_t* format, ...);

private:
    wchar_t* m_s;  // null while empty
};

class HOSTSDK_API ON_String {
public:
    ON_String();
    ON_String(const char* text);
    ON_String(const ON_String& other);
    ~ON_String();

    ON_String& operator=(const ON_String& other);
    ON_String& operator=(const char* text);

    operator const char*() const;  // never null
    int Length() const;
    bool IsEmpty() const;

private:
    char* m_s;
};
