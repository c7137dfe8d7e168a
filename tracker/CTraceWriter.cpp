#include "CTraceWriter.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "LibraryReference.h"
#include "QxDebug.h"

namespace {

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
    m_stopping = false;
    if (m_running)
        return true;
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

void CTraceWriter::Write(const char* format, ...)
{
    char line[kLineBytes];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (length < 0)
        return;
    line[sizeof(line) - 1] = '\0';

    bool queued = false;
    bool wake = false;
    {
        CExclusive lock(m_lock);
        if (m_running) {
            if (m_count == kLines) {
                ++m_dropped;
                return;
            }
            memcpy(m_lines[(m_first + m_count) % kLines], line, sizeof(line));
            wake = m_count++ == 0;
            queued = true;
        }
    }
    if (!queued)
        QxDebug::QXDOUT0("%s", line);
    else if (wake)
        SetEvent(m_wake.Get());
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
    return m_running;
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
        bool have = false;
        {
            CExclusive lock(m_lock);
            if (m_count > 0) {
                memcpy(line, m_lines[m_first], sizeof(line));
                m_first = (m_first + 1) % kLines;
                --m_count;
                have = true;
            } else if (m_dropped > 0) {
                // Everything that found room has been written: the count of
                // what did not goes where those lines would have been.
                dropped = m_dropped;
                m_dropped = 0;
            } else if (m_stopping) {
                m_running = false;
                return;
            }
        }
        if (have)
            QxDebug::QXDOUT0("%s", line);
        else if (dropped)
            QxDebug::QXDOUT0("PipeThreadProc: %ld trace lines dropped while the trace output "
                             "was blocked\r\n",
                             dropped);
        else
            WaitForSingleObject(m_wake.Get(), INFINITE);
    }
}
