// The clocks the benchmark reads: the performance counter for intervals and
// a thread's own processor time for cost.
#pragma once

#include <windows.h>

inline LONGLONG QpcNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

inline double QpcSeconds(LONGLONG ticks)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

inline double QpcMs(LONGLONG ticks)
{
    return QpcSeconds(ticks) * 1000.0;
}

// Kernel plus user time of the thread in milliseconds; -1 when unreadable.
// Wine reads it from the host system, whose clock ticks every 10 ms: only
// totals over long intervals mean anything.
inline double ThreadCpuMs(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return -1;
    auto ms = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}
