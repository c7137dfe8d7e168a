// Owns one file-search handle of FindFirstFileW; closes it with FindClose.
#pragma once

#include <windows.h>

class CFindHandle {
public:
    explicit CFindHandle(HANDLE find) : m_hFind(find) {}
    ~CFindHandle()
    {
        if (IsValid())
            FindClose(m_hFind);
    }
    bool IsValid() const { return m_hFind != INVALID_HANDLE_VALUE && m_hFind != nullptr; }

private:
    CFindHandle(const CFindHandle&) = delete;
    CFindHandle& operator=(const CFindHandle&) = delete;

    HANDLE m_hFind;
};
