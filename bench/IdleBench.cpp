/*
 * Measures what the plug-in's reader costs while idle: a 240-frame stream is delivered, then over
 * the given seconds its wake-ups, CPU time and heap allocations are counted. Call counting starts
 * only after the stream is delivered and a further 600 ms have passed, so the last read is not
 * counted as idle.
 */
#include "IdleBench.h"

#include <stdio.h>

#include "BenchClock.h"
#include "BenchScenario.h"
#include "HeapCounter.h"
#include "PlugInSession.h"
#include "SyscallCounter.h"

IdleFigures IdleReader(double seconds)
{
    IdleFigures f;
    // One second of stream, then nothing.
    UseBenchScenario(240, 240);
    PlugInSession session;
    std::wstring error;
    if (!session.Create(1000, error) || !session.Load(error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return f;
    }
    if (!session.WaitFirstRay(5000) || !session.WaitDelivered(10000, true)) {
        fprintf(stderr, "bench: the short stream did not arrive\n");
        return f;
    }
    // Past the read that was waiting when the last frame came.
    Sleep(600);
    session.CountReaderCalls();
    const long heapBefore = HeapCounter::Count(session.ReaderId());
    const double cpuBefore = ThreadCpuMs(session.Reader());
    const LONGLONG start = QpcNow();
    Sleep(static_cast<DWORD>(seconds * 1000));
    const double cpuAfter = ThreadCpuMs(session.Reader());
    // Elapsed time comes from the performance counter rather than the requested sleep, which can
    // overrun.
    f.seconds = QpcSeconds(QpcNow() - start);
    const long waits = SyscallCounter::Waits();
    f.callsByName = SyscallCounter::PerName();
    SyscallCounter::Watch(0);
    SyscallCounter::UnhookAll();

    // For example, 30 waits over 10.0 s give 3 wake-ups per second.
    f.wakeUpsPerSecond = waits / f.seconds;
    // A negative CPU reading leaves cpuMsPerSecond at -1.
    if (cpuBefore >= 0 && cpuAfter >= 0)
        f.cpuMsPerSecond = (cpuAfter - cpuBefore) / f.seconds;
    f.heapAllocations = HeapCounter::Count(session.ReaderId()) - heapBefore;
    f.ok = true;
    return f;
}
