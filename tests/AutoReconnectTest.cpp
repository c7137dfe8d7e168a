// The stream that comes back by itself, through the host with the simulated
// tracker: outages healed with no command and no dialog, the option off as
// it always was, a device lost for good, a slow discovery, the plug-in busy
// with a dialog or with the user's own reconnect, and the quiet spells that
// are no loss at all.
#include "PlugInHarness.h"

#include <algorithm>

#include "CDialogAnswer.h"
#include "COutageAccounting.h"
#include "CStreamAccounting.h"
#include "CTrackerStatistics.h"
#include "TraceLines.h"

namespace {

const char kLost[] = "AutoReconnect: the tracker was lost; trying again every 2 s\r\n";
const char kBackPrefix[] = "AutoReconnect: the tracker is back ";
const char kFailedPrefix[] = "AutoReconnect: attempt ";
const char kReadFailed[] = "PipeThreadProc: ReadPipe Failed\r\n";

class AutoReconnect : public PlugInHarness {
protected:
    void SetUp() override
    {
        PlugInHarness::SetUp();
        // An endless path at 120 frames/s, lost after half a second of each
        // stream and back a second later.
        Scenario().pathFrames = 0;
        Scenario().loseDeviceAfterFrames = 60;
        Scenario().deviceBackAfterMs = 1000;
    }

    void LoadWithOption(bool on)
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
        if (on)
            Profile().SaveProfileDouble(kProfileSection, L"AutoReconnect", 1.0);
        ASSERT_TRUE(Load()) << std::string(m_loadError.begin(), m_loadError.end());
        ASSERT_EQ(ProbeState().autoReconnect, on ? 1 : 0);
        Host().SetDigitizerEnabled(true);
    }

    int Rays() { return static_cast<int>(Host().Digitizer().Counts().rays); }
    int Calls(const char* call) { return CountStartingWith(TrackerCalls(), call); }
    // Rays come again: more than before within the time given.
    bool RaysFlowAgain(DWORD timeoutMs)
    {
        const int before = Rays();
        return PumpUntil([&] { return Rays() > before + 20; }, timeoutMs);
    }
    // The plug-in's auto-reconnect window, if one exists in this process.
    static HWND ReconnectWindow()
    {
        return FindWindowExW(HWND_MESSAGE, nullptr, L"VantorelAutoReconnect", nullptr);
    }
};

// Three outages healed by themselves, with no command run and no dialog
// shown; the whole sequence twice in one process, so that nothing of one
// load (window, timer, reader) is in the way of the next.
TEST_F(AutoReconnect, OutagesHealWithNoCommandAndNoDialog)
{
    Scenario().deviceLosses = 3;
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ApplyScenario();
        // The traces of the test so far, the earlier load's among them.
        const int lostBefore = TraceCountStartingWith(kLost);
        const int backBefore = TraceCountStartingWith(kBackPrefix);
        const int failedReadsBefore = TraceCount(kReadFailed);
        LoadWithOption(true);
        Host().Dialogs().Clear();
        for (int outage = 1; outage <= 3; ++outage) {
            SCOPED_TRACE(outage);
            ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith(kBackPrefix) - backBefore >= outage; },
                                  15000));
            EXPECT_EQ(TraceCountStartingWith(kLost) - lostBefore, outage);
            ASSERT_TRUE(RaysFlowAgain(5000)) << "rays flow again";
        }
        EXPECT_TRUE(Host().Dialogs().Dialogs().empty()) << "no dialog, no message box";
        // Noticed within a poll of the broken pipe: no flood of failed reads.
        EXPECT_LE(TraceCount(kReadFailed) - failedReadsBefore, 3 * 2);
        Unload();
        EXPECT_EQ(ReconnectWindow(), nullptr);
        EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
    }
}

// The host's accounting of a session through three outages: every frame
// that every stream wrote while the digitizer was enabled came as its own
// ray, the last stream's to the end, and the streams before and after the
// outages add up to every frame written.
TEST_F(AutoReconnect, EveryFrameOfEveryStreamIsAccountedThroughThreeOutages)
{
    Scenario().deviceLosses = 3;
    Scenario().pathFrames = 240;
    ApplyScenario();
    // The tracker keeps the last stream of an earlier test in this process.
    LARGE_INTEGER loading;
    QueryPerformanceCounter(&loading);
    LoadWithOption(true);
    CTrackerStatistics tracker;
    ASSERT_TRUE(tracker.Attach());
    ASSERT_TRUE(PumpUntil([&] { return tracker.StreamDelivered(Host().Digitizer(), false); }, 30000));

    const std::vector<CHostRay> rays = Host().Digitizer().Rays();
    const std::vector<CStreamFrame> frames = tracker.Frames(loading.QuadPart);
    const CStreamReport report = AccountStream(frames, rays, Host().Digitizer().EnabledIntervals());
    EXPECT_EQ(report.framesWritten, TrackerStats().framesWritten);
    EXPECT_EQ(report.framesRead, report.framesWritten);
    EXPECT_EQ(report.lost, 0);
    EXPECT_EQ(report.strayRays, 0);
    EXPECT_EQ(report.raysBeforeLog, 0);

    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const COutageReport outages = AccountOutages(tracker.Outages(), rays, frames, 0, now.QuadPart);
    ASSERT_EQ(outages.outages.size(), 3u);
    long accounted = outages.outages.front().framesBefore;
    for (size_t i = 0; i < outages.outages.size(); ++i) {
        SCOPED_TRACE(i);
        const COutageFigure& outage = outages.outages[i];
        EXPECT_EQ(outage.outcome, COutageFigure::rayAfterReturn);
        EXPECT_GT(outage.framesBefore, 0);
        if (i > 0) {
            EXPECT_EQ(outage.framesBefore, outages.outages[i - 1].framesAfter) << "one stream between";
        }
        accounted += outage.framesAfter;
    }
    EXPECT_EQ(accounted, report.framesWritten);
    Unload();
}

