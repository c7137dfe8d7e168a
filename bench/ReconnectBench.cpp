#include "ReconnectBench.h"

#include <stdio.h>

#include "BenchClock.h"
#include "BenchScenario.h"
#include "CRhinoCommand.h"
#include "PlugInSession.h"

namespace {

const wchar_t kReconnect[] = L"Vantorel_Reconnect";

}  // namespace

ReconnectFigures ReconnectCycles(int cycles, double framesPerSecond)
{
    ReconnectFigures f;
    // An endless path: every stream runs until the command stops it.
    UseBenchScenario(framesPerSecond, 0);
    PlugInSession session;
    std::wstring error;
    if (!session.Create(1000, error) || !session.Load(error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return f;
    }
    if (!session.WaitFirstRay(5000)) {
        fprintf(stderr, "bench: no ray before the first reconnect\n");
        return f;
    }
    const size_t dialogsBefore = session.DialogsShown();
    for (int i = 0; i < cycles; ++i) {
        // A while of streaming, as a user would have, before reconnecting.
        Sleep(100);
        int result = -1;
        const LONGLONG called = QpcNow();
        const bool ran = session.RunCommand(kReconnect, result);
        const LONGLONG returned = QpcNow();
        if (!ran || result != CRhinoCommand::success) {
            fprintf(stderr, "bench: reconnect %d returned %d\n", i + 1, ran ? result : -1);
            return f;
        }
        f.commandMs.push_back(QpcMs(returned - called));
        // The rays of the old stream that the drain handed on are behind us:
        // wait for one more than there were at the return.
        const long raysAtReturn = session.Digitizer().Counts().rays;
        if (!session.Digitizer().WaitForRays(raysAtReturn + 1, 5000)) {
            fprintf(stderr, "bench: no ray after reconnect %d\n", i + 1);
            return f;
        }
        CHostRay next;
        session.Digitizer().LatestRay(next);
        f.returnToFirstRayMs.push_back(QpcMs(next.counter - returned));
    }
    f.dialogs = session.DialogsShown() - dialogsBefore;
    f.ok = true;
    return f;
}
