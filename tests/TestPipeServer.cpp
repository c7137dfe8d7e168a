#include "TestPipeServer.h"

#include <string.h>

bool CTestPipeServer::Create(DWORD bufferBytes)
{
    m_connected.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_written.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_pipe.Attach(CreateNamedPipeW(L"\\\\.\\pipe\\TKSPnOPipe", PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, bufferBytes, 0,
                                   0, nullptr));
    if (!m_pipe || !m_connected || !m_written)
        return false;
    m_connect = OVERLAPPED();
    m_connect.hEvent = m_connected.Get();
    if (ConnectNamedPipe(m_pipe.Get(), &m_connect))
        return true;
    const DWORD error = GetLastError();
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

std::vector<unsigned char> CTestPipeServer::Frame(int n, int sty)
{
    const float values[7] = {static_cast<float>(n), n + 0.25f, n + 0.5f, 0.0f,
                             static_cast<float>(-n), 1.0f, 2.0f};
    std::vector<unsigned char> frame(36, 0);
    memcpy(&frame[0], &n, 4);
    memcpy(&frame[8], &values[0], 12);
    memcpy(&frame[20], &sty, 4);
    memcpy(&frame[24], &values[4], 12);
    return frame;
}
