// The tracker's pipe played by the test: the server end of
// "//./pipe/TKSPnOPipe", so that a test decides byte for byte what the
// plug-in's reader finds in it (the simulated tracker then exports
// elsewhere).
#pragma once

#include <windows.h>

#include <vector>

#include "MotionFrame.h"
#include "UniqueHandle.h"

class CTestPipeServer {
public:
    bool Create(DWORD bufferBytes = 65536);
    // Waits until the reader has opened its end.
    bool WaitForReader(DWORD timeoutMs);
    // One write of the given bytes; true once they are in the pipe.
    bool Write(const void* bytes, DWORD count);
    void Close();

    // A whole frame whose values tell it apart: n in the header's first
    // word, position (n, n + 0.25, n + 0.5), button word sty, orientation
    // (-n, 1, 2).
    static MotionFrame NumberedFrame(int n, int sty = 0);
    // The same frame as the bytes written into the pipe.
    static std::vector<unsigned char> Frame(int n, int sty = 0);

private:
    CKernelHandle m_pipe;
    CKernelHandle m_connected;
    CKernelHandle m_written;
    OVERLAPPED m_connect = {};
};
