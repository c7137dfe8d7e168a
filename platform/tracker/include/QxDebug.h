// Trace output of the tracker's command-interface library (ZeDezIRU.dll).
#pragma once

#include "QxTypes.h"

class ZEDEZIRU_API QxDebug {
public:
    // printf-style; one OutputDebugStringA per call, safe from any thread.
    static void QXDOUT0(const char* format, ...);
};
