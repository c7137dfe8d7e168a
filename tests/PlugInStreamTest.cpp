// The stream from the simulated tracker through the plug-in's reader to the
// host: rays, the enable switch, short reads, a missing pipe, and stopping
// the reader in every state it can be in.
#include "PlugInHarness.h"

#include <stdio.h>
#include <string.h>

#include "CStreamAccounting.h"
#include "CTrackerStatistics.h"
#include "HoldingServices.h"
#include "ImportPatch.h"
#include "SimulatedFrames.h"

namespace {

const char kReadFailed[] = "PipeThreadProc: ReadPipe Failed\r\n";
const char kWaitTimeout[] = "StopPipeThread - WAIT_TIMEOUT for thread complete\r\n";
const char kWaitAbandoned[] = "StopPipeThread - WAIT_ABANDONED for thread complete\r\n";

// True once the host's latest ray is the tracker's latest frame.
bool RaysCaughtUp(CHostApplication& host)
{
    TksSimFrame last;
    if (host.Digitizer().Counts().rays == 0 || !TksSim_GetFrame(TksSim_FrameCount() - 1, &last))
        return false;
    return SameFrame(host.Digitizer().Rays().back(), ValuesOf(last));
}

class PlugInStream : public PlugInHarness {
protected:
    // Loads with `holding` in front of the host, enables the digitizer and
    // waits until the reader is held inside the host's ray call.
    void LoadWithTheReaderHeld(HoldingServices& holding)
    {
        HostSdk_SetServices(&holding);
        ASSERT_TRUE(Load());
        Host().SetDigitizerEnabled(true);
        holding.Hold();
        ASSERT_TRUE(holding.WaitHeld());
    }
};

TEST_F(PlugInStream, EveryFrameReachesTheHostAsItsRay)
{
    Scenario().pressEvery = 20;
    Scenario().pressFrames = 3;
    Scenario().pathFrames = 120;
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().streaming == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return RaysCaughtUp(Host()); }));

    // The rays are the tail of the frames, in order, one for one.
    const std::vector<CHostRay> rays = Host().Digitizer().Rays();
    const LONG frames = TksSim_FrameCount();
    ASSERT_GE(frames, static_cast<LONG>(rays.size()));
    const LONG first = frames - static_cast<LONG>(rays.size());
    long pressed = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        TksSimFrame frame;
        ASSERT_TRUE(TksSim_GetFrame(first + static_cast<LONG>(i), &frame));
        const FrameValues v = ValuesOf(frame);
        ASSERT_TRUE(SameFrame(rays[i], v)) << "ray " << i;
        EXPECT_EQ(rays[i].flags, v.sty == 1 ? 1u : 0u);
        if (v.sty != 1)
            continue;
        ++pressed;
        char point[256];
        snprintf(point, sizeof(point),
                 "Point: %f  %f  %f  , Button State %d, Ori: %f %f %f\r\n", v.pos[0], v.pos[1],
                 v.pos[2], 1, v.ori[0], v.ori[1], v.ori[2]);
        EXPECT_EQ(TraceCount(point), 1) << point;
    }
    EXPECT_GT(pressed, 0);
    EXPECT_EQ(Host().Digitizer().Counts().flagOne, pressed);
    EXPECT_EQ(TraceCountStartingWith("pPos: "), pressed);
    EXPECT_NE(Host().Digitizer().RayThreadId(), GetCurrentThreadId());
}

