// Owns one view of a file mapping.
#pragma once

#include <windows.h>

class CMappedView {
public:
    CMappedView() = default;
    ~CMappedView() { Unmap(); }
    CMappedView(const CMappedView&) = delete;
    CMappedView& operator=(const CMappedView&) = delete;

    void Attach(void* view)
    {
        Unmap();
        m_view = view;
    }
    void Unmap()
    {
        if (m_view)
            UnmapViewOfFile(m_view);
        m_view = nullptr;
    }
    void* Get() const { return m_view; }
    explicit operator bool() const { return m_view != nullptr; }

private:
    void* m_view = nullptr;
};
