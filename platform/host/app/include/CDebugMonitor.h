// Captures this process's OutputDebugStringA/W, from every module and thread,
// and nothing of any other process.
//
// Both functions raise DBG_PRINTEXCEPTION_C before they look for a debug
// viewer; a vectored exception handler that takes the text and continues
// execution ends the call there. So a trace never touches the debug-output
// objects that every process of the machine (the Wine prefix) shares, and
// no viewer that stalls or goes away can hold a writer of ours, nor can our
// capture hold anyone else's. It sees a library's traces while it loads too,
// before anyone could patch its imports.
//
// While a capture runs, nothing reaches a debug viewer; without one the
// process's debug output goes its usual way. A debugger attached to the
// process sees the traces first, and the capture then sees none.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CCriticalSection.h"
#include "CVectoredHandler.h"

class CDebugMonitor {
public:
    CDebugMonitor() = default;
    ~CDebugMonitor();
    CDebugMonitor(const CDebugMonitor&) = delete;
    CDebugMonitor& operator=(const CDebugMonitor&) = delete;

    // One capture per process: fails while another one runs.
    bool Start(std::wstring& error);
    void Stop();
    bool IsRunning() const { return static_cast<bool>(m_handler); }

    // Prints each captured message on stdout as it arrives.
    void SetEcho(bool echo) { m_echo = echo; }

    // Each message as written (wide text arrives in the ANSI code page).
    std::vector<std::string> Lines() const;
    void Clear();
    // Messages equal to text.
    int Count(const char* text) const;
    // Position of the first message equal to text at or after from; -1 if none.
    int IndexOf(const char* text, int from = 0) const;

    // Returns once everything written before the call has been captured:
    // at once, as each message is taken before its write returns.
    bool Sync(DWORD timeoutMs = 5000);

private:
    static LONG CALLBACK OnException(EXCEPTION_POINTERS* pointers);
    void Take(const char* text);

    // The handler has no context of its own: it finds the capture here.
    static CDebugMonitor* s_running;
    // Guards s_running and the messages of every capture, since the handler
    // runs on the writers' threads.
    static CCriticalSection s_lock;

    CVectoredHandler m_handler;
    bool m_echo = false;

    // The messages back to back, each ending in its NUL, so that taking one
    // seldom allocates; m_starts holds where each begins.
    std::string m_text;
    std::vector<size_t> m_starts;
};