// Off, the plug-in behaves as it always has: the reader reports its failed
// reads through the outage, no ray comes back, and nothing calls the tracker.
TEST_F(AutoReconnect, OffChangesNothing)
{
    Scenario().deviceLosses = 1;
    ApplyScenario();
    LoadWithOption(false);
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().deviceLost == 1; }, 5000));
    TksSim_ClearCallLog();
    const int raysAtLoss = Rays();
    Host().PumpMessages(3500);
    EXPECT_LE(Rays() - raysAtLoss, 2);
    EXPECT_GE(TraceCount(kReadFailed), 5);
    EXPECT_EQ(TrackerCalls(), std::vector<std::string>());
    EXPECT_EQ(TraceCountStartingWith("AutoReconnect: "), 0);
    EXPECT_EQ(ProbeState().autoReconnectChosen, 0);
    Unload();
    double entry = 0;
    EXPECT_FALSE(Profile().LoadProfileDouble(kProfileSection, L"AutoReconnect", &entry))
        << "the profile gains no entry";
}

// With the reference sensor chosen and no station 2, the load says so in a
// message box; the stream that comes back by itself only traces it, and
// runs with station 1 alone as before the loss.
TEST_F(AutoReconnect, AMissingReferenceIsTracedNotShownOnTheWayBack)
{
    Scenario().deviceLosses = 1;
    Scenario().station2 = 0;
    ApplyScenario();
    const char notFound[] = "Reference sensor on station 2 not found (";
    RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
    CRhinoRegistryProfile profile = Profile();
    profile.SaveProfileDouble(kProfileSection, L"AutoReconnect", 1.0);
    profile.SaveProfileDouble(kProfileSection, L"ReferenceSensor", 1.0);
    Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
    ASSERT_TRUE(Load()) << std::string(m_loadError.begin(), m_loadError.end());
    Host().SetDigitizerEnabled(true);
    ASSERT_EQ(Host().Dialogs().Dialogs().size(), 1u);
    EXPECT_TRUE(Host().Dialogs().Dialogs()[0].messageBox);
    EXPECT_EQ(TraceCountStartingWith(notFound), 1);

    Host().Dialogs().Clear();
    ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith(kBackPrefix) >= 1; }, 15000));
    ASSERT_TRUE(RaysFlowAgain(5000));
    EXPECT_EQ(TraceCountStartingWith(notFound), 2);
    EXPECT_TRUE(Host().Dialogs().Dialogs().empty()) << "no message box on the way back";
    EXPECT_EQ(ProbeState().frameSize, 36);
    EXPECT_EQ(ProbeState().referenceSensor, 1) << "still chosen: the next start looks again";
}

// Lost for good: one quiet attempt every 2 s, then an unload that leaves no
// reader, timer, window or library behind.
TEST_F(AutoReconnect, LostForGoodThenUnloadIsClean)
{
    Scenario().deviceBackAfterMs = 0;
    ApplyScenario();
    LoadWithOption(true);
    ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith(kFailedPrefix) >= 2; }, 10000));
    EXPECT_EQ(TraceCountStartingWith(kLost), 1);
    EXPECT_EQ(ProbeState().pipeThreadId, 0u) << "the reader is stopped through the outage";
    EXPECT_TRUE(Host().Dialogs().Dialogs().empty());
    Unload();
    EXPECT_EQ(ReconnectWindow(), nullptr);
    EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
}

// A discovery that takes 3 s: the next attempt is counted from the end of
// the last, so attempts never queue up behind a slow one.
TEST_F(AutoReconnect, ASlowDiscoveryQueuesNoAttempts)
{
    Scenario().deviceBackAfterMs = 0;
    Scenario().slowCall = TKSSIM_CALL_DiscoverCnx;
    Scenario().slowCallMs = 3000;
    ApplyScenario();
    LoadWithOption(true);
    ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith(kLost) == 1; }, 5000));
    TksSim_ClearCallLog();
    const DWORD start = GetTickCount();
    Host().PumpMessages(11000);
    const DWORD elapsed = GetTickCount() - start;
    // Each attempt is 3 s of discovery and 2 s of waiting.
    EXPECT_LE(Calls("DiscoverCnx"), static_cast<int>(elapsed / 5000) + 1);
    EXPECT_GE(Calls("DiscoverCnx"), 1);
    Unload();
    EXPECT_EQ(ReconnectWindow(), nullptr);
}

