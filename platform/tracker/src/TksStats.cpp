/*
 * Keeps one process-wide TksSimStats that callers update in place through the reference TksStats
 * returns. TksStatsSnapshot reads each counter with an interlocked operation. TksStatsReset zeroes
 * the event counters but leaves streaming, readerConnected, deviceLost and lostInStream as they
 * are. The outages field is neither read nor cleared here.
 */
#include "TksStats.h"

namespace {
TksSimStats g_stats;

// A compare-exchange of 0 with 0 only ever stores 0 over 0, so it never changes the counter. It
// returns the counter's current value as an interlocked read.
LONG Read(LONG* counter)
{
    return ::InterlockedCompareExchange(counter, 0, 0);
}
}

TksSimStats& TksStats()
{
    return g_stats;
}

// Each field is read on its own, so the copy is not one consistent moment across fields. outages
// is left untouched for the caller to fill.
void TksStatsSnapshot(TksSimStats* out)
{
    out->discoveries = Read(&g_stats.discoveries);
    out->framesGenerated = Read(&g_stats.framesGenerated);
    out->framesWritten = Read(&g_stats.framesWritten);
    out->framesDroppedNoReader = Read(&g_stats.framesDroppedNoReader);
    out->framesDroppedFull = Read(&g_stats.framesDroppedFull);
    out->streaming = Read(&g_stats.streaming);
    out->readerConnected = Read(&g_stats.readerConnected);
    out->framesWrittenShort = Read(&g_stats.framesWrittenShort);
    out->framesSkipped = Read(&g_stats.framesSkipped);
    out->deviceLost = Read(&g_stats.deviceLost);
    out->lostInStream = Read(&g_stats.lostInStream);
}

void TksStatsReset()
{
    // The state flags describe the device as it is now, not a history:
    // they survive a reset.
    ::InterlockedExchange(&g_stats.discoveries, 0);
    ::InterlockedExchange(&g_stats.framesGenerated, 0);
    ::InterlockedExchange(&g_stats.framesWritten, 0);
    ::InterlockedExchange(&g_stats.framesDroppedNoReader, 0);
    ::InterlockedExchange(&g_stats.framesDroppedFull, 0);
    ::InterlockedExchange(&g_stats.framesWrittenShort, 0);
    ::InterlockedExchange(&g_stats.framesSkipped, 0);
}
