#include "RawPipeReader.h"

#include <string.h>

#include "BenchClock.h"

RawPipeReader::~RawPipeReader()
{
    Finish();
}

bool RawPipeReader::Start(const wchar_t* pipe, size_t frames, DWORD idleMs, bool suspended, int framesPerRead,
                          DWORD frameBytes)
{
    if (framesPerRead < 1 || framesPerRead > kMaxFramesPerRead || frameBytes == 0 ||
        frameBytes > sizeof(RawRead::bytes))
        return false;
    m_frameBytes = frameBytes;
    m_readBytes = static_cast<DWORD>(framesPerRead) * frameBytes;
    m_wanted = frames;
    m_idleMs = idleMs;
    m_reads.reserve(frames);
    m_pipe.Attach(CreateFileW(pipe, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!m_pipe)
        return false;
    m_event.Attach(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_event)
        return false;
    m_thread.Attach(CreateThread(nullptr, 0, ThreadProc, this, suspended ? CREATE_SUSPENDED : 0, &m_threadId));
    return m_thread.IsValid();
}

bool RawPipeReader::Resume()
{
    return m_thread && ResumeThread(m_thread.Get()) != static_cast<DWORD>(-1);
}

const std::vector<RawRead>& RawPipeReader::Finish()
{
    // The thread handle stays open until destruction: its processor times
    // are read after the loop has ended.
    if (m_thread && !m_finished) {
        Resume();
        WaitForSingleObject(m_thread.Get(), INFINITE);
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
    const DWORD frameBytes = m_frameBytes;
    unsigned char buffer[kMaxFramesPerRead * sizeof(RawRead::bytes)];
    while (m_reads.size() < m_wanted) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = m_event.Get();
        DWORD count = 0;
        if (!ReadFile(m_pipe.Get(), buffer, m_readBytes, &count, &overlapped) &&
            GetLastError() != ERROR_IO_PENDING)
            return;
        if (WaitForSingleObject(m_event.Get(), m_idleMs) != WAIT_OBJECT_0) {
            CancelIo(m_pipe.Get());
            GetOverlappedResult(m_pipe.Get(), &overlapped, &count, TRUE);
            return;
        }
        if (!GetOverlappedResult(m_pipe.Get(), &overlapped, &count, TRUE))
            return;
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // A count that is no whole number of frames is a tear: none of it
        // is kept, as the plug-in keeps none.
        if (count % frameBytes != 0)
            continue;
        for (DWORD at = 0; at < count; at += frameBytes) {
            RawRead read;
            memcpy(read.bytes, buffer + at, frameBytes);
            read.arrivedQpc = now.QuadPart;
            m_reads.push_back(read);
        }
    }
}
