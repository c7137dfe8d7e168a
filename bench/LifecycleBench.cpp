/*
 * Repeats load, stream and unload on one session, recording for each cycle the time from the Load
 * call to the first ray, and from Unload until the module no longer resolves in the process.
 */
#include "LifecycleBench.h"

#include <stdio.h>

#include "BenchClock.h"
#include "BenchScenario.h"
#include "PlugInSession.h"

namespace {

const wchar_t kPlugInModule[] = L"Digitize_Vantorel.rhp";

}  // namespace

LifecycleFigures LoadUnloadCycles(int cycles, double framesPerSecond)
{
    LifecycleFigures f;
    PlugInSession session;
    std::wstring error;
    if (!session.Create(1000, error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return f;
    }
    for (int i = 0; i < cycles; ++i) {
        // An endless path: the stream runs until the unload stops it.
        UseBenchScenario(framesPerSecond, 0);
        const LONGLONG loadCalled = QpcNow();
        if (!session.Load(error)) {
            fwprintf(stderr, L"bench: %ls\n", error.c_str());
            return f;
        }
        if (!session.WaitFirstRay(5000)) {
            fprintf(stderr, "bench: no ray after load %d\n", i + 1);
            return f;
        }
        CHostRay first;
        session.Digitizer().LatestRay(first);
        // Uses the ray's own counter, not the moment the wait returned.
        f.loadToFirstRayMs.push_back(QpcMs(first.counter - loadCalled));
        // A while of streaming, as a user would have, before letting go.
        Sleep(100);

        const LONGLONG unloadCalled = QpcNow();
        session.Unload();
        // Polls each millisecond and gives up after 10 s, so a library that never goes shows as
        // about 10000 ms, not as a failure.
        while (GetModuleHandleW(kPlugInModule) && QpcSeconds(QpcNow() - unloadCalled) < 10)
            Sleep(1);
        f.unloadToFreedMs.push_back(QpcMs(QpcNow() - unloadCalled));
    }
    f.ok = true;
    return f;
}