TEST_F(PlugInStream, DisabledDigitizerDropsFramesButKeepsDrainingThePipe)
{
    // Presses all the time: a disabled digitizer still writes no trace.
    Scenario().pressEvery = 4;
    Scenario().pressFrames = 2;
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(Host().Digitizer().WaitForRays(10, 10000));

    Host().SetDigitizerEnabled(false);
    auto pressTraces = [&] { return TraceCountStartingWith("pPos: "); };
    const int pressTracesWhenDisabled = pressTraces();
    // The switch reloads the frame counter from the factor; the frame the
    // reader had in hand as it flipped may still advance it once.
    const PlugInProbeState disabled = ProbeState();
    auto reloaded = [&](LONG counter) {
        return counter == disabled.frameDivisor || counter == (disabled.frameDivisor + 1) % disabled.frameDivisor;
    };
    EXPECT_TRUE(reloaded(disabled.frameCounter)) << disabled.frameCounter;
    const long raysWhenDisabled = Host().Digitizer().Counts().rays;
    const long written = TrackerStats().framesWritten;
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().framesWritten >= written + 40; }));
    // At most the frame already in hand when the switch flipped gets through.
    EXPECT_LE(Host().Digitizer().Counts().rays, raysWhenDisabled + 1);
    EXPECT_EQ(TrackerStats().framesDroppedFull, 0) << "the reader must keep reading";
    EXPECT_TRUE(reloaded(ProbeState().frameCounter)) << ProbeState().frameCounter;
    EXPECT_LE(pressTraces(), pressTracesWhenDisabled + 1) << "no traces while disabled";

    Host().SetDigitizerEnabled(true);
    const long raysNow = Host().Digitizer().Counts().rays;
    EXPECT_TRUE(Host().Digitizer().WaitForRays(raysNow + 10, 10000));
}

TEST_F(PlugInStream, AShortReadIsDroppedAndTheStreamGoesOn)
{
    Scenario().framesPerSecond = 60;
    Scenario().shortFrame = 40;
    Scenario().shortFrameBytes = 20;
    Scenario().pathFrames = 80;
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().streaming == 0; }));
    ASSERT_EQ(TrackerStats().framesWrittenShort, 1);
    ASSERT_TRUE(PumpUntil([&] { return RaysCaughtUp(Host()); }));
    EXPECT_EQ(TraceCount("PipeThreadProc: 20 bytes read, 36 bytes expected\r\n"), 1);
    // The whole frames after the torn one still arrive: the last ray is the
    // last frame written.
    EXPECT_GT(Host().Digitizer().Counts().rays, 40);
}

TEST_F(PlugInStream, StoppedStreamMeansFailedReadsUntilTheReaderIsStopped)
{
    Scenario().pathFrames = 10;
    ASSERT_TRUE(Load());
    ASSERT_TRUE(PumpUntil([&] { return TraceCount(kReadFailed) >= 2; }, 5000));

    const DWORD start = GetTickCount();
    EXPECT_EQ(ProbeStopPipeThread(), 1);
    EXPECT_LT(GetTickCount() - start, 1200u) << "a pending read ends within its 500 ms";
    const PlugInProbeState state = ProbeState();
    EXPECT_EQ(state.pipeThreadRunning, 0);
    EXPECT_EQ(state.pipeThreadId, 0u);
    EXPECT_FALSE(state.hasPipeThread);
    EXPECT_EQ(TraceCount(kWaitTimeout), 0);
}

