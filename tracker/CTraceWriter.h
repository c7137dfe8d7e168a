// The reader's trace lines go out through a thread of their own. Writing a
// trace can block: the system's debug output waits up to 10 s for a debug
// viewer that has stopped answering, and a second thread then waits for the
// first. The reader only queues its lines, so it goes on reading frames and
// handing rays to the host whatever the output does.
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

class CTraceWriter {
public:
    // A line holds six floats printed in full, the longest the reader writes.
    enum { kLines = 256, kLineBytes = 512 };

    CTraceWriter() = default;
    CTraceWriter(const CTraceWriter&) = delete;
    CTraceWriter& operator=(const CTraceWriter&) = delete;

    // Starts the thread, or keeps the one still busy from before. The
    // thread holds a reference on this library until its last instruction.
    bool Start();

    // Queues one printf-style line, written later with the same text. Never
    // blocks and never allocates; a line that finds the queue full is
    // dropped and counted, and once the queue has drained one line says how
    // many were dropped. Without a running thread the line is written at once.
    void Write(const char* format, ...);

    // Lets the thread write what is queued and end, waiting at most waitMs.
    // A thread held in the output ends by itself once the output returns.
    void Stop(DWORD waitMs);

    // True until the thread has left for good.
    bool IsRunning() const;

private:
    static DWORD WINAPI ThreadProc(LPVOID parameter);
    void Run();

    mutable SRWLOCK m_lock = SRWLOCK_INIT;
    char m_lines[kLines][kLineBytes];
    unsigned m_first = 0;
    unsigned m_count = 0;
    long m_dropped = 0;
    bool m_running = false;
    bool m_stopping = false;
    CKernelHandle m_wake;  // auto-reset: a line to write, or the stop
    CKernelHandle m_thread;
};
