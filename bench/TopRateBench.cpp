#include "TopRateBench.h"

#include <math.h>
#include <stdio.h>

#include "BenchClock.h"
#include "BenchScenario.h"
#include "PlugInSession.h"
#include "RawStream.h"
#include "TksSim.h"

namespace {

struct StreamOutcome {
    bool ok = false;
    long droppedFull = 0;
    double offeredPerSecond = 0;
    double skippedShare = 0;
};

bool Held(const StreamOutcome& o)
{
    return o.droppedFull == 0;
}

// Of the stream so far. Taken before the stream stops: the stop cancels a
// write still waiting for room and counts its frame as refused.
StreamOutcome Outcome(bool withReference)
{
    TksSimStats stats;
    TksSim_GetStats(&stats);
    StreamOutcome o;
    o.droppedFull = stats.framesDroppedFull;
    TksSimFrame first, last;
    const LONG logged = TksSim_FrameCount();
    if (logged < 2 || !TksSim_GetFrame(0, &first) || !TksSim_GetFrame(logged - 1, &last) ||
        last.writtenQpc <= first.writtenQpc) {
        fprintf(stderr, "bench: the tracker logged %ld frames of the stream\n", static_cast<long>(logged));
        return o;
    }
    const DWORD frameBytes = withReference ? 64 : 36;
    if (first.size != frameBytes) {
        fprintf(stderr, "bench: the tracker wrote frames of %lu bytes, not %lu\n",
                static_cast<unsigned long>(first.size), static_cast<unsigned long>(frameBytes));
        return o;
    }
    // Frames refused between the first write and the last were offered too.
    o.offeredPerSecond = (stats.framesWritten + stats.framesDroppedFull - 1) /
                         QpcSeconds(last.writtenQpc - first.writtenQpc);
    o.skippedShare = static_cast<double>(stats.framesSkipped) / (stats.framesGenerated + stats.framesSkipped);
    o.ok = true;
    return o;
}

// A stream is cut after its time; its path is long enough never to run out
// before, as the writer never runs ahead of its rate.
void UseTopRateScenario(double framesPerSecond, double seconds, bool withReference)
{
    UseBenchScenario(framesPerSecond, static_cast<int>(framesPerSecond * seconds * 2) + 100);
    if (withReference) {
        TksSimScenario scenario;
        TksSim_GetScenario(&scenario);
        scenario.station2 = 1;
        TksSim_SetScenario(&scenario);
        TksSim_ResetStats();
    }
}

DWORD Milliseconds(double seconds)
{
    return static_cast<DWORD>(seconds * 1000);
}

// Bisects on a log scale: each step halves the ratio between the highest
// rate held so far and the lowest one not held.
template <typename Stream>
TopRateFigures Bisect(const TopRateSearch& search, Stream stream)
{
    TopRateFigures f;
    double held = search.floor, notHeld = search.ceiling;
    bool anyHeld = false, anyNotHeld = false;
    for (int step = 0; step < search.steps; ++step) {
        const double rate = sqrt(held * notHeld);
        const StreamOutcome o = stream(rate);
        if (!o.ok)
            return f;
        if (Held(o)) {
            held = rate;
            anyHeld = true;
            // The writer's pace does not follow the set rate closely: the
            // fastest stream held need not be the last one.
            if (o.offeredPerSecond > f.framesPerSecond) {
                f.framesPerSecond = o.offeredPerSecond;
                f.setFramesPerSecond = rate;
                f.skippedShare = o.skippedShare;
            }
        } else {
            notHeld = rate;
            anyNotHeld = true;
        }
    }
    f.atCeiling = !anyNotHeld;
    f.atFloor = !anyHeld;
    f.ok = true;
    return f;
}

}  // namespace

TopRateFigures TopRatePlugIn(const TopRateSearch& search)
{
    PlugInSession session;
    std::wstring error;
    if (!session.Create(1000, error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return TopRateFigures();
    }
    return Bisect(search, [&](double rate) {
        UseTopRateScenario(rate, search.seconds, search.withReference);
        if (!session.Load(error)) {
            fwprintf(stderr, L"bench: %ls\n", error.c_str());
            return StreamOutcome();
        }
        session.PumpMessages(Milliseconds(search.seconds));
        const StreamOutcome o = Outcome(search.withReference);
        session.Unload();
        return o;
    });
}

TopRateFigures TopRateRaw(const TopRateSearch& search, int framesPerRead)
{
    return Bisect(search, [&](double rate) {
        UseTopRateScenario(rate, search.seconds, search.withReference);
        RawStream stream;
        if (!stream.Start(static_cast<size_t>(rate * search.seconds * 2) + 100, false, framesPerRead,
                          search.withReference))
            return StreamOutcome();
        Sleep(Milliseconds(search.seconds));
        const StreamOutcome o = Outcome(search.withReference);
        stream.StopDevice();
        stream.Finish();
        return o;
    });
}
