#include "CPipeReader.h"

#include <stdio.h>

#include "CTraceWriter.h"
#include "LibraryReference.h"
#include "FramePeriod.h"
#include "MotionFrame.h"
#include "StylusSmoother.h"

const wchar_t kMotionPipeName[] = L"//./pipe/TKSPnOPipe";

namespace {

const DWORD kReadWaitMs = 500;

// How long a pressed frame's hand-over waits for its two trace lines to be
// written, so that they come before what the host makes of the ray. Output
// that is slower than that is not waited for again until it has caught up.
const DWORD kTraceWaitMs = 20;

// Instances of the pipe's name that another process serves, that the reader
// opens and holds before it gives up on finding the tracker's own. A hostile
// server can add instances without end; the tracker's own instance is
// listening already, so a few are plenty.
const int kForeignEnds = 8;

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

void TraceWithoutPosition(int frames)
{
    if (frames)
        g_readerTraces.Write("PipeThreadProc: %d frames not handed over: their position is not a "
                             "number\r\n",
                             frames);
}

void TraceDropped(DWORD dropped)
{
    if (dropped)
        g_readerTraces.Write("PipeThreadProc: %d bytes dropped to find the next frame\r\n",
                             static_cast<int>(dropped));
}

// Frames are taken out of the pipe up to this many at a time. A read that
// finds the pipe empty gets exactly one write, so it cannot straddle two; a
// read from a backlog takes what waits, up to the buffer. The bytes of a read
// that does not fill the buffer are whole writes, so a count that is not a
// whole number of frames shows a tear, and they are dropped together with
// whatever waits behind them. A read that fills the buffer may have cut a
// backlog short: one look at what is left (PeekNamedPipe) says whether the
// backlog as a whole is whole frames, and covers it to its end. So the pipe
// is looked at only in a backlog longer than the buffer, never frame by frame.
const DWORD kReadFrames = 64;

class CBacklog {
public:
    // After a read of count bytes that filled a buffer of capacity: false
    // when the backlog it came from holds a tear.
    bool IsWhole(DWORD count, DWORD capacity, DWORD frameSize)
    {
        if (count % frameSize != 0) {
            m_wholeBytes = 0;
            return false;
        }
        if (count < capacity || m_wholeBytes >= count) {
            m_wholeBytes = m_wholeBytes > count ? m_wholeBytes - count : 0;
            return true;
        }
        m_wholeBytes = BytesWaiting();
        if (m_wholeBytes % frameSize == 0)
            return true;
        m_wholeBytes = 0;
        return false;
    }
    void Forget() { m_wholeBytes = 0; }

private:
    DWORD m_wholeBytes = 0;  // bytes ahead known to be whole frames
};

LONGLONG CounterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LONGLONG CounterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// The smoothing of one stream as the owner asks for it: the smoother starts
// afresh whenever the level changes or the host enables the digitizer again.
class CStreamSmoothing {
public:
    void Apply(IPipeReaderOwner& owner, ON_3dRay& ray, double period)
    {
        const SmoothingLevel level = owner.Smoothing();
        const LONG enables = owner.EnableCount();
        if (level != m_level || enables != m_enables) {
            m_smoother = StylusSmoother(level);
            m_level = level;
            m_enables = enables;
        }
        if (level == SmoothingLevel::Off)
            return;
        double point[3] = {ray.m_P.x, ray.m_P.y, ray.m_P.z};
        double direction[3] = {ray.m_V.x, ray.m_V.y, ray.m_V.z};
        m_smoother.Apply(point, direction, period);
        ray.m_P = ON_3dPoint(point[0], point[1], point[2]);
        ray.m_V = ON_3dVector(direction[0], direction[1], direction[2]);
    }

private:
    StylusSmoother m_smoother;
    SmoothingLevel m_level = SmoothingLevel::Off;
    LONG m_enables = -1;
};

}  // namespace

DWORD WINAPI CPipeReader::PipeThreadProc(LPVOID parameter)
{
    static_cast<CPipeReader*>(parameter)->Run();
    return 0;
}

// Every way out of the reader. The thread was given a reference on this
// library when it was let go, and gives it back as it ends.
void CPipeReader::Leave()
{
    m_owner->OnReaderEnded();
    LeaveThisLibrary();
}

// The pipe is a byte stream, and the reader cannot find where a frame begins
// without reading the library's header. After a torn frame it therefore
// throws away everything the pipe holds at that moment: each whole write
// that follows starts a frame again. Returns the bytes dropped.
DWORD CPipeReader::DropWaitingBytes()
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

