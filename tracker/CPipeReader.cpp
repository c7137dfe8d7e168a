#include "CPipeReader.h"

#include <stdio.h>

#include "CFrameReadLoop.h"
#include "LibraryReference.h"
#include "MotionFrame.h"
#include "QxDebug.h"

const wchar_t kMotionPipeName[] = L"//./pipe/TKSPnOPipe";

namespace {

const DWORD kStopWaitMs = 1200;
const int kStopWaits = 3;

// Long enough for the last lines to go out; short enough that a reader whose
// trace output is blocked, and that was in its 500 ms read wait when the
// stop came, still ends within the stop's first 1200 ms wait.
const DWORD kTraceFlushMs = 300;

// Trace of a failed start-up call: the code and the system's words for it.
void TraceStartFailure(CTraceWriter& traces, const char* format)
{
    DWORD error = GetLastError();
    char text[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof(text), nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' '))
        text[--length] = '\0';
    if (length == 0)
        snprintf(text, sizeof(text), "unknown error");
    traces.Write(format, static_cast<unsigned>(error), text);
}

}  // namespace

DWORD WINAPI CPipeReader::PipeThreadProc(LPVOID parameter)
{
    static_cast<CPipeReader*>(parameter)->Run();
    return 0;
}

// Every way out of the reader. The thread was given a reference on this
// library when it was resumed, and gives it back as it ends.
void CPipeReader::Leave()
{
    m_dwPipeThreadId = 0;
    LeaveThisLibrary();
}

void CPipeReader::Run()
{
    // Stopped after a failed start without ever having been resumed: leave
    // without a trace and without touching the pipe.
    if (m_stopping)
        Leave();
    m_traces.Start();
    m_traces.Write("PipeThreadProc\r\n");

    switch (m_pipe.Open(kMotionPipeName, m_traces)) {
    case CMotionPipe::opened: {
        CFrameReadLoop loop({m_pipe, m_traces, m_drain, *m_owner, *m_rays, m_news, m_stopping,
                             m_stop.Get()});
        loop.Run();
        break;
    }
    case CMotionPipe::notOpened:
        m_news.pipeBroken = true;
        // "RingThreadProc" names no function of ours: the two start-up
        // traces keep the text they have always had, which logs are searched for.
        TraceStartFailure(m_traces, "RingThreadProc: CreateFile (pipe) failed: %x, %s\n");
        break;
    case CMotionPipe::onlyForeign:
        m_news.pipeBroken = true;
        break;
    case CMotionPipe::noEvent:
        TraceStartFailure(m_traces, "RingThreadProc: CreateEvent (read) failed: %x, %s\n");
        break;
    }
    // Every end held, the tracker's and other processes', is let go before
    // the thread leaves: nothing after Leave runs.
    m_pipe.Close();
    m_traces.Stop(kTraceFlushMs);
    Leave();
}

bool CPipeReader::CreateSuspended(IPipeReaderOwner& owner, IRaySink& rays)
{
    if (IsAlive())
        return false;
    if (!m_stop)
        m_stop.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_stop || !m_drain.Prepare())
        return false;
    ResetEvent(m_stop.Get());
    m_owner = &owner;
    m_rays = &rays;
    m_resumed = false;
    m_stopping = false;
    m_news.pipeBroken = false;
    m_news.lastFrameMs = ReaderClockMsNow();
    DWORD threadId = 0;
    m_hPipeThread.Attach(CreateThread(nullptr, 0, PipeThreadProc, this, CREATE_SUSPENDED, &threadId));
    m_bJoinable = m_hPipeThread.IsValid();
    m_createdThreadId = m_bJoinable ? threadId : 0;
    m_dwPipeThreadId = m_createdThreadId;
    return m_bJoinable;
}

bool CPipeReader::Resume()
{
    if (!m_hPipeThread || m_resumed)
        return false;
    const HMODULE self = ReferenceThisLibrary();
    if (!self)
        return false;
    // The previous suspend count: 0 or 1 means the thread runs now; more,
    // or all bits set for a failure, means it does not.
    const DWORD previous = ResumeThread(m_hPipeThread.Get());
    if (previous == 0 || previous == 1) {
        m_resumed = true;
        return true;
    }
    FreeLibrary(self);
    return false;
}

bool CPipeReader::StopAndWait()
{
    const HANDLE thread = Thread();
    m_bJoinable = false;
    if (thread) {
        m_stopping = true;
        SetEvent(m_stop.Get());
        // Left suspended it would be a thread that nothing ever resumes;
        // terminated, it could be cut off inside the system's own thread
        // start-up.
        if (!m_resumed)
            Resume();
    }
    // A reader that drops the last reference to the library runs this from
    // its own exit; it cannot wait for itself.
    bool ended = thread && IsCurrentThread();
    for (int attempt = 0; !ended && attempt < kStopWaits; ++attempt) {
        const DWORD wait = WaitForSingleObject(thread, kStopWaitMs);
        if (wait == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        // "WAIT_ABANDONED" stands for every failed wait (a thread handle
        // cannot be abandoned); the text stays as logs know it.
        if (wait != WAIT_TIMEOUT) {
            QxDebug::QXDOUT0("StopPipeThread - WAIT_ABANDONED for thread complete\r\n");
            break;
        }
        QxDebug::QXDOUT0("StopPipeThread - WAIT_TIMEOUT for thread complete\r\n");
    }
    if (!IsAlive())
        m_hPipeThread.Close();
    return ended;
}

bool CPipeReader::IsAlive() const
{
    return m_hPipeThread && WaitForSingleObject(m_hPipeThread.Get(), 0) == WAIT_TIMEOUT;
}

bool CPipeReader::HoldsLibrary() const
{
    return IsAlive() || m_traces.IsRunning();
}

bool CPipeReader::IsCurrentThread() const
{
    return m_createdThreadId != 0 && m_createdThreadId == GetCurrentThreadId();
}

bool CPipeReader::WaitUntilDrained(DWORD timeoutMs)
{
    if (!IsAlive() || !m_resumed)
        return true;
    return m_drain.Ask(m_hPipeThread.Get(), timeoutMs);
}

DWORD CPipeReader::MsSinceLastFrame() const
{
    return ReaderClockMsNow() - m_news.lastFrameMs;
}
