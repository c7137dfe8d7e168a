// The plug-in's one reader thread: takes frames out of the tracker's pipe and
// hands them to its owner as rays. CPipeReader alone owns the thread, its
// stop request and the reference on this library that the running thread
// holds; the thread, and no one else, opens and closes the pipe and its
// event, and starts and ends the thread that writes its traces
// (CTraceWriter). The owner is reached only through IPipeReaderOwner.
#pragma once

#include <windows.h>

#include <atomic>

#include "IPipeReaderOwner.h"
#include "UniqueHandle.h"

class CPipeReader {
public:
    CPipeReader() = default;
    CPipeReader(const CPipeReader&) = delete;
    CPipeReader& operator=(const CPipeReader&) = delete;

    // Creates the thread suspended, reading for owner. Refuses while a
    // thread made earlier is still alive, so there is never more than one
    // reader and the module's pipe and event never have two users.
    bool Start(IPipeReaderOwner& owner, DWORD& threadId);

    // Lets the created thread run; false when it does not run. From here
    // until its last instruction the thread holds a reference on this
    // library, so a host that frees the library never pulls the code from
    // under it.
    bool Release();

    // Asks the thread to end once its owner no longer wants it to read: a
    // pending read is woken at once, and a thread never let go is let go now
    // so that it leaves before it traces or touches the pipe. Returns at
    // once; the join is the caller's wait on Thread().
    void Stop();

    // The thread made last, null when there is none; the handle stays ours.
    HANDLE Thread() const { return m_thread.Get(); }
    bool IsAlive() const;
    // The reader, or the thread that writes its traces, still runs and
    // keeps this library loaded.
    bool HoldsLibrary() const;
    bool IsCurrentThread() const;

    // Waits, at most timeoutMs, until the reader has found the pipe empty:
    // once the writer has stopped, everything it wrote has been handed on.
    // False when the reader did not say so in time.
    bool WaitUntilDrained(DWORD timeoutMs);

    // Forgets a thread that has ended.
    void Forget();

    // What the reader has seen of the stream, for its owner's thread: the
    // pipe's writer has gone (its reads fail for that reason, or the pipe
    // could not be opened), and how long ago the last whole frame came (from
    // the reader's start while none has).
    bool PipeBroken() const { return m_pipeBroken; }
    DWORD MsSinceLastFrame() const { return GetTickCount() - m_lastFrameTick; }

    // Frames of the streams so far that were read whole but not handed
    // over because their position was not a finite number.
    LONG FramesWithoutPosition() const { return m_framesWithoutPosition; }

private:
    // Start routine of the thread; the parameter is this reader.
    static DWORD WINAPI PipeThreadProc(LPVOID parameter);
    void Run();
    void ReadFrames();
    bool OpenPipe(CKernelHandle* foreignEnds, int capacity);
    bool ReadPipe(DWORD& count, void* buffer);
    DWORD WaitForRead(const OVERLAPPED& overlapped, bool readStarted);
    DWORD DropWaitingBytes();
    void NoteReadError(DWORD error);
    [[noreturn]] void Leave();

    IPipeReaderOwner* m_owner = nullptr;
    CKernelHandle m_thread;
    bool m_released = false;
    CKernelHandle m_stop;        // manual reset: the owner wants the thread to end
    CKernelHandle m_drainAsked;  // manual reset: the owner asks whether the pipe is empty
    CKernelHandle m_drained;     // manual reset: the reader's answer
    std::atomic<LONG> m_framesWithoutPosition{0};
    std::atomic<bool> m_pipeBroken{false};
    std::atomic<DWORD> m_lastFrameTick{0};
};
