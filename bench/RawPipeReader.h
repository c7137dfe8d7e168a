// The reference the plug-in's reader is measured against: the plainest
// overlapped read loop on the tracker's pipe, with nothing after each read
// but noting when it arrived.
#pragma once

#include <windows.h>

#include <vector>

struct RawRead {
    unsigned char bytes[36];
    LONGLONG arrivedQpc;
};

class RawPipeReader {
public:
    RawPipeReader() = default;
    ~RawPipeReader();
    RawPipeReader(const RawPipeReader&) = delete;
    RawPipeReader& operator=(const RawPipeReader&) = delete;

    // Opens the pipe and reads until `frames` frames arrived or no frame came
    // for `idleMs`, on a thread of its own.
    bool Start(const wchar_t* pipe, size_t frames, DWORD idleMs);
    // Waits for the loop to end; the reads it made.
    const std::vector<RawRead>& Finish();

private:
    static DWORD WINAPI ThreadProc(LPVOID parameter);
    void Run();

    HANDLE m_pipe = INVALID_HANDLE_VALUE;
    HANDLE m_event = nullptr;
    HANDLE m_thread = nullptr;
    size_t m_wanted = 0;
    DWORD m_idleMs = 0;
    std::vector<RawRead> m_reads;
};