TEST_F(PlugInStream, MissingPipeEndsTheReaderAtOnce)
{
    wcscpy(Scenario().exportPipeName, L"//./pipe/VantorelTestElsewhere");
    ASSERT_TRUE(Load());
    ASSERT_TRUE(PumpUntil([&] { return ProbeState().pipeThreadId == 0; }));

    int failures = 0;
    for (const std::string& line : Traces()) {
        if (line.compare(0, 42, "RingThreadProc: CreateFile (pipe) failed: ") != 0)
            continue;
        ++failures;
        EXPECT_EQ(line.substr(42, 3), "2, ") << line;
        EXPECT_GT(line.size(), 46u) << "the error is described in words";
        EXPECT_EQ(line.back(), '\n');
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(ProbeState().pipeThreadRunning, 1) << "the flag stays set for the stop";
    Host().SetDigitizerEnabled(true);
    Host().PumpMessages(200);
    EXPECT_EQ(Host().Digitizer().Counts().rays, 0);

    // The thread has ended already: the first wait succeeds.
    EXPECT_EQ(ProbeStopPipeThread(), 1);
    EXPECT_EQ(TraceCount(kWaitTimeout) + TraceCount(kWaitAbandoned), 0);
}

TEST_F(PlugInStream, AReaderThatDoesNotEndIsGivenUpOnAfterThreeWaits)
{
    HoldingServices holding(Host());
    ASSERT_NO_FATAL_FAILURE(LoadWithTheReaderHeld(holding));

    const DWORD start = GetTickCount();
    EXPECT_EQ(ProbeStopPipeThread(), 0);
    EXPECT_GE(GetTickCount() - start, 3000u);
    EXPECT_EQ(TraceCount(kWaitTimeout), 3);
    EXPECT_FALSE(ProbeState().hasPipeThread);

    // Once let go, the reader sees the cleared flag and ends; the unload's own
    // stop then has no thread left to wait for.
    holding.Release();
    ASSERT_TRUE(PumpUntil([&] { return ProbeState().pipeThreadId == 0; }));
    Unload();
    EXPECT_EQ(TraceCount(kWaitAbandoned), 1);
    EXPECT_TRUE(PumpUntil([&] { return GetModuleHandleW(ProbeName()) == nullptr; }, 3000));
    HostSdk_SetServices(&Host());
}

// A reader held in the host past every stop wait of the unload keeps the
// library mapped until it is let go; the library's destruction then runs on
// the reader's thread, so the tracker must already be gone by then.
TEST_F(PlugInStream, AReaderHeldPastTheUnloadNeverCallsTheTracker)
{
    HoldingServices holding(Host());
    ASSERT_NO_FATAL_FAILURE(LoadWithTheReaderHeld(holding));

    TksSim_ClearCallLog();
    Unload();
    EXPECT_EQ(TraceCount(kWaitTimeout), 3);
    const std::vector<std::string> unloadCalls = {"StopContPno()", "Disconnect()", "Disconnect()",
                                                  "~CTKSdev()"};
    EXPECT_EQ(TrackerCalls(), unloadCalls) << "the tracker is let go on the host's thread";
    EXPECT_NE(GetModuleHandleW(ProbeName()), nullptr) << "the held reader keeps its library";

    // A second reader must not start beside the held one.
    EXPECT_FALSE(Load());

    TksSim_ClearCallLog();
    holding.Release();
    EXPECT_TRUE(PumpUntil([&] { return GetModuleHandleW(ProbeName()) == nullptr; }, 5000));
    EXPECT_EQ(TrackerCalls(), std::vector<std::string>()) << "no tracker call from the reader";
    HostSdk_SetServices(&Host());

    ASSERT_TRUE(Load()) << "loads again once the reader has gone";
    Host().SetDigitizerEnabled(true);
    EXPECT_TRUE(Host().Digitizer().WaitForRays(Host().Digitizer().Counts().rays + 5, 10000));
}

// The faults of real devices and busy hosts: the host keeps running, the
// reader's failure traces come at most twice a second, no ray is ever a
// frame the tracker did not write, and the unload stops everything.
TEST_F(PlugInStream, UnderEveryDeviceFaultTheRaysStayTrueAndTheUnloadIsClean)
{
    struct Fault {
        const char* name;
        void (*apply)(TksSimScenario&);
        DWORD hostDelayMs;
    };
    const Fault faults[] = {
        {"device lost", [](TksSimScenario& s) { s.loseDeviceAfterFrames = 60; }, 0},
        {"device lost and back",
         [](TksSimScenario& s) {
             s.loseDeviceAfterFrames = 60;
             s.deviceBackAfterMs = 300;
         },
         0},
        {"writer stalls, then bursts",
         [](TksSimScenario& s) {
             s.stallAfterFrames = 60;
             s.stallMs = 1200;
         },
         0},
        {"a frame in two writes", [](TksSimScenario& s) { s.splitFrame = 50; }, 0},
        {"a torn frame behind a slow host",
         [](TksSimScenario& s) {
             s.framesPerSecond = 1000;
             s.shortFrame = 300;
         },
         4},
        {"a slow stop", [](TksSimScenario& s) {
             s.slowCall = TKSSIM_CALL_StopContPno;
             s.slowCallMs = 1500;
         }, 0},
        {"a stop that fails once",
         [](TksSimScenario& s) {
             s.failCall = TKSSIM_CALL_StopContPno;
             s.failCallUse = 1;
         },
         0},
    };
    HoldingServices host(Host());
    HostSdk_SetServices(&host);
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TksSim_DefaultScenario(&Scenario());
        Scenario().pathFrames = 0;
        Scenario().framesPerSecond = 240;
        Scenario().pressEvery = 0;
        fault.apply(Scenario());
        host.SetDelayMs(fault.hostDelayMs);
        Host().Digitizer().Reset();
        const int failuresBefore = TraceCount(kReadFailed);

        ASSERT_TRUE(Load());
        Host().SetDigitizerEnabled(true);
        const DWORD start = GetTickCount();
        Host().PumpMessages(2500);
        const DWORD seconds = (GetTickCount() - start + 999) / 1000;

        CTrackerStatistics tracker;
        ASSERT_TRUE(tracker.Attach());
        const CStreamReport report =
            AccountStream(tracker.Frames(), Host().Digitizer().Rays(), 0, 0);
        EXPECT_EQ(report.strayRays, 0) << "rays that are no frame";
        EXPECT_GT(report.delivered, 40);
        EXPECT_LE(TraceCount(kReadFailed) - failuresBefore, static_cast<int>(2 * seconds + 1));

        Unload();
        EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr) << "the library must really be gone";
        EXPECT_EQ(TrackerStats().readerConnected, 0);
        EXPECT_EQ(TraceCount(kWaitTimeout), 0);
    }
    HostSdk_SetServices(&Host());
}

