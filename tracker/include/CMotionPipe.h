// The client end of the tracker's pipe: opened only where this process
// serves it, read with one overlapped read at a time, and cancelled so that
// the read never outlives its record and buffer. Owns the end, the event
// every read signals, and the ends of other processes that it keeps busy
// while it looks for the tracker's own; Close lets go of all of them.
// (These were once the module's g_hPipe and g_hPipeEvent.)
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

class CTraceWriter;

class CMotionPipe {
public:
    // Asks which process serves a pipe's end; FALSE when it cannot say.
    typedef BOOL(WINAPI* ServerQuery)(HANDLE pipe, PULONG serverProcessId);
    // The system's query, or null where this Windows has none: then every
    // end the name opens counts as the tracker's.
    static ServerQuery SystemServerQuery();

    explicit CMotionPipe(ServerQuery query = SystemServerQuery()) : m_query(query) {}
    ~CMotionPipe() { Close(); }
    CMotionPipe(const CMotionPipe&) = delete;
    CMotionPipe& operator=(const CMotionPipe&) = delete;

    enum OpenResult {
        opened,
        notOpened,    // CreateFileW failed; the last error says why
        onlyForeign,  // every instance reached is served by another process
        noEvent       // CreateEventW failed; the last error says why
    };
    // Opens name; each foreign end found on the way, and a server query that
    // fails, is traced to traces.
    OpenResult Open(const wchar_t* name, CTraceWriter& traces);
    // Closes the end, its event and every foreign end held.
    void Close();

    // Starts one overlapped read of size bytes into buffer, which must stay
    // valid until FinishRead or CancelRead. False when the read failed at
    // once: nothing is pending then, and a broken pipe has been noted.
    bool StartRead(void* buffer, DWORD size);
    // Signalled when a started read completes.
    HANDLE ReadEvent() const { return m_event.Get(); }
    bool ReadPending() const { return !HasOverlappedIoCompleted(&m_overlapped); }
    // The completed read's byte count; false when the read failed.
    bool FinishRead(DWORD& count);
    // Cancels a started read and waits until it has let go of its buffer.
    // The read's own end: done, with count holding what it had read before
    // the cancel took effect (a read that completed meanwhile keeps its
    // bytes); cancelled, by this call; or failed on its own, as a read does
    // whose writer went just before.
    enum CancelEnd { cancelDone, cancelCancelled, cancelFailed };
    CancelEnd CancelRead(DWORD& count);

    // Bytes that wait in the pipe, unread; 0 when the pipe cannot say.
    DWORD BytesWaiting() const;
    // A read failed because the writer's end has gone.
    bool Broken() const { return m_broken; }

private:
    // Others' ends held before the reader gives up: a hostile server can
    // add instances without end, and the tracker's own is listening already.
    enum { kForeignEnds = 8 };
    bool IsServedHere(CTraceWriter& traces) const;
    void NoteError(DWORD error);

    ServerQuery m_query;
    CKernelHandle m_end;
    CKernelHandle m_event;  // manual reset
    OVERLAPPED m_overlapped = {};
    CKernelHandle m_foreignEnds[kForeignEnds];
    bool m_broken = false;
};
