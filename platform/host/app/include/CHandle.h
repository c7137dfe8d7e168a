// Owns one kernel object handle (event, thread, mapping, mutex).
#pragma once

#include <windows.h>

class CHandle {
public:
    CHandle() = default;
    explicit CHandle(HANDLE handle) : m_h(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~CHandle() { Close(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;

    void Attach(HANDLE handle)
    {
        Close();
        m_h = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }
    void Close()
    {
        if (m_h)
            CloseHandle(m_h);
        m_h = nullptr;
    }
    HANDLE Get() const { return m_h; }
    explicit operator bool() const { return m_h != nullptr; }

private:
    HANDLE m_h = nullptr;
};
