/*
 * Plays the pipe's server end for one reader. Create makes the pipe and starts an overlapped
 * connect, and WaitForReader waits for that connect's event. Write blocks until each write
 * completes, and Close ends the connection. NumberedFrame and Frame build frames whose values come
 * from n, so a test can tell which frame reached the reader.
 */
#include "TestPipeServer.h"

#include <string.h>

bool CTestPipeServer::Create(DWORD bufferBytes)
{
    m_connected.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_written.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The pipe is outbound only, in byte mode, with a single instance; it is overlapped so that
    // the connect does not block Create.
    m_pipe.Attach(CreateNamedPipeW(L"\\\\.\\pipe\\TKSPnOPipe", PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, bufferBytes, 0,
                                   0, nullptr));
    if (!m_pipe || !m_connected || !m_written)
        return false;
    m_connect = OVERLAPPED();
    m_connect.hEvent = m_connected.Get();
    // m_connect is a member because the pending connect keeps using it until a reader arrives.
    if (ConnectNamedPipe(m_pipe.Get(), &m_connect))
        return true;
    const DWORD error = GetLastError();
    // A reader that opened its end before this call leaves the event unset, so it is set here for
    // WaitForReader.
    if (error == ERROR_PIPE_CONNECTED)
        SetEvent(m_connected.Get());
    return error == ERROR_IO_PENDING || error == ERROR_PIPE_CONNECTED;
}

bool CTestPipeServer::WaitForReader(DWORD timeoutMs)
{
    return WaitForSingleObject(m_connected.Get(), timeoutMs) == WAIT_OBJECT_0;
}

bool CTestPipeServer::Write(const void* bytes, DWORD count)
{
    OVERLAPPED ov = {};
    ov.hEvent = m_written.Get();
    DWORD done = 0;
    if (!WriteFile(m_pipe.Get(), bytes, count, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING)
        return false;
    // Waits for the write to finish; a short write counts as failure.
    return GetOverlappedResult(m_pipe.Get(), &ov, &done, TRUE) && done == count;
}

void CTestPipeServer::Close()
{
    if (m_pipe) {
        CancelIo(m_pipe.Get());
        DisconnectNamedPipe(m_pipe.Get());
    }
    m_pipe.Close();
}

MotionFrame CTestPipeServer::NumberedFrame(int n, int sty)
{
    MotionFrame frame = {};
    memcpy(frame.header, &n, sizeof(n));
    frame.pos[0] = static_cast<float>(n);
    frame.pos[1] = n + 0.25f;
    frame.pos[2] = n + 0.5f;
    frame.sty = sty;
    frame.ori[0] = static_cast<float>(-n);
    frame.ori[1] = 1.0f;
    frame.ori[2] = 2.0f;
    return frame;
}

std::vector<unsigned char> CTestPipeServer::Frame(int n, int sty)
{
    const MotionFrame frame = NumberedFrame(n, sty);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&frame);
    return std::vector<unsigned char>(bytes, bytes + sizeof(frame));
}
