// Thin owners of one kernel handle and of one critical section.
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

using TksHandle = CKernelHandle;

// Initialises its CRITICAL_SECTION in the constructor and deletes it in the destructor. Copying is
// deleted because two owners would delete one section twice.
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

// Leaves the section in its destructor, so every way out of the scope, a thrown exception
// included, releases it.
class TksLock {
public:
    explicit TksLock(TksCriticalSection& cs) : m_cs(cs) { m_cs.Enter(); }
    ~TksLock() { m_cs.Leave(); }

private:
    TksLock(const TksLock&) = delete;
    TksLock& operator=(const TksLock&) = delete;

    TksCriticalSection& m_cs;
};
