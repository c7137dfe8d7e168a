// The reader thread: takes frames out of the tracker's pipe and hands them
// to the host as rays.
#pragma once

#include <windows.h>

// Client end of the pipe and the event every read uses; the reader thread
// alone touches them, null while closed.
extern HANDLE g_hPipe;
extern HANDLE g_hPipeEvent;

// Start routine of the reader; the parameter is the plug-in object.
DWORD WINAPI PipeThreadProc(LPVOID parameter);

// One overlapped read of count bytes, waiting at most 500 ms. On true, count
// holds the bytes read.
bool ReadPipe(DWORD& count, void* buffer);
