#include "CPipeReader.h"

#include <stdio.h>

#include "CDigitize_VantorelPlugIn.h"
#include "CTraceWriter.h"
#include "LibraryReference.h"
#include "MotionFrame.h"

const wchar_t kMotionPipeName[] = L"//./pipe/TKSPnOPipe";

namespace {

const DWORD kReadWaitMs = 500;

// Long enough for the last lines to go out; short enough that a reader whose
// trace output is blocked, and that was in its 500 ms read wait when the
// stop came, still ends within the stop's first 1200 ms wait.
const DWORD kTraceFlushMs = 300;

// Client end of the pipe and the event every read uses. Module-wide, but
// only the one reader thread that CPipeReader allows opens, uses and closes
// them.
CKernelHandle g_hPipe;
CKernelHandle g_hPipeEvent;

// Every trace of the reader goes through here.
CTraceWriter g_readerTraces;

// Trace of a failed start-up call: the code and the system's words for it.
void TraceStartFailure(const char* format)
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
    g_readerTraces.Write(format, static_cast<unsigned>(error), text);
}

DWORD BytesWaiting()
{
    DWORD available = 0;
    if (!PeekNamedPipe(g_hPipe.Get(), nullptr, 0, nullptr, &available, nullptr))
        return 0;
    return available;
}

// The pipe is a byte stream, and the reader cannot find where a frame begins
// without reading the library's header. After a torn frame it therefore
// throws away everything the pipe holds at that moment: each whole write
// that follows starts a frame again. Returns the bytes dropped.
DWORD DropWaitingBytes()
{
    unsigned char scratch[36 * 64];
    DWORD dropped = 0;
    for (DWORD left = BytesWaiting(); left > 0;) {
        DWORD count = left < sizeof(scratch) ? left : static_cast<DWORD>(sizeof(scratch));
        if (!ReadPipe(count, scratch) || count == 0)
            break;
        dropped += count;
        left -= count < left ? count : left;
    }
    return dropped;
}

void TraceDropped(DWORD dropped)
{
    if (dropped)
        g_readerTraces.Write("PipeThreadProc: %d bytes dropped to find the next frame\r\n",
                             static_cast<int>(dropped));
}

// How many of the bytes ahead in the pipe are known to be whole frames. A
// read that finds the pipe empty gets exactly one write, so it cannot straddle
// two; a read from a backlog can, when a torn frame lies in it. So before
// reading from a backlog the reader looks at its size: a whole number of
// frames is safe to read frame by frame, anything else holds a tear and is
// dropped. One look covers the whole backlog, not every frame.
class CFrameBoundary {
public:
    // False when a tear was found and dropped: read again.
    bool BeforeRead(DWORD frameSize)
    {
        if (m_wholeBytes >= frameSize)
            return true;
        m_wholeBytes = BytesWaiting();
        if (m_wholeBytes % frameSize == 0)
            return true;
        m_wholeBytes = 0;
        TraceDropped(DropWaitingBytes());
        return false;
    }
    void AfterWholeFrame(DWORD frameSize)
    {
        m_wholeBytes = m_wholeBytes > frameSize ? m_wholeBytes - frameSize : 0;
    }
    void AfterShortRead()
    {
        m_wholeBytes = 0;
        TraceDropped(DropWaitingBytes());
    }

private:
    DWORD m_wholeBytes = 0;
};

}  // namespace

DWORD WINAPI PipeThreadProc(LPVOID parameter)
{
    return CPipeReader::Run(*static_cast<CDigitize_VantorelPlugIn*>(parameter));
}

// Every way out of the reader. The thread was given a reference on this
// library when it was let go, and gives it back as it ends.
void CPipeReader::Leave(CDigitize_VantorelPlugIn& plugIn)
{
    plugIn.m_dwPipeThreadId = 0;
    LeaveThisLibrary();
}

void CPipeReader::ReadFrames(CDigitize_VantorelPlugIn& plugIn)
{
    MotionFrame frame;
    CFrameBoundary boundary;
    while (plugIn.m_bPipeThreadRunning) {
        const LONG expected = plugIn.m_nFrameSize;
        if (!boundary.BeforeRead(static_cast<DWORD>(expected)))
            continue;
        DWORD count = static_cast<DWORD>(expected);
        if (!ReadPipe(count, &frame)) {
            g_readerTraces.Write("PipeThreadProc: ReadPipe Failed\r\n");
            continue;
        }
        if (count != static_cast<DWORD>(expected)) {
            g_readerTraces.Write("PipeThreadProc: %d bytes read, %d bytes expected\r\n",
                                 static_cast<int>(count), static_cast<int>(expected));
            boundary.AfterShortRead();
            continue;
        }
        boundary.AfterWholeFrame(count);
        if (!plugIn.m_bDigitizerEnabled)
            continue;

        ON_3dRay ray;
        const unsigned int flags = MotionFrameToRay(frame, ray);
        if (flags) {
            g_readerTraces.Write("pPos: %x, pSty: %x, pOri: %x\r\n",
                                 static_cast<unsigned>(reinterpret_cast<UINT_PTR>(frame.pos)),
                                 static_cast<unsigned>(reinterpret_cast<UINT_PTR>(&frame.sty)),
                                 static_cast<unsigned>(reinterpret_cast<UINT_PTR>(frame.ori)));
            g_readerTraces.Write("Point: %f  %f  %f  , Button State %d, Ori: %f %f %f\r\n",
                                 frame.pos[0], frame.pos[1], frame.pos[2], 1, frame.ori[0],
                                 frame.ori[1], frame.ori[2]);
        }
        plugIn.SendRay(ray, flags);

        const LONG divisor = plugIn.m_nFrameDivisor > 0 ? plugIn.m_nFrameDivisor.load() : 1;
        plugIn.m_nFrameCounter = (plugIn.m_nFrameCounter + 1) % divisor;
    }
    plugIn.m_bPipeThreadRunning = 0;
}