// Trace output that blocks, as the system's debug output does for a viewer
// that stops answering: the reader's thread must never wait for it.
typedef void(WINAPI* OutputProc)(LPCSTR);
OutputProc g_realOutput;
DWORD g_unblockedThread;
HANDLE g_outputOpen;

void WINAPI BlockedOutput(LPCSTR text)
{
    if (GetCurrentThreadId() != g_unblockedThread)
        WaitForSingleObject(g_outputOpen, INFINITE);
    g_realOutput(text);
}

TEST_F(PlugInStream, BlockedTraceOutputNeitherLosesFramesNorHoldsTheUnload)
{
    Scenario().framesPerSecond = 240;
    Scenario().pressEvery = 8;
    Scenario().pressFrames = 4;
    ASSERT_TRUE(Load());
    CKernelHandle open(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_outputOpen = open.Get();
    g_unblockedThread = GetCurrentThreadId();
    ASSERT_TRUE(PatchImport(GetModuleHandleW(L"ZeDezIRU.dll"), "OutputDebugStringA",
                            reinterpret_cast<void*>(&BlockedOutput),
                            reinterpret_cast<void**>(&g_realOutput)));
    Host().SetDigitizerEnabled(true);
    Host().PumpMessages(2000);

    // Frames of the last moment may still be on their way: judged are those
    // written up to half a second ago.
    CTrackerStatistics tracker;
    ASSERT_TRUE(tracker.Attach());
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    std::vector<CEnabledInterval> enabled = Host().Digitizer().EnabledIntervals();
    ASSERT_EQ(enabled.size(), 1u);
    enabled[0].untilQpc = now.QuadPart - frequency.QuadPart / 2;
    const CStreamReport report = AccountStream(tracker.Frames(), Host().Digitizer().Rays(), enabled);
    EXPECT_GT(report.delivered, 200) << "rays keep coming while the output is blocked";
    EXPECT_EQ(report.lost, 0);
    EXPECT_EQ(report.strayRays, 0);

    const DWORD start = GetTickCount();
    Unload();
    EXPECT_LT(GetTickCount() - start, 3600u) << "the unload stays within the stop's waits";
    EXPECT_EQ(TraceCount(kWaitTimeout), 0);

    // Once the output flows again, the queued lines go out, then how many
    // did not fit, and the library goes with the writer.
    SetEvent(g_outputOpen);
    ASSERT_TRUE(PumpUntil([&] { return GetModuleHandleW(ProbeName()) == nullptr; }, 5000));
    EXPECT_EQ(TraceCountContaining("trace lines dropped: the trace output did not take them in time"), 1);
    PatchImport(GetModuleHandleW(L"ZeDezIRU.dll"), "OutputDebugStringA",
                reinterpret_cast<void*>(g_realOutput), reinterpret_cast<void**>(&g_realOutput));
}

// Holds the thread that writes the reader's traces on its very way out:
// after it has left its loop, before it gives back its library reference.
// Every thread of the plug-in leaves through GetModuleHandleExW with an
// unchanged count; the reader's own way out is let through.
typedef BOOL(WINAPI* ModuleHandleExProc)(DWORD, LPCWSTR, HMODULE*);
ModuleHandleExProc g_realModuleHandleEx;
DWORD g_readerThread;
HANDLE g_writerHeld;
HANDLE g_writerRelease;

BOOL WINAPI HoldTheWriterOnItsWayOut(DWORD flags, LPCWSTR name, HMODULE* module)
{
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && g_writerRelease &&
        GetCurrentThreadId() != g_readerThread) {
        SetEvent(g_writerHeld);
        WaitForSingleObject(g_writerRelease, INFINITE);
    }
    return g_realModuleHandleEx(flags, name, module);
}

