#include "TksClock.h"

LONGLONG TksQpcNow()
{
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LONGLONG TksQpcFrequency()
{
    static LONGLONG s_frequency = 0;
    if (s_frequency == 0) {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        s_frequency = f.QuadPart;
    }
    return s_frequency;
}

DWORD TksQpcToUs(LONGLONG qpc)
{
    // Split whole seconds from the rest: qpc * 1000000 alone overflows after
    // some days of uptime at a 10 MHz counter.
    const LONGLONG f = TksQpcFrequency();
    const LONGLONG us = (qpc / f) * 1000000 + (qpc % f) * 1000000 / f;
    return static_cast<DWORD>(static_cast<ULONGLONG>(us) & 0xFFFFFFFFull);
}
