// Thin owners of one kernel handle and of one critical section.
#pragma once

#include <windows.h>

class TksHandle {
public:
    TksHandle() : m_h(nullptr) {}
    explicit TksHandle(HANDLE h) : m_h(Normal(h)) {}
    ~TksHandle() { Close(); }

    void Attach(HANDLE h) { Close(); m_h = Normal(h); }
    HANDLE Get() const { return m_h; }
    bool IsValid() const { return m_h != nullptr; }
    void Close()
    {
        if (m_h != nullptr) {
            ::CloseHandle(m_h);
            m_h = nullptr;
        }
    }

private:
    TksHandle(const TksHandle&) = delete;
    TksHandle& operator=(const TksHandle&) = delete;

    // CreateFile and CreateNamedPipe report failure with INVALID_HANDLE_VALUE,
    // the others with null: keep one "no handle" value.
    static HANDLE Normal(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

    HANDLE m_h;
};

class TksCriticalSection {
public:
    TksCriticalSection() { ::InitializeCriticalSection(&m_cs); }
    ~TksCriticalSection() { ::DeleteCriticalSection(&m_cs); }
    void Enter() { ::EnterCriticalSection(&m_cs); }
    void Leave() { ::LeaveCriticalSection(&m_cs); }

private:
    TksCriticalSection(const TksCriticalSection&) = delete;
    TksCriticalSection& operator=(const TksCriticalSection&) = delete;

    CRITICAL_SECTION m_cs;
};

class TksLock {
public:
    explicit TksLock(TksCriticalSection& cs) : m_cs(cs) { m_cs.Enter(); }
    ~TksLock() { m_cs.Leave(); }

private:
    TksLock(const TksLock&) = delete;
    TksLock& operator=(const TksLock&) = delete;

    TksCriticalSection& m_cs;
};