void CPipeReader::ReadFrames()
{
    IPipeReaderOwner& owner = *m_owner;
    MotionFrame frames[kReadFrames];
    CBacklog backlog;
    // Each stream is measured and smoothed afresh.
    FramePeriod period(CounterFrequency());
    CStreamSmoothing smoothing;
    int withoutPosition = 0;  // the current run of such frames
    // The size is fixed before the reader is let go; frames of any other
    // size than the record's could not be taken apart.
    const LONG expected = owner.FrameSize();
    const DWORD frameBytes = static_cast<DWORD>(expected);
    if (frameBytes != sizeof(MotionFrame)) {
        g_readerTraces.Write("PipeThreadProc: frames of %d bytes cannot be read\r\n",
                             static_cast<int>(expected));
        owner.OnReaderLeftLoop();
        return;
    }
    while (owner.KeepReading()) {
        DWORD count = sizeof(frames);
        if (!ReadPipe(count, frames)) {
            // A read that the stop ended is no failure to report.
            if (owner.KeepReading())
                g_readerTraces.Write("PipeThreadProc: ReadPipe Failed\r\n");
            continue;
        }
        if (count < frameBytes) {
            g_readerTraces.Write("PipeThreadProc: %d bytes read, %d bytes expected\r\n",
                                 static_cast<int>(count), static_cast<int>(expected));
            backlog.Forget();
            TraceDropped(DropWaitingBytes());
            continue;
        }
        if (!backlog.IsWhole(count, sizeof(frames), frameBytes)) {
            TraceDropped(count + DropWaitingBytes());
            continue;
        }
        m_lastFrameTick = GetTickCount();
        for (DWORD i = 0; i < count / frameBytes; ++i) {
            const MotionFrame& frame = frames[i];
            period.Arrived(CounterNow());
            if (!owner.IsDigitizerEnabled())
                continue;

            // Checked before the smoothing, whose state one such value would
            // spoil for good.
            if (!HasFinitePosition(frame)) {
                ++withoutPosition;
                ++m_framesWithoutPosition;
                continue;
            }
            TraceWithoutPosition(withoutPosition);
            withoutPosition = 0;

            ON_3dRay ray;
            const unsigned int flags = MotionFrameToRay(frame, ray);
            smoothing.Apply(owner, ray, period.Seconds());
            if (flags) {
                g_readerTraces.Write("pPos: %x, pSty: %x, pOri: %x\r\n",
                                     static_cast<unsigned>(reinterpret_cast<UINT_PTR>(frame.pos)),
                                     static_cast<unsigned>(reinterpret_cast<UINT_PTR>(&frame.sty)),
                                     static_cast<unsigned>(reinterpret_cast<UINT_PTR>(frame.ori)));
                const unsigned last = g_readerTraces.Write(
                    "Point: %f  %f  %f  , Button State %d, Ori: %f %f %f\r\n", frame.pos[0],
                    frame.pos[1], frame.pos[2], 1, frame.ori[0], frame.ori[1], frame.ori[2]);
                g_readerTraces.WaitWritten(last, kTraceWaitMs);
            }
            owner.SendFrameRay(ray, flags);
            owner.CountFrame();
        }
    }
    TraceWithoutPosition(withoutPosition);
    owner.OnReaderLeftLoop();
}

void CPipeReader::Run()
{
    // Let go after a failed start without ever having been released: leave
    // without a trace and without touching the pipe.
    if (!m_owner->KeepReading())
        Leave();
    g_readerTraces.Start();
    g_readerTraces.Write("PipeThreadProc\r\n");

    CKernelHandle foreignEnds[kForeignEnds];
    if (!OpenPipe(foreignEnds, kForeignEnds)) {
        m_pipeBroken = true;
        // "RingThreadProc" names no function of ours: the two start-up
        // traces keep the text they have always had, which logs are searched for.
        TraceStartFailure("RingThreadProc: CreateFile (pipe) failed: %x, %s\n");
    } else {
        g_hPipeEvent.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!g_hPipeEvent)
            TraceStartFailure("RingThreadProc: CreateEvent (read) failed: %x, %s\n");
        else
            ReadFrames();
    }

    g_hPipeEvent.Close();
    g_hPipe.Close();
    g_readerTraces.Stop(kTraceFlushMs);
    Leave();
}

// Opens the client end of the tracker's pipe as this process serves it. The
// tracker's library runs inside the host's process, so an end that another
// process serves is not the tracker's, whatever the name says: its instance
// is kept busy in foreignEnds until the reader ends, and the name opened
// again to reach another. False, with the last error set, when no instance
// of this process's could be reached.
bool CPipeReader::OpenPipe(CKernelHandle* foreignEnds, int capacity)
{
    for (int foreign = 0;; ++foreign) {
        g_hPipe.Attach(CreateFileW(kMotionPipeName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OVERLAPPED, nullptr));
        if (!g_hPipe)
            return false;
        ULONG server = 0;
        if (GetNamedPipeServerProcessId(g_hPipe.Get(), &server) && server == GetCurrentProcessId())
            return true;
        g_readerTraces.Write("PipeThreadProc: the pipe's server is process %lu, not this one; "
                             "its end is kept busy\r\n",
                             server);
        if (foreign == capacity) {
            g_hPipe.Close();
            SetLastError(ERROR_PIPE_BUSY);
            return false;
        }
        foreignEnds[foreign].Attach(g_hPipe.Detach());
    }
}

