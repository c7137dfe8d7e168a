/*
 * Streams at a given frame rate through either the plug-in in a host session or the raw pipe loop,
 * and reports per-frame latency in milliseconds, frames written and lost, and reader CPU per
 * second. The plug-in run takes latency and counts from the session's stream accounting. The raw
 * run works them out itself from each read's arrival time and the timestamp carried in the frame.
 */
#include "LatencyBench.h"

#include <stdio.h>

#include "BenchClock.h"
#include "BenchScenario.h"
#include "CStreamAccounting.h"
#include "PlugInSession.h"
#include "RawStream.h"
#include "TksSim.h"

LatencyFigures PlugInLatency(double framesPerSecond, int frames, bool blockHost)
{
    LatencyFigures f;
    UseBenchScenario(framesPerSecond, frames);
    PlugInSession session;
    std::wstring error;
    if (!session.Create(frames, error) || !session.Load(error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return f;
    }
    if (!session.WaitFirstRay(5000)) {
        fprintf(stderr, "bench: no ray from the plug-in\n");
        return f;
    }
    // Timing starts after the first ray, so the time spent loading is left out of the CPU rate.
    const double cpuBefore = ThreadCpuMs(session.Reader());
    const LONGLONG start = QpcNow();
    // The stream's nominal length plus 10 s of slack: 2400 frames at 240/s give 10000 + 10000 =
    // 20000 ms.
    const DWORD timeoutMs = static_cast<DWORD>(frames / framesPerSecond * 1000) + 10000;
    // With blockHost the wait pumps no messages, so the plug-in gets no help from the host's
    // message loop.
    if (!session.WaitDelivered(timeoutMs, !blockHost)) {
        fprintf(stderr, "bench: the stream at %.0f frames/s did not finish\n", framesPerSecond);
        return f;
    }
    const double cpuAfter = ThreadCpuMs(session.Reader());
    const double seconds = QpcSeconds(QpcNow() - start);
    const CStreamReport report = session.Account();
    for (double us : report.latencyUs)
        f.latencyMs.push_back(us / 1000.0);
    f.written = report.framesWritten;
    f.lost = report.lost;
    if (cpuBefore >= 0 && cpuAfter >= 0)
        f.readerCpuMsPerSecond = (cpuAfter - cpuBefore) / seconds;
    f.ok = true;
    return f;
}

LatencyFigures RawLatency(double framesPerSecond, int frames)
{
    LatencyFigures f;
    UseBenchScenario(framesPerSecond, frames);
    RawStream stream;
    if (!stream.Start(static_cast<size_t>(frames), false))
        return f;
    const LONGLONG start = QpcNow();
    const std::vector<RawRead>& reads = stream.Reader().Finish();
    const double cpu = stream.Reader().CpuMs();
    // The loop ends a second after the last frame: that idle tail is not streaming.
    const double seconds = reads.empty() ? 0 : QpcSeconds(reads.back().arrivedQpc - start);
    for (const RawRead& read : reads)
        f.latencyMs.push_back(static_cast<double>(QpcToHeaderMicroseconds(read.arrivedQpc) -
                                                  TksSim_FrameTimestampUs(read.bytes)) /
                              1000.0);
    TksSimStats stats;
    TksSim_GetStats(&stats);
    f.written = stats.framesWritten;
    // Each read counts as one delivered frame here.
    f.lost = f.written - static_cast<long>(reads.size());
    if (cpu >= 0 && seconds > 0)
        f.readerCpuMsPerSecond = cpu / seconds;
    f.ok = true;
    return f;
}
