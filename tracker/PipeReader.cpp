#include "PipeReader.h"

#include <stdio.h>

#include "CDigitize_VantorelPlugIn.h"
#include "MotionFrame.h"
#include "QxDebug.h"

HANDLE g_hPipe = nullptr;
HANDLE g_hPipeEvent = nullptr;

const wchar_t kMotionPipeName[] = L"//./pipe/TKSPnOPipe";

namespace {

const DWORD kReadWaitMs = 500;

// Trace of a failed start-up call: the code and the system's words for it.
void TraceStartFailure(const char* format)
{
    DWORD error = GetLastError();
    char text[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof(text), nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' '))
        text[--length] = '\0';
    if (length == 0)
        snprintf(text, sizeof(text), "unknown error");
    QxDebug::QXDOUT0(format, static_cast<unsigned>(error), text);
}

void CloseReaderHandles()
{
    if (g_hPipeEvent)
        CloseHandle(g_hPipeEvent);
    g_hPipeEvent = nullptr;
    if (g_hPipe)
        CloseHandle(g_hPipe);
    g_hPipe = nullptr;
}

// Every way out of the reader. The thread was given a reference on this
// library when it was let go: dropping it and exiting in one call means no
// instruction of this library runs after the library may be gone.
[[noreturn]] void LeaveReader(CDigitize_VantorelPlugIn& plugIn)
{
    plugIn.m_dwPipeThreadId = 0;
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&PipeThreadProc), &self);
    FreeLibraryAndExitThread(self, 0);
}

void ReadFrames(CDigitize_VantorelPlugIn& plugIn)
{
    MotionFrame frame;
    while (plugIn.m_bPipeThreadRunning) {
        const LONG expected = plugIn.m_nFrameSize;
        DWORD count = static_cast<DWORD>(expected);
        if (!ReadPipe(count, &frame)) {
            QxDebug::QXDOUT0("PipeThreadProc: ReadPipe Failed\r\n");
            continue;
        }
        if (count != static_cast<DWORD>(expected)) {
            QxDebug::QXDOUT0("PipeThreadProc: %d bytes read, %d bytes expected\r\n",
                             static_cast<int>(count), static_cast<int>(expected));
            continue;
        }
        if (!plugIn.m_bDigitizerEnabled)
            continue;

        ON_3dRay ray;
        const unsigned int flags = MotionFrameToRay(frame, ray);
        if (flags) {
            QxDebug::QXDOUT0("pPos: %x, pSty: %x, pOri: %x\r\n",
                             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(frame.pos)),
                             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(&frame.sty)),
                             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(frame.ori)));
            QxDebug::QXDOUT0("Point: %f  %f  %f  , Button State %d, Ori: %f %f %f\r\n",
                             frame.pos[0], frame.pos[1], frame.pos[2], 1, frame.ori[0],
                             frame.ori[1], frame.ori[2]);
        }
        plugIn.SendRay(ray, flags);

        const LONG divisor = plugIn.m_nFrameDivisor > 0 ? plugIn.m_nFrameDivisor.load() : 1;
        plugIn.m_nFrameCounter = (plugIn.m_nFrameCounter + 1) % divisor;
    }
    plugIn.m_bPipeThreadRunning = 0;
}

}  // namespace

DWORD WINAPI PipeThreadProc(LPVOID parameter)
{
    CDigitize_VantorelPlugIn& plugIn = *static_cast<CDigitize_VantorelPlugIn*>(parameter);
    // Let go after a failed load without ever having been released: leave
    // without a trace and without touching the pipe.
    if (!plugIn.m_bPipeThreadRunning)
        LeaveReader(plugIn);
    QxDebug::QXDOUT0("PipeThreadProc\r\n");

    g_hPipe = CreateFileW(kMotionPipeName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr);
    if (g_hPipe == INVALID_HANDLE_VALUE) {
        g_hPipe = nullptr;
        TraceStartFailure("RingThreadProc: CreateFile (pipe) failed: %x, %s\n");
    } else {
        g_hPipeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!g_hPipeEvent)
            TraceStartFailure("RingThreadProc: CreateEvent (read) failed: %x, %s\n");
        else
            ReadFrames(plugIn);
    }

    CloseReaderHandles();
    LeaveReader(plugIn);
    return 0;
}

bool ReadPipe(DWORD& count, void* buffer)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = g_hPipeEvent;

    const DWORD wanted = count;
    count = 0;
    const BOOL done = ReadFile(g_hPipe, buffer, wanted, &count, &overlapped);
    const bool started = done || GetLastError() == ERROR_IO_PENDING;

    const DWORD wait = WaitForSingleObject(g_hPipeEvent, kReadWaitMs);
    if (wait == WAIT_OBJECT_0)
        return GetOverlappedResult(g_hPipe, &overlapped, &count, TRUE) != FALSE;

    if (!started)
        return false;
    // The read still owns the record and the buffer, both on this thread's
    // stack: cancel it and wait until it has really finished before they go.
    // A read that completed before the cancel took effect keeps its frame.
    const BOOL cancelled = CancelIo(g_hPipe);
    DWORD got = 0;
    const BOOL completed = GetOverlappedResult(g_hPipe, &overlapped, &got, TRUE);
    if (cancelled)
        ResetEvent(g_hPipeEvent);
    if (completed && got > 0) {
        count = got;
        return true;
    }
    return false;
}