// Waits at most 500 ms for the read to complete. A stop request ends the
// wait at once. A question whether the pipe is empty is answered on the way,
// from what the reader knows: a read that is still waiting found nothing.
DWORD CPipeReader::WaitForRead(const OVERLAPPED& overlapped, bool readStarted)
{
    const HANDLE events[] = {g_hPipeEvent.Get(), m_stop.Get(), m_drainAsked.Get()};
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        const DWORD left = elapsed < kReadWaitMs ? kReadWaitMs - elapsed : 0;
        const DWORD wait = WaitForMultipleObjects(3, events, FALSE, left);
        if (wait == WAIT_OBJECT_0 + 1)
            return WAIT_TIMEOUT;
        if (wait != WAIT_OBJECT_0 + 2)
            return wait;
        // A read that failed at once has a broken pipe behind it, which holds
        // nothing for us either.
        if (!readStarted || !HasOverlappedIoCompleted(&overlapped)) {
            ResetEvent(m_drainAsked.Get());
            SetEvent(m_drained.Get());
        } else {
            // The read has its bytes; the completion wakes the next wait.
            Sleep(0);
        }
    }
}

// A read that fails because the writer's end has closed tells the owner
// that the stream is gone, not merely quiet.
void CPipeReader::NoteReadError(DWORD error)
{
    if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)
        m_pipeBroken = true;
}

// One overlapped read of count bytes from the pipe. On true, count holds the
// bytes read.
bool CPipeReader::ReadPipe(DWORD& count, void* buffer)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = g_hPipeEvent.Get();

    const DWORD wanted = count;
    count = 0;
    const BOOL done = ReadFile(g_hPipe.Get(), buffer, wanted, &count, &overlapped);
    const DWORD error = done ? ERROR_SUCCESS : GetLastError();
    const bool started = done || error == ERROR_IO_PENDING;
    NoteReadError(error);

    const DWORD wait = WaitForRead(overlapped, started);
    if (wait == WAIT_OBJECT_0) {
        if (GetOverlappedResult(g_hPipe.Get(), &overlapped, &count, TRUE))
            return true;
        NoteReadError(GetLastError());
        return false;
    }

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

bool CPipeReader::Start(IPipeReaderOwner& owner, DWORD& threadId)
{
    threadId = 0;
    if (IsAlive())
        return false;
    for (CKernelHandle* event : {&m_stop, &m_drainAsked, &m_drained}) {
        if (!*event)
            event->Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!*event)
            return false;
        ResetEvent(event->Get());
    }
    m_owner = &owner;
    m_released = false;
    m_pipeBroken = false;
    m_lastFrameTick = GetTickCount();
    m_thread.Attach(CreateThread(nullptr, 0, PipeThreadProc, this, CREATE_SUSPENDED, &threadId));
    return m_thread.IsValid();
}

bool CPipeReader::Release()
{
    if (!m_thread || m_released)
        return false;
    const HMODULE self = ReferenceThisLibrary();
    if (!self)
        return false;
    // The previous suspend count: 0 or 1 means the thread runs now; more,
    // or all bits set for a failure, means it does not.
    const DWORD previous = ResumeThread(m_thread.Get());
    if (previous == 0 || previous == 1) {
        m_released = true;
        return true;
    }
    FreeLibrary(self);
    return false;
}

void CPipeReader::Stop()
{
    if (!m_thread)
        return;
    SetEvent(m_stop.Get());
    // Left suspended it would be a thread that nothing ever resumes;
    // terminated, it could be cut off inside the system's own thread start-up.
    if (!m_released)
        Release();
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

bool CPipeReader::WaitUntilDrained(DWORD timeoutMs)
{
    if (!IsAlive() || !m_released)
        return true;
    ResetEvent(m_drained.Get());
    SetEvent(m_drainAsked.Get());
    const HANDLE answers[] = {m_drained.Get(), m_thread.Get()};
    const DWORD wait = WaitForMultipleObjects(2, answers, FALSE, timeoutMs);
    ResetEvent(m_drainAsked.Get());
    return wait == WAIT_OBJECT_0 || wait == WAIT_OBJECT_0 + 1;
}

void CPipeReader::Forget()
{
    if (!IsAlive())
        m_thread.Close();
}
