/*
 * Writes frames to a single-instance outbound named pipe with overlapped I/O. Create opens the
 * pipe and starts a listen. Poll, called by the user of the writer, notices a reader's arrival and
 * the end of the one write in flight. WriteDone then turns each finished write into a count in
 * TksStats and drops the frame from the frame log unless it arrived whole. When the reader goes,
 * the pipe is disconnected and a new listen starts at once. Close cancels any write or listen
 * before the handles go, because their OVERLAPPED blocks and buffer are members.
 */
#include <string.h>

#include <string>

#include "TksFrameLog.h"
#include "TksPipeWriter.h"
#include "TksStats.h"

namespace {
bool IsReaderGone(DWORD error)
{
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

DWORD WINAPI FlushPipe(LPVOID pipe)
{
    return ::FlushFileBuffers(static_cast<HANDLE>(pipe)) ? 0 : 1;
}
}

TksPipeWriter::TksPipeWriter()
    : m_bListening(false), m_bConnected(false), m_bWritePending(false),
      m_pendingSize(0), m_pendingBytes(0), m_bPendingLogged(false)
{
    memset(&m_connectOv, 0, sizeof(m_connectOv));
    memset(&m_writeOv, 0, sizeof(m_writeOv));
    memset(m_pending, 0, sizeof(m_pending));
}

TksPipeWriter::~TksPipeWriter()
{
    Close();
}

bool TksPipeWriter::Create(const wchar_t* name, DWORD outBufferBytes, DWORD* error)
{
    // A second Create starts from nothing: the old pipe and events are closed first.
    Close();

    std::wstring path(name);
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }

