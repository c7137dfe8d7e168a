// The reference the plug-in's reader is measured against: the plainest
// overlapped read loop on the tracker's pipe, with nothing after each read
// but noting when its frames arrived. It reads one frame a read, or, like
// the plug-in's reader, up to a batch of frames a read, which is the loop
// that bounds a batched reader's capacity.
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

#include <vector>

// Room for the largest frame, one with the reference sensor's station 2;
// a frame without it fills the first 36 bytes.
struct RawRead {
    unsigned char bytes[64];
    LONGLONG arrivedQpc;
};

class RawPipeReader {
public:
    RawPipeReader() = default;
    ~RawPipeReader();
    RawPipeReader(const RawPipeReader&) = delete;
    RawPipeReader& operator=(const RawPipeReader&) = delete;

    // Opens the pipe and reads until `frames` frames arrived or no frame came
    // for `idleMs`, on a thread of its own; a suspended thread lets a backlog
    // build up in the pipe until Resume.
    // framesPerRead: 1, or up to kMaxFramesPerRead. frameBytes: 36, or 64
    // when the tracker sends station 2 as well.
    bool Start(const wchar_t* pipe, size_t frames, DWORD idleMs, bool suspended = false,
               int framesPerRead = 1, DWORD frameBytes = kFrameBytes);
    enum { kMaxFramesPerRead = 64, kFrameBytes = 36, kReferencedFrameBytes = 64 };
    bool Resume();
    // Waits for the loop to end; the reads it made.
    const std::vector<RawRead>& Finish();

    DWORD ThreadId() const { return m_threadId; }
    // Processor time of the loop in milliseconds, taken by the thread itself
    // as it ends: Wine cannot read the times of a thread that has ended.
    double CpuMs() const { return m_cpuMs; }

private:
    static DWORD WINAPI ThreadProc(LPVOID parameter);
    void Run();

    CKernelHandle m_pipe;
    CKernelHandle m_event;
    CKernelHandle m_thread;
    DWORD m_threadId = 0;
    bool m_finished = false;
    double m_cpuMs = -1;
    size_t m_wanted = 0;
    DWORD m_idleMs = 0;
    DWORD m_frameBytes = kFrameBytes;
    DWORD m_readBytes = kFrameBytes;
    std::vector<RawRead> m_reads;
};
