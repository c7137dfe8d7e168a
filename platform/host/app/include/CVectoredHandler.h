// Owns one registration of a vectored exception handler.
#pragma once

#include <windows.h>

class CVectoredHandler {
public:
    CVectoredHandler() = default;
    ~CVectoredHandler() { Remove(); }
    CVectoredHandler(const CVectoredHandler&) = delete;
    CVectoredHandler& operator=(const CVectoredHandler&) = delete;

    void Attach(void* registration)
    {
        Remove();
        m_registration = registration;
    }
    // The handler may still be running on another thread when this returns.
    void Remove()
    {
        if (m_registration)
            RemoveVectoredExceptionHandler(m_registration);
        m_registration = nullptr;
    }
    explicit operator bool() const { return m_registration != nullptr; }

private:
    void* m_registration = nullptr;
};
