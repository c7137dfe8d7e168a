#include "DrainBench.h"

#include <stdio.h>

#include <vector>

#include "BenchClock.h"
#include "BenchScenario.h"
#include "HeapCounter.h"
#include "PlugInSession.h"
#include "RawStream.h"
#include "SyscallCounter.h"
#include "TksSim.h"

namespace {

// Frames written beyond the timed ones: the plug-in's reader takes some
// before it can be held, and the backlog must still hold the timed count.
const int kMargin = 2000;
const unsigned long kFrameBytes = 36;

// The writer has run out of path: every frame it will write is in the pipe.
bool WaitWriterDone(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    TksSimStats stats;
    do {
        Sleep(20);
        TksSim_GetStats(&stats);
        if (!stats.streaming)
            return true;
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

long FramesWritten()
{
    TksSimStats stats;
    TksSim_GetStats(&stats);
    return stats.framesWritten;
}

void UseDrainScenario(int frames)
{
    const int total = frames + kMargin;
    UseBenchScenario(100000, total, (total + 64) * kFrameBytes);
}

// Only the last `frames` of the drain are timed: Wine's server walks a
// pipe's whole queue of writes on every read, so a read costs more the more
// is still queued. From the same remaining backlog on, both readers meet the
// same server.
double LastFramesRate(const std::vector<LONGLONG>& arrivals, int frames)
{
    if (arrivals.size() < static_cast<size_t>(frames) + 1)
        return 0;
    const LONGLONG end = arrivals.back();
    const LONGLONG start = arrivals[arrivals.size() - 1 - frames];
    return frames / QpcSeconds(end - start);
}

// Rates and counts from the arrival of each frame drained after the resume.
bool TakeArrivals(DrainFigures& f, const std::vector<LONGLONG>& arrivals, int frames, LONGLONG resumed,
                  const char* reader)
{
    f.drained = static_cast<long>(arrivals.size());
    f.framesPerSecond = LastFramesRate(arrivals, frames);
    if (f.framesPerSecond <= 0) {
        fprintf(stderr, "bench: the %s took %ld of the backlog's frames\n", reader, f.drained);
        return false;
    }
    f.wholeDrainFramesPerSecond = f.drained / QpcSeconds(arrivals.back() - resumed);
    return true;
}

void StopCounting(DrainFigures& f, bool countCalls)
{
    if (!countCalls)
        return;
    f.systemCalls = SyscallCounter::Total();
    f.callsByName = SyscallCounter::PerName();
    SyscallCounter::Watch(0);
    SyscallCounter::UnhookAll();
}

}  // namespace

DrainFigures DrainPlugIn(int frames, bool countCalls)
{
    DrainFigures f;
    UseDrainScenario(frames);
    PlugInSession session;
    std::wstring error;
    if (!session.Create(frames + kMargin, error) || !session.Load(error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return f;
    }
    if (!session.WaitFirstRay(5000) || SuspendThread(session.Reader()) == static_cast<DWORD>(-1)) {
        fprintf(stderr, "bench: no ray came to hold the plug-in's reader\n");
        return f;
    }
    if (!WaitWriterDone(60000)) {
        fprintf(stderr, "bench: the tracker did not finish its path\n");
        return f;
    }
    const long before = session.Digitizer().Counts().rays;
    f.backlog = FramesWritten() - before;
    if (f.backlog <= frames) {
        fprintf(stderr, "bench: backlog of %ld frames, fewer than %d\n", f.backlog, frames);
        return f;
    }

    if (countCalls)
        session.CountReaderCalls();
    const double cpuBefore = ThreadCpuMs(session.Reader());
    const long heapBefore = HeapCounter::Count(session.ReaderId());
    const LONGLONG resumed = QpcNow();
    ResumeThread(session.Reader());
    // The host's thread sleeps: the reader has the machine to itself.
    session.WaitDelivered(60000, false);
    const double cpuAfter = ThreadCpuMs(session.Reader());
    StopCounting(f, countCalls);

    const std::vector<CHostRay> rays = session.Digitizer().Rays();
    std::vector<LONGLONG> arrivals;
    for (size_t i = before; i < rays.size(); ++i)
        arrivals.push_back(rays[i].counter);
    if (!TakeArrivals(f, arrivals, frames, resumed, "plug-in"))
        return f;
    f.cpuMs = cpuBefore >= 0 && cpuAfter >= 0 ? cpuAfter - cpuBefore : -1;
    f.heapAllocations = HeapCounter::Count(session.ReaderId()) - heapBefore;
    f.ok = true;
    return f;
}

DrainFigures DrainRaw(int frames, bool countCalls, int framesPerRead)
{
    DrainFigures f;
    UseDrainScenario(frames);
    RawStream stream;
    const size_t total = static_cast<size_t>(frames + kMargin);
    if (!stream.Start(total, true, framesPerRead))
        return f;
    if (!WaitWriterDone(60000)) {
        fprintf(stderr, "bench: the tracker did not finish its path\n");
        return f;
    }
    f.backlog = FramesWritten();
    if (f.backlog <= frames) {
        fprintf(stderr, "bench: backlog of %ld frames, fewer than %d\n", f.backlog, frames);
        return f;
    }
    RawPipeReader& reader = stream.Reader();
    if (countCalls) {
        SyscallCounter::Hook(GetModuleHandleW(nullptr), kOurLibraries);
        SyscallCounter::Watch(reader.ThreadId());
    }
    const long heapBefore = HeapCounter::Count(reader.ThreadId());
    const LONGLONG resumed = QpcNow();
    reader.Resume();
    // The loop ends when it has read the whole backlog, or a second after
    // the pipe ran dry.
    const std::vector<RawRead>& reads = reader.Finish();
    StopCounting(f, countCalls);

    std::vector<LONGLONG> arrivals;
    for (const RawRead& read : reads)
        arrivals.push_back(read.arrivedQpc);
    if (!TakeArrivals(f, arrivals, frames, resumed, "raw loop"))
        return f;
    // The loop measured itself, from its first read to its last.
    f.cpuMs = reader.CpuMs();
    f.heapAllocations = HeapCounter::Count(reader.ThreadId()) - heapBefore;
    f.ok = true;
    return f;
}