    m_connectEvent.Attach(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_writeEvent.Attach(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The error is read before Close, because the calls in Close could replace it.
    if (!m_connectEvent.IsValid() || !m_writeEvent.IsValid()) {
        *error = ::GetLastError();
        Close();
        return false;
    }
    // One instance, outbound only, with no inbound buffer; the overlapped flag lets connect and
    // write return at once.
    m_pipe.Attach(::CreateNamedPipeW(path.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                                     outBufferBytes, 0, 0, nullptr));
    if (!m_pipe.IsValid()) {
        *error = ::GetLastError();
        Close();
        return false;
    }
    Listen();
    return true;
}

void TksPipeWriter::Close()
{
    // The pending write and listen are ended first, while the handle they use is still open.
    if (m_pipe.IsValid()) {
        CancelWrite();
        StopListening();
        if (m_bConnected) {
            ::DisconnectNamedPipe(m_pipe.Get());
            m_bConnected = false;
            ::InterlockedExchange(&TksStats().readerConnected, 0);
        }
    }
    m_pipe.Close();
    m_connectEvent.Close();
    m_writeEvent.Close();
}

bool TksPipeWriter::FlushWithin(DWORD timeoutMs)
{
    if (!m_pipe.IsValid() || !m_bConnected)
        return true;
    // The flush runs on a thread of its own, so that its wait can be cut
    // short: closing the end then ends it.
    TksHandle flusher(::CreateThread(nullptr, 0, FlushPipe, m_pipe.Get(), 0, nullptr));
    if (!flusher.IsValid())
        return false;
    if (::WaitForSingleObject(flusher.Get(), timeoutMs) == WAIT_OBJECT_0)
        return true;
    ::CancelSynchronousIo(flusher.Get());
    // The cancelled flush gets a second to end before the reader is dropped.
    if (::WaitForSingleObject(flusher.Get(), 1000) != WAIT_OBJECT_0) {
        // Still in the flush: dropping the reader's end below ends it.
        ::DisconnectNamedPipe(m_pipe.Get());
        ::WaitForSingleObject(flusher.Get(), 1000);
    }
    return false;
}

void TksPipeWriter::Listen()
{
    if (!m_pipe.IsValid() || m_bListening || m_bConnected)
        return;
    for (;;) {
        memset(&m_connectOv, 0, sizeof(m_connectOv));
        m_connectOv.hEvent = m_connectEvent.Get();
        ::ResetEvent(m_connectEvent.Get());
        if (::ConnectNamedPipe(m_pipe.Get(), &m_connectOv)) {
            Connected();
            return;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_IO_PENDING) {
            m_bListening = true;
            return;
        }
        // A reader that opened the pipe before ConnectNamedPipe is already connected, even though
        // the call reports failure.
        if (error == ERROR_PIPE_CONNECTED) {
            Connected();
            return;
        }
        // Any other error leaves the pipe neither listening nor connected until Listen is called
        // again.
        if (error != ERROR_NO_DATA)
            return;
        // A reader came and went before we listened: clear it and listen again.
        ::DisconnectNamedPipe(m_pipe.Get());
    }
}

void TksPipeWriter::StopListening()
{
    if (!m_bListening)
        return;
    ::CancelIoEx(m_pipe.Get(), &m_connectOv);
    DWORD bytes = 0;
    // Waits for the cancelled connect to end, so the OVERLAPPED is free again.
    const BOOL ok = ::GetOverlappedResult(m_pipe.Get(), &m_connectOv, &bytes, TRUE);
    m_bListening = false;
    // The reader may have come just before the cancel took effect.
    if (ok)
        Connected();
}

void TksPipeWriter::Connected()
{
    m_bListening = false;
    m_bConnected = true;
    ::InterlockedExchange(&TksStats().readerConnected, 1);
}

// Disconnecting frees the single instance so a new reader can connect; the listen starts right
// away.
void TksPipeWriter::ReaderGone()
{
    ::DisconnectNamedPipe(m_pipe.Get());
    m_bConnected = false;
    ::InterlockedExchange(&TksStats().readerConnected, 0);
    Listen();
}

void TksPipeWriter::Poll()
{
    if (!m_pipe.IsValid())
        return;
    if (m_bListening && HasOverlappedIoCompleted(&m_connectOv)) {
        DWORD bytes = 0;
        m_bListening = false;
        if (::GetOverlappedResult(m_pipe.Get(), &m_connectOv, &bytes, FALSE))
            Connected();
        else
            Listen();
    }
    if (m_bWritePending && HasOverlappedIoCompleted(&m_writeOv)) {
        DWORD bytes = 0;
        const BOOL ok = ::GetOverlappedResult(m_pipe.Get(), &m_writeOv, &bytes, FALSE);
        const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
        WriteDone(ok != FALSE, bytes, &TksStats().framesDroppedNoReader);
        if (!ok && IsReaderGone(error))
            ReaderGone();
    }
}

void TksPipeWriter::WriteDone(bool ok, DWORD bytes, LONG* droppedCounter)
{
    m_bWritePending = false;
    // Example, a 36-byte frame torn at 20: a completed 20-byte write counts as short, and anything
    // else counts as dropped. Either way the frame leaves the log, which keeps only frames that
    // arrived whole.
    if (ok && bytes == m_pendingSize) {
        ::InterlockedIncrement(&TksStats().framesWritten);
        return;
    }
    if (ok && bytes == m_pendingBytes)
        ::InterlockedIncrement(&TksStats().framesWrittenShort);
    else
        ::InterlockedIncrement(droppedCounter);
    if (m_bPendingLogged)
        TksFrameLogRemoveLast();
}

TksPipeWriter::Outcome TksPipeWriter::Write(const unsigned char* frame, DWORD size, LONGLONG qpc,
                                            DWORD bytes)
{
    // size must not exceed MaxFrameBytes, the size of m_pending that the frame is copied into.
    if (!m_pipe.IsValid() || !m_bConnected)
        return NoReader;
    // A frame that finds a write still in flight is refused, not queued.
    if (m_bWritePending)
        return Full;

    // The buffer and the OVERLAPPED stay ours until the write completes.
    memcpy(m_pending, frame, size);
    m_pendingSize = size;
    // The write carries at most the whole frame: bytes 100 on a 36-byte frame sends 36.
    m_pendingBytes = bytes < size ? bytes : size;
    // The frame is logged before it is sent, and it is taken out again, either by WriteDone or
    // below, if it does not arrive whole.
    m_bPendingLogged = TksFrameLogAppend(m_pending, size, qpc);
    memset(&m_writeOv, 0, sizeof(m_writeOv));
    m_writeOv.hEvent = m_writeEvent.Get();
    ::ResetEvent(m_writeEvent.Get());
    m_bWritePending = true;

    // The write finished at once: its result is still read through the OVERLAPPED, and the frame
    // is counted here.
    if (::WriteFile(m_pipe.Get(), m_pending, m_pendingBytes, nullptr, &m_writeOv)) {
        DWORD bytes = 0;
        const BOOL ok = ::GetOverlappedResult(m_pipe.Get(), &m_writeOv, &bytes, FALSE);
        WriteDone(ok != FALSE, bytes, &TksStats().framesDroppedNoReader);
        return Sent;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_IO_PENDING)
        return Sent;

    m_bWritePending = false;
    if (m_bPendingLogged)
        TksFrameLogRemoveLast();
    if (IsReaderGone(error))
        ReaderGone();
    return NoReader;
}

bool TksPipeWriter::WaitForWrite(DWORD timeoutMs)
{
    if (!m_bWritePending)
        return true;
    ::WaitForSingleObject(m_writeEvent.Get(), timeoutMs);
    Poll();
    return !m_bWritePending;
}

// A write that must be in the pipe before the next one starts.
bool TksPipeWriter::WriteWhole(const unsigned char* bytes, DWORD count)
{
    // This uses m_writeOv, so it must run only with no write pending, as WriteSplit makes sure; it
    // leaves m_bWritePending and the counters alone.
    memset(&m_writeOv, 0, sizeof(m_writeOv));
    m_writeOv.hEvent = m_writeEvent.Get();
    ::ResetEvent(m_writeEvent.Get());
    if (!::WriteFile(m_pipe.Get(), bytes, count, nullptr, &m_writeOv) &&
        ::GetLastError() != ERROR_IO_PENDING)
        return false;
    // After a second the write is cancelled, and the blocking GetOverlappedResult then waits for
    // it to end; only a full count is success.
    if (::WaitForSingleObject(m_writeEvent.Get(), 1000) != WAIT_OBJECT_0)
        ::CancelIoEx(m_pipe.Get(), &m_writeOv);
    DWORD written = 0;
    return ::GetOverlappedResult(m_pipe.Get(), &m_writeOv, &written, TRUE) && written == count;
}

TksPipeWriter::Outcome TksPipeWriter::WriteSplit(const unsigned char* frame, DWORD size, LONGLONG qpc,
                                                 DWORD firstBytes)
{
    if (!m_pipe.IsValid() || !m_bConnected)
        return NoReader;
    if (!WaitForWrite(1000))
        return Full;
    // Example, size 36 and firstBytes 20: bytes 0 to 19 go first, then the other 16.
    memcpy(m_pending, frame, size);
    const bool logged = TksFrameLogAppend(m_pending, size, qpc);
    // framesWritten counts the frame once, and only when both parts are in; a failure takes the
    // frame back out of the log.
    if (WriteWhole(m_pending, firstBytes) &&
        WriteWhole(m_pending + firstBytes, size - firstBytes)) {
        ::InterlockedIncrement(&TksStats().framesWritten);
        return Sent;
    }
    if (logged)
        TksFrameLogRemoveLast();
    return NoReader;
}

void TksPipeWriter::CancelWrite()
{
    if (!m_bWritePending)
        return;
    ::CancelIoEx(m_pipe.Get(), &m_writeOv);
    DWORD bytes = 0;
    // This waits even after the cancel, since the write may still finish. A write that got through
    // anyway counts as written; otherwise it counts as dropped for a full pipe.
    const BOOL ok = ::GetOverlappedResult(m_pipe.Get(), &m_writeOv, &bytes, TRUE);
    WriteDone(ok != FALSE, bytes, &TksStats().framesDroppedFull);
}
