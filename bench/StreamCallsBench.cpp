/*
 * Counts the system calls a reader thread makes while a live stream runs, either through the
 * plug-in loaded in a session or through a raw read loop. The plug-in path starts counting only
 * after the first ray and counts the rays delivered from then on. The raw path hooks the
 * executable's imports, except those from the listed libraries, before it resumes the reader.
 * TakeCounts reads the counters before it stops watching and unhooks.
 */
#include "StreamCallsBench.h"

#include <stdio.h>

#include "BenchScenario.h"
#include "PlugInSession.h"
#include "RawStream.h"
#include "SyscallCounter.h"

namespace {

int FramesFor(double framesPerSecond, double seconds)
{
    // Rounds to the nearest frame: 240 frames/s for 1.26 s gives 302.4 + 0.5, which truncates to
    // 302.
    return static_cast<int>(framesPerSecond * seconds + 0.5);
}

void TakeCounts(StreamCalls& c)
{
    c.systemCalls = SyscallCounter::Total();
    c.callsByName = SyscallCounter::PerName();
    // The counts have to be read before this, because Watch zeroes every counter.
    SyscallCounter::Watch(0);
    SyscallCounter::UnhookAll();
}

}  // namespace

StreamCalls CountedStreamPlugIn(double framesPerSecond, double seconds)
{
    StreamCalls c;
    const int frames = FramesFor(framesPerSecond, seconds);
    UseBenchScenario(framesPerSecond, frames);
    PlugInSession session;
    std::wstring error;
    if (!session.Create(static_cast<size_t>(frames), error) || !session.Load(error)) {
        fwprintf(stderr, L"bench: %ls\n", error.c_str());
        return c;
    }
    if (!session.WaitFirstRay(5000)) {
        fprintf(stderr, "bench: no ray from the plug-in\n");
        return c;
    }
    session.CountReaderCalls();
    // The rays delivered so far form the baseline, so only frames read while counting enter
    // c.frames.
    const long before = session.Digitizer().Counts().rays;
    const DWORD timeoutMs = static_cast<DWORD>(seconds * 1000) + 10000;
    const bool delivered = session.WaitDelivered(timeoutMs, true);
    TakeCounts(c);
    if (!delivered) {
        fprintf(stderr, "bench: the counted stream did not finish\n");
        return c;
    }
    c.frames = session.Digitizer().Counts().rays - before;
    // A stream that delivered nothing is not a result, even when the wait finished.
    c.ok = c.frames > 0;
    return c;
}

StreamCalls CountedStreamRaw(double framesPerSecond, double seconds, int framesPerRead)
{
    StreamCalls c;
    const int frames = FramesFor(framesPerSecond, seconds);
    UseBenchScenario(framesPerSecond, frames);
    RawStream stream;
    if (!stream.Start(static_cast<size_t>(frames), true, framesPerRead))
        return c;
    // Hooking and watching come before the reader resumes, so its first calls are counted too.
    SyscallCounter::Hook(GetModuleHandleW(nullptr), kOurLibraries);
    SyscallCounter::Watch(stream.Reader().ThreadId());
    stream.Reader().Resume();
    c.frames = static_cast<long>(stream.Reader().Finish().size());
    TakeCounts(c);
    c.ok = c.frames > 0;
    return c;
}
