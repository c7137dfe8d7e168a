// Server end of the export pipe: one instance, one reader, overlapped writes
// of whole frames with at most one write in flight.
//
// Threads: the host's thread creates and closes the pipe while no stream
// runs; while a stream runs only the device thread touches the object.
#pragma once

#include "TksHandle.h"

class TksPipeWriter {
public:
    enum { MaxFrameBytes = 64 };
    enum Outcome { Sent, NoReader, Full };

    TksPipeWriter();
    ~TksPipeWriter();

    // name in either slash style ("//./pipe/X" or "\\.\pipe\X").
    bool Create(const wchar_t* name, DWORD outBufferBytes, DWORD* error);
    bool IsOpen() const { return m_pipe.IsValid(); }
    void Close();

    // Takes note of a reader that arrived and of a write that completed.
    void Poll();
    // One frame of size bytes (up to MaxFrameBytes) as one write; Sent means
    // the write is done or in flight. bytes below size writes a torn frame on
    // purpose (fault injection).
    Outcome Write(const unsigned char* frame, DWORD size, LONGLONG qpc, DWORD bytes);
    // One frame as two writes, the second once the first is in the pipe
    // (fault injection: a frame that arrives in parts); firstBytes below size.
    Outcome WriteSplit(const unsigned char* frame, DWORD size, LONGLONG qpc, DWORD firstBytes);
    // Waits until the write in flight, if any, has completed; false when it
    // is still in flight after timeoutMs.
    bool WaitForWrite(DWORD timeoutMs);
    // Cancels the write in flight and waits for it to end; the frame counts
    // as dropped unless it still got through.
    void CancelWrite();
    // Waits at most timeoutMs until the reader has taken everything written,
    // as a device's last frames stay readable after it went. A plain flush
    // would wait for good on a reader that reads no more. False when the
    // reader had not taken it all in time.
    bool FlushWithin(DWORD timeoutMs);
    // A listen belongs to the thread that issued it (CancelIo on thread
    // exit): the device thread drops its listen before it ends, and the
    // host's thread listens again.
    void StopListening();
    void Listen();

private:
    TksPipeWriter(const TksPipeWriter&) = delete;
    TksPipeWriter& operator=(const TksPipeWriter&) = delete;

    void Connected();
    void ReaderGone();
    void WriteDone(bool ok, DWORD bytes, LONG* droppedCounter);
    bool WriteWhole(const unsigned char* bytes, DWORD count);

    TksHandle m_pipe;
    TksHandle m_connectEvent;
    TksHandle m_writeEvent;
    OVERLAPPED m_connectOv;
    OVERLAPPED m_writeOv;
    bool m_bListening;
    bool m_bConnected;
    bool m_bWritePending;
    unsigned char m_pending[MaxFrameBytes];
    DWORD m_pendingSize;       // the whole frame's
    DWORD m_pendingBytes;      // what its write carries
    bool m_bPendingLogged;
};