DWORD CPipeReader::Run(CDigitize_VantorelPlugIn& plugIn)
{
    // Let go after a failed load without ever having been released: leave
    // without a trace and without touching the pipe.
    if (!plugIn.m_bPipeThreadRunning)
        Leave(plugIn);
    g_readerTraces.Start();
    g_readerTraces.Write("PipeThreadProc\r\n");

    g_hPipe.Attach(CreateFileW(kMotionPipeName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr));
    if (!g_hPipe) {
        // "RingThreadProc" names no function of ours: the two start-up
        // traces keep the text they have always had, which logs are searched for.
        TraceStartFailure("RingThreadProc: CreateFile (pipe) failed: %x, %s\n");
    } else {
        g_hPipeEvent.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!g_hPipeEvent)
            TraceStartFailure("RingThreadProc: CreateEvent (read) failed: %x, %s\n");
        else
            ReadFrames(plugIn);
    }

    g_hPipeEvent.Close();
    g_hPipe.Close();
    g_readerTraces.Stop(kTraceFlushMs);
    Leave(plugIn);
    return 0;
}

bool ReadPipe(DWORD& count, void* buffer)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = g_hPipeEvent.Get();

    const DWORD wanted = count;
    count = 0;
    const BOOL done = ReadFile(g_hPipe.Get(), buffer, wanted, &count, &overlapped);
    const bool started = done || GetLastError() == ERROR_IO_PENDING;

    const DWORD wait = WaitForSingleObject(g_hPipeEvent.Get(), kReadWaitMs);
    if (wait == WAIT_OBJECT_0)
        return GetOverlappedResult(g_hPipe.Get(), &overlapped, &count, TRUE) != FALSE;

    if (!started)
        return false;
    // The read still owns the record and the buffer, both on this thread's
    // stack: cancel it and wait until it has really finished before they go.
    // A read that completed before the cancel took effect keeps its frame.
    const BOOL cancelled = CancelIo(g_hPipe.Get());
    DWORD got = 0;
    const BOOL completed = GetOverlappedResult(g_hPipe.Get(), &overlapped, &got, TRUE);
    if (cancelled)
        ResetEvent(g_hPipeEvent.Get());
    if (completed && got > 0) {
        count = got;
        return true;
    }
    return false;
}

bool CPipeReader::Create(CDigitize_VantorelPlugIn& plugIn, DWORD& threadId)
{
    threadId = 0;
    if (IsAlive())
        return false;
    m_thread.Attach(CreateThread(nullptr, 0, PipeThreadProc, &plugIn, CREATE_SUSPENDED, &threadId));
    return m_thread.IsValid();
}

bool CPipeReader::Release()
{
    if (!m_thread)
        return false;
    const HMODULE self = ReferenceThisLibrary();
    if (!self)
        return false;
    // The previous suspend count: 0 or 1 means the thread runs now; more,
    // or all bits set for a failure, means it does not.
    const DWORD previous = ResumeThread(m_thread.Get());
    if (previous == 0 || previous == 1)
        return true;
    FreeLibrary(self);
    return false;
}

void CPipeReader::Discard(DWORD waitMs)
{
    if (m_thread && Release() && WaitForSingleObject(m_thread.Get(), waitMs) == WAIT_OBJECT_0)
        m_thread.Close();
}

bool CPipeReader::IsAlive() const
{
    return m_thread && WaitForSingleObject(m_thread.Get(), 0) == WAIT_TIMEOUT;
}

bool CPipeReader::HoldsLibrary() const
{
    return IsAlive() || g_readerTraces.IsRunning();
}

bool CPipeReader::IsCurrentThread() const
{
    return m_thread && GetThreadId(m_thread.Get()) == GetCurrentThreadId();
}

void CPipeReader::WaitUntilDrained(DWORD timeoutMs) const
{
    // A peek from another thread takes nothing out of the pipe.
    const DWORD start = GetTickCount();
    while (IsAlive() && BytesWaiting() > 0 && GetTickCount() - start < timeoutMs)
        Sleep(10);
}

void CPipeReader::Forget()
{
    if (!IsAlive())
        m_thread.Close();
}
