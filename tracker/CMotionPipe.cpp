#include "CMotionPipe.h"

#include "CTraceWriter.h"

CMotionPipe::ServerQuery CMotionPipe::SystemServerQuery()
{
    // Looked up rather than imported: a system without it still reads the
    // pipe, unchecked, instead of refusing the plug-in at load.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel)
        return nullptr;
    return reinterpret_cast<ServerQuery>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetNamedPipeServerProcessId")));
}

// The tracker's library runs inside the host's process, so an end that
// another process serves is not the tracker's, whatever the name says: its
// instance is kept busy until Close, and the name opened again to reach
// another. A query that cannot answer proves nothing against the end, and
// the tracker's pipe has one instance only: that end is read.
CMotionPipe::OpenResult CMotionPipe::Open(const wchar_t* name, CTraceWriter& traces)
{
    Close();
    int foreign = 0;  // others' ends seen
    for (;;) {
        m_end.Attach(CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OVERLAPPED, nullptr));
        if (!m_end)
            break;
        if (IsServedHere(traces)) {
            m_event.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            return m_event ? opened : noEvent;
        }
        if (foreign == kForeignEnds) {
            m_end.Close();
            ++foreign;
            break;
        }
        m_foreignEnds[foreign++].Attach(m_end.Detach());
    }
    if (foreign == 0)
        return notOpened;
    // Whether the name then had no instance left to open or the reader gave
    // up, only others serve it.
    traces.Write("PipeThreadProc: no end of the pipe is served by this process; %d ends of "
                 "others passed over\r\n",
                 foreign);
    return onlyForeign;
}

bool CMotionPipe::IsServedHere(CTraceWriter& traces) const
{
    if (!m_query)
        return true;
    ULONG server = 0;
    if (!m_query(m_end.Get(), &server)) {
        traces.Write("PipeThreadProc: the pipe's server could not be asked (error %u); its end "
                     "is read\r\n",
                     static_cast<unsigned>(GetLastError()));
        return true;
    }
    if (server == GetCurrentProcessId())
        return true;
    traces.Write("PipeThreadProc: the pipe's server is process %lu, not this one; its end is "
                 "kept busy\r\n",
                 server);
    return false;
}

void CMotionPipe::Close()
{
    m_event.Close();
    m_end.Close();
    for (CKernelHandle& end : m_foreignEnds)
        end.Close();
    m_broken = false;
}

// A read that fails because the writer's end has closed tells that the
// stream is gone, not merely quiet.
void CMotionPipe::NoteError(DWORD error)
{
    if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)
        m_broken = true;
}

bool CMotionPipe::StartRead(void* buffer, DWORD size)
{
    m_overlapped = OVERLAPPED();
    m_overlapped.hEvent = m_event.Get();
    if (ReadFile(m_end.Get(), buffer, size, nullptr, &m_overlapped))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING)
        return true;
    NoteError(error);
    SetLastError(error);
    return false;
}

bool CMotionPipe::FinishRead(DWORD& count)
{
    count = 0;
    if (GetOverlappedResult(m_end.Get(), &m_overlapped, &count, TRUE))
        return true;
    NoteError(GetLastError());
    return false;
}

CMotionPipe::CancelEnd CMotionPipe::CancelRead(DWORD& count)
{
    const BOOL cancelled = CancelIo(m_end.Get());
    count = 0;
    const BOOL completed = GetOverlappedResult(m_end.Get(), &m_overlapped, &count, TRUE);
    const DWORD error = completed ? ERROR_SUCCESS : GetLastError();
    if (cancelled)
        ResetEvent(m_event.Get());
    if (completed)
        return count > 0 ? cancelDone : cancelCancelled;
    if (error == ERROR_OPERATION_ABORTED)
        return cancelCancelled;
    NoteError(error);
    return cancelFailed;
}

DWORD CMotionPipe::BytesWaiting() const
{
    DWORD available = 0;
    if (!PeekNamedPipe(m_end.Get(), nullptr, 0, nullptr, &available, nullptr))
        return 0;
    return available;
}
