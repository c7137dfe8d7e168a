// GDI+ started for the lifetime of the object: its token is the one thing
// it owns. Not to be made inside DllMain.
#pragma once

#include <windows.h>

class CGdiplusSession {
public:
    CGdiplusSession();
    ~CGdiplusSession();
    CGdiplusSession(const CGdiplusSession&) = delete;
    CGdiplusSession& operator=(const CGdiplusSession&) = delete;

    explicit operator bool() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};
