// The plug-in's one reader thread: takes frames out of the tracker's pipe and
// hands their rays down a chain (IRaySink). CPipeReader alone owns the
// thread, its stop and its join, and the reference on this library that the
// running thread holds; the thread, and no one else, opens and closes the
// pipe (CMotionPipe) and starts and ends the thread that writes its traces
// (CTraceWriter). The loop itself is CFrameReadLoop's.
#pragma once

#include <windows.h>

#include <atomic>

#include "CDrainHandshake.h"
#include "CMotionPipe.h"
#include "CTraceWriter.h"
#include "IPipeReaderOwner.h"
#include "IRaySink.h"
#include "ReaderNews.h"
#include "UniqueHandle.h"

class CPipeReader {
public:
    // query: how the pipe's server is checked (CMotionPipe).
    explicit CPipeReader(CMotionPipe::ServerQuery query = CMotionPipe::SystemServerQuery())
        : m_pipe(query)
    {
    }
    CPipeReader(const CPipeReader&) = delete;
    CPipeReader& operator=(const CPipeReader&) = delete;

    // Creates the thread suspended, reading for owner into rays. Refuses
    // while a thread made earlier is still alive, so there is never more
    // than one reader.
    bool CreateSuspended(IPipeReaderOwner& owner, IRaySink& rays);

    // Resumes the created thread; false when it does not run. From here
    // until its last instruction the thread holds a reference on this
    // library, so a host that frees the library never pulls the code from
    // under it.
    bool Resume();

    // Asks the thread to end and waits for it, 1200 ms at a time, at most
    // three times, tracing each wait that runs out; a pending read is woken
    // at once, and a thread never resumed is resumed so that it leaves
    // before it traces or touches the pipe. True when the thread has ended.
    // Each thread is waited for by one stop only: without one, one failed
    // wait is traced and the answer is false. A thread that did not end is
    // still kept, so that no second one starts beside it.
    bool StopAndWait();

    // The thread to join: the one made last, until a stop has waited for
    // it; null otherwise. The handle stays ours.
    HANDLE Thread() const { return m_bJoinable ? m_hPipeThread.Get() : nullptr; }
    // The running thread's id; 0 before it was made and once it has ended.
    DWORD ThreadId() const { return m_dwPipeThreadId; }
    bool IsAlive() const;
    // The reader, or the thread that writes its traces, still runs and
    // keeps this library loaded.
    bool HoldsLibrary() const;

    // Waits, at most timeoutMs, until the reader has found the pipe empty:
    // once the writer has stopped, everything it wrote has been handed on.
    // False when the reader did not say so in time.
    bool WaitUntilDrained(DWORD timeoutMs);

    // For the owner's thread: the pipe's writer has gone, and how long ago
    // the last whole frame came (from the reader's start while none has).
    bool PipeBroken() const { return m_news.pipeBroken; }
    DWORD MsSinceLastFrame() const;
    // Frames of the streams so far that were read whole but not handed
    // over because their position was not a finite number.
    LONG FramesWithoutPosition() const { return m_news.framesWithoutPosition; }

private:
    static DWORD WINAPI PipeThreadProc(LPVOID parameter);
    void Run();
    bool IsCurrentThread() const;
    [[noreturn]] void Leave();

    IPipeReaderOwner* m_owner = nullptr;
    IRaySink* m_rays = nullptr;
    CKernelHandle m_hPipeThread;
    bool m_bJoinable = false;           // no stop has waited for the thread yet
    DWORD m_createdThreadId = 0;        // kept after the thread ends
    std::atomic<DWORD> m_dwPipeThreadId{0};  // cleared by the thread as it ends
    bool m_resumed = false;
    std::atomic<bool> m_stopping{false};
    CKernelHandle m_stop;  // manual reset: the owner wants the thread to end
    CDrainHandshake m_drain;
    ReaderNews m_news;
    CMotionPipe m_pipe;
    CTraceWriter m_traces;
};