// A trace writer that has left its loop but still holds the library keeps
// it mapped, and the library's destruction then runs on the writer's thread:
// the unload must see the thread, not a flag, and let the tracker go itself.
TEST_F(PlugInStream, ATraceWriterHeldPastItsFlagNeverCallsTheTracker)
{
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return TraceCount("PipeThreadProc\r\n") == 1; }, 5000));
    CKernelHandle held(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CKernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_writerHeld = held.Get();
    g_readerThread = ProbeState().pipeThreadId;
    ASSERT_TRUE(PatchImport(GetModuleHandleW(ProbeName()), "GetModuleHandleExW",
                            reinterpret_cast<void*>(&HoldTheWriterOnItsWayOut),
                            reinterpret_cast<void**>(&g_realModuleHandleEx)));
    g_writerRelease = release.Get();

    TksSim_ClearCallLog();
    Unload();
    ASSERT_EQ(WaitForSingleObject(held.Get(), 0), WAIT_OBJECT_0) << "the writer is on its way out";
    const std::vector<std::string> unloadCalls = {"StopContPno()", "Disconnect()", "Disconnect()",
                                                  "~CTKSdev()"};
    EXPECT_EQ(TrackerCalls(), unloadCalls) << "the tracker is let go on the host's thread";
    EXPECT_NE(GetModuleHandleW(ProbeName()), nullptr) << "the writer keeps its library";

    TksSim_ClearCallLog();
    g_writerRelease = nullptr;
    SetEvent(release.Get());
    EXPECT_TRUE(PumpUntil([&] { return GetModuleHandleW(ProbeName()) == nullptr; }, 5000));
    EXPECT_EQ(TrackerCalls(), std::vector<std::string>()) << "no tracker call from the writer";
}

TEST_F(PlugInStream, StopWithoutAReaderWaitsForNothing)
{
    // The library alone, as before the host's load: no thread was created.
    HMODULE module = LoadLibraryW(OutPath(ProbeName()).c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ProbeStopPipeThread(), 0);
    EXPECT_EQ(TraceCount(kWaitAbandoned), 1);
    EXPECT_EQ(TraceCount(kWaitTimeout), 0);
    FreeLibrary(module);
    EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
}

}  // namespace
