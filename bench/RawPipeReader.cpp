#include "RawPipeReader.h"

#include "BenchClock.h"

RawPipeReader::~RawPipeReader()
{
    Finish();
    if (m_thread)
        CloseHandle(m_thread);
    if (m_event)
        CloseHandle(m_event);
    if (m_pipe != INVALID_HANDLE_VALUE)
        CloseHandle(m_pipe);
}

bool RawPipeReader::Start(const wchar_t* pipe, size_t frames, DWORD idleMs, bool suspended)
{
    m_wanted = frames;
    m_idleMs = idleMs;
    m_reads.reserve(frames);
    m_pipe = CreateFileW(pipe, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (m_pipe == INVALID_HANDLE_VALUE)
        return false;
    m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_event)
        return false;
    m_thread = CreateThread(nullptr, 0, ThreadProc, this, suspended ? CREATE_SUSPENDED : 0, &m_threadId);
    return m_thread != nullptr;
}

bool RawPipeReader::Resume()
{
    return m_thread && ResumeThread(m_thread) != static_cast<DWORD>(-1);
}

const std::vector<RawRead>& RawPipeReader::Finish()
{
    // The thread handle stays open until destruction: its processor times
    // are read after the loop has ended.
    if (m_thread && !m_finished) {
        Resume();
        WaitForSingleObject(m_thread, INFINITE);
        m_finished = true;
    }
    return m_reads;
}

DWORD WINAPI RawPipeReader::ThreadProc(LPVOID parameter)
{
    // The thread's start-up in Wine is left out, as it is for the plug-in's
    // reader, which started long before it is measured.
    RawPipeReader* self = static_cast<RawPipeReader*>(parameter);
    const double before = ThreadCpuMs(GetCurrentThread());
    self->Run();
    const double after = ThreadCpuMs(GetCurrentThread());
    self->m_cpuMs = before >= 0 && after >= 0 ? after - before : -1;
    return 0;
}

void RawPipeReader::Run()
{
    while (m_reads.size() < m_wanted) {
        RawRead read;
        OVERLAPPED overlapped = {};
        overlapped.hEvent = m_event;
        DWORD count = 0;
        if (!ReadFile(m_pipe, read.bytes, sizeof(read.bytes), &count, &overlapped) &&
            GetLastError() != ERROR_IO_PENDING)
            return;
        if (WaitForSingleObject(m_event, m_idleMs) != WAIT_OBJECT_0) {
            CancelIo(m_pipe);
            GetOverlappedResult(m_pipe, &overlapped, &count, TRUE);
            return;
        }
        if (!GetOverlappedResult(m_pipe, &overlapped, &count, TRUE))
            return;
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        read.arrivedQpc = now.QuadPart;
        if (count == sizeof(read.bytes))
            m_reads.push_back(read);
    }
}