// The discovery runs off the host's thread: the host goes on pumping while
// it searches. An unload that meets one in flight waits as long as it would
// for the reader, then leaves the device to the discovery's thread, which
// lets go of it once its call returns; no tracker call ever meets another.
TEST_F(AutoReconnect, AnUnloadDuringASlowDiscoveryLeavesTheDeviceToItsThread)
{
    Scenario().deviceBackAfterMs = 0;
    Scenario().slowCall = TKSSIM_CALL_DiscoverCnx;
    Scenario().slowCallMs = 6000;
    ApplyScenario();
    LoadWithOption(true);
    ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith(kLost) == 1; }, 5000));
    TksSim_ClearCallLog();
    // The first attempt begins 2 s after the let-go; pumped on through its
    // discovery, the host's messages still flow every few milliseconds.
    DWORD longestGap = 0, last = GetTickCount();
    const DWORD start = last;
    while (GetTickCount() - start < 3000) {
        Host().PumpMessages(10);
        const DWORD now = GetTickCount();
        longestGap = std::max(longestGap, now - last);
        last = now;
    }
    ASSERT_EQ(Calls("DiscoverCnx"), 1) << "one discovery in flight";
    EXPECT_LT(longestGap, 1000u) << "the host was held by the discovery";

    Unload();
    ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith("AutoReconnect: a discovery still runs") == 1; },
                          1000));
    // Its thread keeps the library until its call has returned and the
    // device is let go.
    EXPECT_TRUE(PumpUntil([&] { return GetModuleHandleW(ProbeName()) == nullptr; }, 8000));
    const std::vector<std::string> calls = TrackerCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].compare(0, 10, "Disconnect"), 0) << calls[calls.size() - 2];
    EXPECT_EQ(calls.back(), "~CTKSdev()") << "the device freed last";
    EXPECT_EQ(Calls("DiscoverCnx"), 1);
}

// A dialog of the plug-in holds every attempt back until it closes.
TEST_F(AutoReconnect, NothingIsTriedWhileTheHemisphereDialogIsOpen)
{
    Scenario().deviceLosses = 1;
    ApplyScenario();
    LoadWithOption(true);
    TksSim_ClearCallLog();
    Host().Dialogs().Queue(CDialogAnswer().Wait(3000).Click(IDCANCEL));
    int result = -1;
    ASSERT_TRUE(Host().RunCommand(L"Vantorel_Hemisphere", result));
    EXPECT_EQ(TrackerStats().deviceLost, 1) << "the device went while the dialog was open";
    EXPECT_EQ(TraceCountStartingWith("AutoReconnect: "), 0);
    EXPECT_EQ(TrackerCalls(), std::vector<std::string>()) << "no tracker call under the dialog";
    ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith(kBackPrefix) == 1; }, 10000));
    EXPECT_TRUE(RaysFlowAgain(5000));
    Unload();
}

// The user's own reconnect during an outage runs alone: the automatic one
// waits for it, and takes up again once the user has given up.
TEST_F(AutoReconnect, TheManualCommandDuringAnOutageRunsAlone)
{
    Scenario().deviceLosses = 1;
    Scenario().deviceBackAfterMs = 6000;
    ApplyScenario();
    LoadWithOption(true);
    ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith(kLost) == 1; }, 5000));
    const int attemptsBefore = TraceCountStartingWith(kFailedPrefix);
    // The device is still away: the retry dialog comes, stays a while, and
    // the user gives up.
    Host().Dialogs().Queue(CDialogAnswer().Wait(3000).Click(IDCANCEL));
    int result = -1;
    ASSERT_TRUE(Host().RunCommand(L"Vantorel_Reconnect", result));
    EXPECT_EQ(TraceCountStartingWith(kFailedPrefix), attemptsBefore) << "no attempt beside the command";
    ASSERT_TRUE(PumpUntil([&] { return TraceCountStartingWith(kBackPrefix) == 1; }, 15000));
    EXPECT_TRUE(RaysFlowAgain(5000));
    Unload();
}

// Quiet spells that are no loss: a stall of 1.5 s that a burst ends, and a
// path that ends and idles. Neither starts a reconnect.
TEST_F(AutoReconnect, QuietWithoutALossIsNoOutage)
{
    const struct {
        const char* name;
        int stallAfterFrames, stallMs, pathFrames;
    } cases[] = {
        {"a stall of 1.5 s", 60, 1500, 0},
        {"a path that ends and idles", 0, 0, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario().loseDeviceAfterFrames = 0;
        Scenario().stallAfterFrames = c.stallAfterFrames;
        Scenario().stallMs = c.stallMs;
        Scenario().pathFrames = c.pathFrames;
        ApplyScenario();
        LoadWithOption(true);
        TksSim_ClearCallLog();
        Host().PumpMessages(5000);
        EXPECT_EQ(TraceCountStartingWith("AutoReconnect: "), 0);
        EXPECT_EQ(Calls("DiscoverCnx"), 0);
        EXPECT_EQ(Calls("Disconnect"), 0);
        Unload();
    }
}

}  // namespace
