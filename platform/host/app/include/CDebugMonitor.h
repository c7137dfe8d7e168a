// Captures this process's OutputDebugStringA/W the way a debug viewer does
// (the DBWIN protocol). The protocol's names are global to the machine (the
// Wine prefix): only one capture may run at a time there.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CCriticalSection.h"
#include "CHandle.h"
#include "CMappedView.h"

class CDebugMonitor {
public:
    CDebugMonitor() = default;
    ~CDebugMonitor();
    CDebugMonitor(const CDebugMonitor&) = delete;
    CDebugMonitor& operator=(const CDebugMonitor&) = delete;

    // Fails when another capture owns the names.
    bool Start(std::wstring& error);
    void Stop();
    bool IsRunning() const { return static_cast<bool>(m_thread); }

    // Prints each captured message on stdout as it arrives.
    void SetEcho(bool echo) { m_echo = echo; }

    // Each message as written (wide text arrives in the ANSI code page).
    std::vector<std::string> Lines() const;
    void Clear();
    // Messages equal to text.
    int Count(const char* text) const;
    // Position of the first message equal to text at or after from; -1 if none.
    int IndexOf(const char* text, int from = 0) const;

    // Returns once everything written before the call has been captured.
    bool Sync(DWORD timeoutMs = 5000);

private:
    static DWORD WINAPI CaptureThread(void* parameter);
    void Capture();
    void Take(const char* text);

    CHandle m_mutex;
    CHandle m_bufferReady;
    CHandle m_dataReady;
    CHandle m_mapping;
    CMappedView m_view;
    CHandle m_stop;
    CHandle m_synced;
    CHandle m_thread;
    bool m_echo = false;

    mutable CCriticalSection m_lock;
    std::vector<std::string> m_lines;
    long m_syncWritten = 0;
    long m_syncSeen = 0;
};
