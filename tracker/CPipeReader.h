// The plug-in's one reader thread: takes frames out of the tracker's pipe and
// hands them to the host as rays. CPipeReader owns the thread and the
// reference on this library that the running thread holds; the thread, and
// no one else, opens and closes the pipe and its event, and starts and ends
// the thread that writes its traces (CTraceWriter).
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

class CDigitize_VantorelPlugIn;

// Start routine of the reader; the parameter is the plug-in object.
DWORD WINAPI PipeThreadProc(LPVOID parameter);

// One overlapped read of count bytes from the reader's pipe, waiting at most
// 500 ms. On true, count holds the bytes read. Reader thread only.
bool ReadPipe(DWORD& count, void* buffer);

class CPipeReader {
public:
    CPipeReader() = default;
    CPipeReader(const CPipeReader&) = delete;
    CPipeReader& operator=(const CPipeReader&) = delete;

    // Creates the thread suspended. Refuses while a thread made earlier is
    // still alive, so there is never more than one reader and the module's
    // pipe and event never have two users.
    bool Create(CDigitize_VantorelPlugIn& plugIn, DWORD& threadId);

    // Lets the created thread run; false when it does not run. From here
    // until its last instruction the thread holds a reference on this
    // library, so a host that frees the library never pulls the code from
    // under it.
    bool Release();

    // Ends a created thread that will never be released: it is let go with
    // the running flag clear, so it leaves before it traces or touches the
    // pipe, and is waited for.
    void Discard(DWORD waitMs);

    // The thread made last, null when there is none; the handle stays ours.
    HANDLE Thread() const { return m_thread.Get(); }
    bool IsAlive() const;
    // The reader, or the thread that writes its traces, still runs and
    // keeps this library loaded.
    bool HoldsLibrary() const;
    bool IsCurrentThread() const;

    // Waits, at most timeoutMs, while the reader takes what lies in the pipe.
    void WaitUntilDrained(DWORD timeoutMs) const;

    // Forgets a thread that has ended.
    void Forget();

    // The body of PipeThreadProc.
    static DWORD Run(CDigitize_VantorelPlugIn& plugIn);

private:
    static void ReadFrames(CDigitize_VantorelPlugIn& plugIn);
    [[noreturn]] static void Leave(CDigitize_VantorelPlugIn& plugIn);

    CKernelHandle m_thread;
};
