/*
 * Queues formatted trace lines in a fixed ring under one SRW lock and writes them on a worker
 * thread, so the reader never blocks on slow output. Start creates that thread, which holds a
 * library reference until it leaves. Write copies a line into the ring and returns a rising
 * ticket, and WaitWritten waits a bounded time until that ticket has gone out. Stop asks the
 * thread to leave once the ring is empty. While no writer runs, lines are written at once on the
 * caller's thread.
 */
#include "CTraceWriter.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "LibraryReference.h"
#include "QxDebug.h"

namespace {

// Scoped exclusive hold on the lock, released on every way out of its block, the early returns
// included.
class CExclusive {
public:
    explicit CExclusive(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~CExclusive() { ReleaseSRWLockExclusive(&m_lock); }
    CExclusive(const CExclusive&) = delete;
    CExclusive& operator=(const CExclusive&) = delete;

private:
    SRWLOCK& m_lock;
};

}  // namespace

bool CTraceWriter::Start()
{
    CExclusive lock(m_lock);
    // Cleared first, so a Start that follows a Stop whose thread has not yet left keeps that
    // thread writing.
    m_stopping = false;
    if (m_running)
        return true;
    // A writer that has left its loop may still be on its way out, holding
    // its reference on the library: it is not replaced, and lost sight of,
    // until it is gone. Meanwhile lines are written at once.
    if (m_thread && WaitForSingleObject(m_thread.Get(), 0) == WAIT_TIMEOUT)
        return false;
    m_thread.Close();
    if (!m_wake)
        m_wake.Attach(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    const HMODULE self = ReferenceThisLibrary();
    if (!m_wake || !self)
        return false;
    m_thread.Attach(CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr));
    if (!m_thread) {
        FreeLibrary(self);
        return false;
    }
    m_running = true;
    return true;
}

unsigned CTraceWriter::Write(const char* format, ...)
{
    char line[kLineBytes];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (length < 0)
        return 0;
    line[sizeof(line) - 1] = '\0';

    unsigned ticket = 0;
    bool wake = false;
    {
        CExclusive lock(m_lock);
        if (m_running) {
            // Full ring: the line is counted as dropped and the caller gets ticket 0, which
            // WaitWritten treats as written.
            if (m_count == kLines) {
                ++m_dropped;
                return 0;
            }
            memcpy(m_lines[(m_first + m_count) % kLines], line, sizeof(line));
            // Only a line entering an empty ring wakes the thread, which empties the ring before
            // it waits again.
            wake = m_count++ == 0;
            ticket = ++m_queued;
        }
    }
    if (!ticket)
        QxDebug::QXDOUT0("%s", line);
    else if (wake)
        SetEvent(m_wake.Get());
    return ticket;
}

bool CTraceWriter::WaitWritten(unsigned ticket, DWORD waitMs)
{
    if (!ticket)
        return true;
    CExclusive lock(m_lock);
    // Tickets count up and may wrap: compare by difference.
    const auto written = [&](unsigned t) { return static_cast<int>(m_written - t) >= 0; };
    // While an earlier ticket is still late, no wait is made at all until the output has caught up
    // to it.
    if (m_lateFrom && !written(m_lateFrom))
        return written(ticket);
    m_lateFrom = 0;
    const DWORD start = GetTickCount();
    while (!written(ticket)) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= waitMs ||
            (!SleepConditionVariableSRW(&m_progress, &m_lock, waitMs - elapsed, 0) &&
             GetLastError() == ERROR_TIMEOUT && !written(ticket))) {
            // With 10 lines written and ticket 13, three lines are counted late and ticket 13
            // becomes the mark to catch up to.
            m_late += static_cast<long>(ticket - m_written);
            m_lateFrom = ticket;
            return false;
        }
    }
    return true;
}

void CTraceWriter::Stop(DWORD waitMs)
{
    {
        CExclusive lock(m_lock);
        if (!m_running)
            return;
        m_stopping = true;
    }
    SetEvent(m_wake.Get());
    if (WaitForSingleObject(m_thread.Get(), waitMs) == WAIT_OBJECT_0)
        m_thread.Close();
}

bool CTraceWriter::IsRunning() const
{
    CExclusive lock(m_lock);
    return m_thread && WaitForSingleObject(m_thread.Get(), 0) == WAIT_TIMEOUT;
}

DWORD WINAPI CTraceWriter::ThreadProc(LPVOID parameter)
{
    static_cast<CTraceWriter*>(parameter)->Run();
    LeaveThisLibrary();
}

void CTraceWriter::Run()
{
    char line[kLineBytes];
    for (;;) {
        long dropped = 0;
        long late = 0;
        bool have = false;
        {
            CExclusive lock(m_lock);
            if (m_count > 0) {
                memcpy(line, m_lines[m_first], sizeof(line));
                m_first = (m_first + 1) % kLines;
                --m_count;
                have = true;
            } else if (m_dropped > 0 || (m_late > 0 && !m_lateFrom)) {
                // Everything that found room has been written: what did not,
                // and what went out after its ray, is told where those lines
                // would have been.
                dropped = m_dropped;
                m_dropped = 0;
                // A late run still being caught up keeps its count, so it is reported once, after
                // the lines it covers.
                if (!m_lateFrom) {
                    late = m_late;
                    m_late = 0;
                }
            } else if (m_stopping) {
                m_running = false;
                return;
            }
        }
        if (have) {
            QxDebug::QXDOUT0("%s", line);
            CExclusive lock(m_lock);
            ++m_written;
            // Reaching the late mark lets the next WaitWritten wait again.
            if (m_lateFrom && static_cast<int>(m_written - m_lateFrom) >= 0)
                m_lateFrom = 0;
            WakeAllConditionVariable(&m_progress);
        } else if (dropped || late) {
            if (dropped)
                QxDebug::QXDOUT0("PipeThreadProc: %ld trace lines dropped: the trace output did "
                                 "not take them in time\r\n",
                                 dropped);
            if (late)
                QxDebug::QXDOUT0("PipeThreadProc: %ld trace lines written after their ray: the "
                                 "trace output was slow\r\n",
                                 late);
        } else {
            // The wake event resets itself, so one SetEvent from Write or Stop wakes exactly one
            // pass of this loop.
            WaitForSingleObject(m_wake.Get(), INFINITE);
        }
    }
}
