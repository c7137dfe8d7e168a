// The reader's trace lines go out through a thread of their own. Writing a
// trace can block: the system's debug output waits up to 10 s for a debug
// viewer that has stopped answering, and a second thread then waits for the
// first. The reader queues its lines and waits for them only a short,
// bounded time, so it goes on reading frames and handing rays to the host
// whatever the output does, and while the output flows its lines still go
// out before the ray they describe.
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
    // Returns the line's ticket for WaitWritten; 0 when nothing is queued.
    unsigned Write(const char* format, ...);

    // Waits at most waitMs until the line of ticket and all before it are
    // written. A wait that runs out leaves its lines to come later, and
    // counts them; until the output has caught up with them, no further wait
    // is made, so a blocked output costs the caller one wait, not one a line.
    bool WaitWritten(unsigned ticket, DWORD waitMs);

    // Lets the thread write what is queued and end, waiting at most waitMs.
    // A thread held in the output ends by itself once the output returns.
    void Stop(DWORD waitMs);

    // True until the thread has left for good: its handle, not a flag, says
    // so, because the thread holds its library reference to its very end.
    bool IsRunning() const;

private:
    static DWORD WINAPI ThreadProc(LPVOID parameter);
    void Run();

    mutable SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_progress = CONDITION_VARIABLE_INIT;  // a line was written
    char m_lines[kLines][kLineBytes];
    unsigned m_first = 0;
    unsigned m_count = 0;
    unsigned m_queued = 0;   // tickets of the lines queued so far
    unsigned m_written = 0;  // and of those written
    unsigned m_lateFrom = 0; // a wait ran out at this ticket; 0: none
    long m_dropped = 0;
    long m_late = 0;         // lines that went out after their wait ran out
    bool m_running = false;
    bool m_stopping = false;
    CKernelHandle m_wake;  // auto-reset: a line to write, or the stop
    CKernelHandle m_thread;
};
