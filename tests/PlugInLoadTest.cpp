// Loading and unloading the plug-in through the host: identity, the load
// steps and their failures, the retry dialog, and what destruction cleans up.
#include "PlugInHarness.h"

#include <algorithm>

#include "CDialogAnswer.h"
#include "DialogWaysOut.h"
#include "PlugInVersion.h"
#include "TraceLines.h"

namespace {

// Trace texts are compared with their \r\n ending included.
const char kOnLoadTrace[] = "CDigitize_VantorelPlugIn::OnLoadPlugIn()\r\n";
const char kOnUnloadTrace[] = "CDigitize_VantorelPlugIn::OnUnloadPlugIn()\r\n";

// The full configuration sequence of a successful load, in order. The failing-step cases each stop
// at one of these entries, and the refused-menu test expects the whole list followed by the
// clean-up.
const std::vector<std::string> kConfigureCalls = {
    "DiscoverCnx(1)",
    "TrackerType()",
    "GetFrameRate()",
    "WhoAmI()",
    "GetSHemisphere(1)",
    "SetStationMap(1)",
    "SetMetric(0)",
    "SetSDataList(1, 2 10 4)",
    "SetSStylusMode(1, 0)",
    "StartPipeExport(//./pipe/TKSPnOPipe)",
    "StartContPno(0)",
};

// The device object's construction, which the load's calls are read without.
const char kConstruction[] = "CTKSdev()";

// An empty subclass, so that every test here shares the harness's SetUp and TearDown.
class PlugInLoad : public PlugInHarness {};

TEST_F(PlugInLoad, AnswersTheHostsQuestions)
{
    ASSERT_TRUE(Load()) << std::string(m_loadError.begin(), m_loadError.end());
    CRhinoPlugIn* plugIn = Host().PlugIn();
    auto* digitizer = static_cast<CRhinoDigitizerPlugIn*>(plugIn);

    EXPECT_STREQ(plugIn->PlugInName(), L"Vantorel Digitizer");
    // The empty wide literal placed in front turns the macro's narrow text into a wide string by
    // concatenation.
    EXPECT_STREQ(plugIn->PlugInVersionText(), L"" VANTOREL_VERSION_TEXT);
    EXPECT_EQ(plugIn->PlugInLoadTime(), CRhinoPlugIn::load_plugin_at_startup);
    EXPECT_EQ(plugIn->AddToPlugInHelpMenu(), 1);
    EXPECT_EQ(plugIn->OnMenuCommand(12345), 1);
    EXPECT_EQ(digitizer->UnitSystem(), 8);
    EXPECT_DOUBLE_EQ(digitizer->PointTolerance(), 0.00381);
    // Stored profiles and the installer's registration are keyed by this
    // value: it never changes between versions.
    const GUID fixed = {0x6b1c3e2a, 0x4d5f, 0x4a8b, {0x9c, 0x71, 0x2e, 0x3f, 0x40, 0xa5, 0xb6, 0xc7}};
    const GUID uuid = plugIn->PlugInUuid();
    // The GUID is compared byte by byte, so every field of it must match.
    EXPECT_EQ(memcmp(&uuid, &fixed, sizeof(GUID)), 0);

    const CPlugInDeveloperInfo& developer = Host().DeveloperInfo();
    EXPECT_EQ(developer.sdkVersion, 200612060);
    EXPECT_EQ(developer.sdkServiceRelease, 200710174);
    EXPECT_NE(developer.address.find(L"\r\n"), std::wstring::npos);

    const struct {
        const char* line;
        int count;
    } traces[] = {
        {"CDigitize_VantorelApp::InitInstance()\r\n", 1},
        {kOnLoadTrace, 1},
        {"CDigitize_VantorelPlugIn::PlugInLoadTime()\r\n", 1},
        {"CDigitize_VantorelPlugIn::AddToPlugInHelpMenu()\r\n", 1},
        {"CDigitize_VantorelPlugIn::UnitSystem()\r\n", 1},
        {"CDigitize_VantorelPlugIn::PointTolerance()\r\n", 1},
    };
    // At least, not exactly: the host may ask any of these more than once.
    for (const auto& t : traces)
        EXPECT_GE(TraceCount(t.line), t.count) << t.line;
    // The reader traces as it starts, on its own thread: the load may return first.
    EXPECT_TRUE(PumpUntil([&] { return TraceCount("PipeThreadProc\r\n") >= 1; }, 5000));
    // Checked after the pump, so a call made while messages were pumped counts as well.
    EXPECT_GE(TraceCount("CDigitize_VantorelPlugIn::PlugInName()\r\n"), 1);
}

TEST_F(PlugInLoad, ConfiguresTheTrackerInOrderAndStreams)
{
    // The scenario is set before Load, which applies it; the tracker's hemisphere third value is
    // expected back in the probe state.
    Scenario().hemisphere[0][0] = 0.0f;
    Scenario().hemisphere[0][2] = -1.0f;
    Scenario().frameRateCode = 4;
    Scenario().trackerType = 3;
    ASSERT_TRUE(Load());
    // The construction entry is dropped, so the comparison does not depend on where construction
    // is logged.
    EXPECT_EQ(Without(TrackerCalls(), kConstruction), kConfigureCalls);

    const PlugInProbeState state = ProbeState();
    EXPECT_EQ(state.frameSize, 36);
    EXPECT_EQ(state.pipeThreadRunning, 1);
    EXPECT_TRUE(state.hasPipeThread);
    EXPECT_STREQ(state.whoAmI, Scenario().whoAmI);
    EXPECT_EQ(state.hemisphere[2], -1.0f);  // adopted from the tracker
    EXPECT_EQ(state.hemisphereLoaded, 0);
    EXPECT_EQ(state.frameDivisor, 2);
    EXPECT_TRUE(state.hasMenu);
    EXPECT_EQ(Host().PlugInPopups().size(), 1u);
    // The help file is expected in the program's folder because the host reports a plug-in folder
    // here; the next test removes that.
    const std::wstring expectedHelp = OutPath(L"Vantorel_Digitizer.chm");
    EXPECT_STREQ(state.helpPath, expectedHelp.c_str());

    // Ten frames written, within the default 10 s, show that the stream really flows after the
    // load.
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().framesWritten >= 10; }));
}

TEST_F(PlugInLoad, WithoutPlugInFolderTheHelpPathIsTheBareName)
{
    Host().SetReportNoPlugInFolder(true);
    ASSERT_TRUE(Load());
    EXPECT_STREQ(ProbeState().helpPath, L"Vantorel_Digitizer.chm");
}

TEST_F(PlugInLoad, UnloadStopsEverythingInOrderAndReleasesTheLibrary)
{
    ASSERT_TRUE(Load());
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().framesWritten >= 5; }));
    // Cleared after streaming, so that only the calls made by the unload are compared.
    TksSim_ClearCallLog();
    Unload();

    EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr) << "the library must really be gone";
    // The second Disconnect is the destruction's own clean-up, the same one that follows a failed
    // configuration step below.
    const std::vector<std::string> expected = {"StopContPno()", "Disconnect()", "Disconnect()",
                                               "~CTKSdev()"};
    EXPECT_EQ(TrackerCalls(), expected);
    EXPECT_EQ(TraceCount(kOnUnloadTrace), 1);
    EXPECT_TRUE(Host().PlugInPopups().empty());
    EXPECT_EQ(GetMenuItemCount(Host().MenuBar()), 1) << "only the host's own menu is left";
    // No timeout trace means the reader thread finished within StopPipeThread's wait.
    EXPECT_EQ(TraceCount("StopPipeThread - WAIT_TIMEOUT for thread complete\r\n"), 0);
}

TEST_F(PlugInLoad, TwoCyclesLeaveNoMenuBehind)
{
    // The baseline is read from the host rather than assumed, so only the plug-in's own additions
    // are counted.
    const int hostMenus = GetMenuItemCount(Host().MenuBar());
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(Load()) << "cycle " << cycle;
        // Each load must add exactly one top-level menu and each unload must remove it; a second
        // cycle shows that a menu leaked or re-added by the first one would be seen.
        EXPECT_EQ(GetMenuItemCount(Host().MenuBar()), hostMenus + 1);
        Unload();
        EXPECT_EQ(GetMenuItemCount(Host().MenuBar()), hostMenus);
    }
}

// Each failing step: what the tracker was asked, what the plug-in kept, and
// that destruction still disconnects and deletes the device.
TEST_F(PlugInLoad, AFailingConfigurationStepFailsTheLoad)
{
    const struct {
        int failCall;
        const char* lastCall;
        bool whoAmI;
    } cases[] = {
        {TKSSIM_CALL_GetFrameRate, "GetFrameRate()", false},
        {TKSSIM_CALL_WhoAmI, "WhoAmI()", false},
        {TKSSIM_CALL_GetSHemisphere, "GetSHemisphere(1)", true},
        {TKSSIM_CALL_SetStationMap, "SetStationMap(1)", true},
        {TKSSIM_CALL_SetMetric, "SetMetric(0)", true},
        {TKSSIM_CALL_SetSDataList, "SetSDataList(1, 2 10 4)", true},
        {TKSSIM_CALL_SetSStylusMode, "SetSStylusMode(1, 0)", true},
        {TKSSIM_CALL_StartPipeExport, "StartPipeExport(//./pipe/TKSPnOPipe)", true},
        {TKSSIM_CALL_StartContPno, "StartContPno(0)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastCall);
        // The harness clears the log only once, in SetUp, so each case clears it again.
        TksSim_ClearCallLog();
        // failCall stays set until the next case overwrites it; Load applies it.
        Scenario().failCall = c.failCall;
        EXPECT_FALSE(Load());
        EXPECT_NE(m_loadError.find(L"failed to load"), std::wstring::npos);

        const std::vector<std::string> calls = Without(TrackerCalls(), kConstruction);
        // For the SetMetric(0) case the calls are DiscoverCnx(1) through SetMetric(0), then
        // Disconnect() and ~CTKSdev(): everything after the failed call must be exactly the
        // clean-up.
        auto last = std::find(calls.begin(), calls.end(), c.lastCall);
        ASSERT_NE(last, calls.end());
        // Nothing was asked after the failure but the clean-up at destruction.
        const std::vector<std::string> after(last + 1, calls.end());
        const std::vector<std::string> cleanup = {"Disconnect()", "~CTKSdev()"};
        EXPECT_EQ(after, cleanup);
        EXPECT_EQ(Contains(calls, "GetLastResult()"), false);
        EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
        // TraceCount covers the whole test, so a zero here shows that no case ever started the
        // reader.
        EXPECT_EQ(TraceCount("PipeThreadProc\r\n"), 0) << "the reader must never have run";
    }
}

TEST_F(PlugInLoad, AFailingTrackerTypeDoesNotStopTheLoad)
{
    // A failed TrackerType is tolerated, and the divisor is the same one a normal load reports.
    Scenario().failCall = TKSSIM_CALL_TrackerType;
    ASSERT_TRUE(Load());
    EXPECT_EQ(ProbeState().frameDivisor, 2);
}

TEST_F(PlugInLoad, NoTrackerObjectFailsTheLoadWithoutTouchingIt)
{
    // With the device allocation failing, not even the construction is logged, no dialog appears,
    // and the plug-in's OnLoad still runs once.
    Scenario().failCall = TKSSIM_CALL_Allocation;
    EXPECT_FALSE(Load());
    EXPECT_EQ(TrackerCalls(), std::vector<std::string>());
    EXPECT_TRUE(Host().Dialogs().Dialogs().empty());
    EXPECT_EQ(TraceCount(kOnLoadTrace), 1);
    EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
}

// Discovery and the retry dialog.
TEST_F(PlugInLoad, RetryDialogUntilTheTrackerAnswersOrTheUserGivesUp)
{
    // absentDiscoveries is how many discoveries fail before the tracker answers, and discoveries
    // is how many DiscoverCnx(1) calls the case must make.
    struct Case {
        const char* name;
        int absentDiscoveries;
        std::vector<CDialogAnswer> answers;
        bool loads;
        size_t discoveries;
    };
    std::vector<Case> cases = {
        {"present at once", 0, {}, true, 1},
        {"present after two retries", 2,
         {CDialogAnswer().Click(4), CDialogAnswer().Click(4)}, true, 3},
    };
    // Each way out other than OK ends at the first dialog: one discovery and no load, even though
    // the tracker stays absent for five tries.
    for (const DialogWayOut& way : WaysOutWithoutOk())
        cases.push_back({way.name, 5, {way.answer}, false, 1});
    cases.push_back({"retry, then cancel", 5, {CDialogAnswer().Click(4), CDialogAnswer().Click(IDCANCEL)}, false, 2});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TksSim_ClearCallLog();
        // The dialog records are cleared so that the count compares only this case's dialogs.
        Host().Dialogs().Clear();
        Scenario().absentDiscoveries = c.absentDiscoveries;
        for (const CDialogAnswer& answer : c.answers)
            Host().Dialogs().Queue(answer);
        // The trace count builds up over the whole test, so a failed case is checked against the
        // count taken before it.
        const int readersBefore = TraceCount("PipeThreadProc\r\n");

        EXPECT_EQ(Load(), c.loads);
        const std::vector<std::string> calls = TrackerCalls();
        EXPECT_EQ(static_cast<size_t>(std::count(calls.begin(), calls.end(), "DiscoverCnx(1)")),
                  c.discoveries);
        // One dialog per queued answer; with no answers queued, no dialog may appear.
        ASSERT_EQ(Host().Dialogs().Dialogs().size(), c.answers.size());
        for (const CDialogRecord& shown : Host().Dialogs().Dialogs()) {
            EXPECT_EQ(shown.title, L"Host Stand-in Vantorel Digitizer");
            EXPECT_TRUE(shown.Shows(L"Failed to connect to Vantorel tracker.  Make sure that "
                                    L"tracker is powered ON and connected to the host PC."));
            EXPECT_TRUE(shown.Shows(L"Retry") && shown.Shows(L"Cancel") && shown.Shows(L"Help"));
            EXPECT_TRUE(shown.answered);
        }
        // Every queued answer must have been used.
        EXPECT_EQ(Host().Dialogs().PendingAnswers(), 0u);
        // TrackerType is asked only after a discovery succeeds, so it appears exactly when the
        // load does.
        EXPECT_EQ(Contains(calls, "TrackerType()"), c.loads);
        // A successful case unloads so that the next case starts without the plug-in loaded.
        if (c.loads)
            Unload();
        else
            EXPECT_EQ(TraceCount("PipeThreadProc\r\n"), readersBefore);
    }
}

TEST_F(PlugInLoad, HelpKeepsTheRetryDialogOpen)
{
    Scenario().present = 0;
    // The first click is followed 300 ms later by a read of the dialog and then a cancel; the read
    // succeeds only if the dialog is still open.
    Host().Dialogs().Queue(CDialogAnswer().Click(9).Wait(300).ReadBack(4).Click(IDCANCEL));
    EXPECT_FALSE(Load());
    ASSERT_EQ(Host().Dialogs().Dialogs().size(), 1u);
    const CDialogRecord& shown = Host().Dialogs().Dialogs()[0];
    // The dialog was still there to be read and cancelled after Help.
    EXPECT_EQ(shown.readBack.size(), 1u);
    EXPECT_TRUE(shown.answered);
}

// The menu is the last step: when the host refuses it the load fails, and the
// reader that was already running is stopped before the load returns.
TEST_F(PlugInLoad, ARefusedMenuFailsTheLoadAndLeavesNoReaderBehind)
{
    // The host refuses the menu only after the whole configuration has run, so all the configure
    // calls appear, followed by the destruction's clean-up.
    Host().SetRefuseMenus(true);
    EXPECT_FALSE(Load());
    std::vector<std::string> expected = kConfigureCalls;
    expected.push_back("Disconnect()");  // destruction
    expected.push_back("~CTKSdev()");
    EXPECT_EQ(Without(TrackerCalls(), kConstruction), expected);
    EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
    // Reader disconnected and no timeout trace: the reader was stopped cleanly before the load
    // returned.
    EXPECT_EQ(TrackerStats().readerConnected, 0);
    EXPECT_EQ(TraceCount("StopPipeThread - WAIT_TIMEOUT for thread complete\r\n"), 0);
    EXPECT_TRUE(Host().PlugInPopups().empty());
}

// A tracker that refuses to stop the stream or to disconnect does not keep
// the reader: it ends with the unload and the library goes.
TEST_F(PlugInLoad, AFailedTrackerStopAtUnloadStillStopsTheReader)
{
    const struct {
        int failCall;
        std::vector<std::string> unloadCalls;
    } cases[] = {
        {TKSSIM_CALL_StopContPno, {"StopContPno()", "Disconnect()", "~CTKSdev()"}},
        {TKSSIM_CALL_Disconnect, {"StopContPno()", "Disconnect()", "Disconnect()", "~CTKSdev()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unloadCalls.front() + " " + std::to_string(c.failCall));
        // Reset for each case so that Load succeeds; only the unload is meant to meet the failure.
        Scenario().failCall = TKSSIM_CALL_NONE;
        ASSERT_TRUE(Load());
        Host().SetDigitizerEnabled(true);
        // Waits for five rays beyond the current count, so the reader is really delivering data
        // when the unload begins.
        ASSERT_TRUE(Host().Digitizer().WaitForRays(Host().Digitizer().Counts().rays + 5, 10000));
        Scenario().failCall = c.failCall;
        // Unload does not apply the scenario, so the failure set after the load must be applied by
        // hand.
        ApplyScenario();
        TksSim_ClearCallLog();

        Unload();
        // When StopContPno fails, the unload's own Disconnect is skipped and only the
        // destruction's one follows; when Disconnect fails, both still appear.
        EXPECT_EQ(TrackerCalls(), c.unloadCalls);
        EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr) << "the library must really be gone";
        EXPECT_EQ(TrackerStats().readerConnected, 0);
        EXPECT_EQ(TraceCount("StopPipeThread - WAIT_TIMEOUT for thread complete\r\n"), 0);
        EXPECT_EQ(TraceCount("StopPipeThread - WAIT_ABANDONED for thread complete\r\n"), 0);
    }
}

// Every way a load or an unload can go wrong leaves the process able to load
// the plug-in again: no reader, pipe or library is left behind.
TEST_F(PlugInLoad, EveryFailurePathLeavesTheNextLoadInThisProcessWorking)
{
    enum Stage { AtLoad, AtUnload };
    const struct {
        const char* name;
        Stage stage;
        int failCall;
        bool refuseMenus;
        bool cancelRetry;
    } cases[] = {
        {"user gives up connecting", AtLoad, TKSSIM_CALL_DiscoverCnx, false, true},
        {"no device object", AtLoad, TKSSIM_CALL_Allocation, false, false},
        {"configuration refused", AtLoad, TKSSIM_CALL_SetSDataList, false, false},
        {"stream not started", AtLoad, TKSSIM_CALL_StartContPno, false, false},
        {"menu refused", AtLoad, TKSSIM_CALL_NONE, true, false},
        {"stream does not stop", AtUnload, TKSSIM_CALL_StopContPno, false, false},
        {"disconnect refused", AtUnload, TKSSIM_CALL_Disconnect, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host().SetRefuseMenus(c.refuseMenus);
        // A failure meant for the unload must not fire during the load.
        Scenario().failCall = c.stage == AtLoad ? c.failCall : TKSSIM_CALL_NONE;
        if (c.cancelRetry)
            Host().Dialogs().Queue(CDialogAnswer().Click(IDCANCEL));
        if (c.stage == AtLoad) {
            EXPECT_FALSE(Load());
        } else {
            ASSERT_TRUE(Load());
            Scenario().failCall = c.failCall;
            ApplyScenario();
            Unload();
        }
        EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);

        // Both faults are cleared before the reload, so any failure from here on comes from what
        // the earlier attempt left behind.
        Host().SetRefuseMenus(false);
        Scenario().failCall = TKSSIM_CALL_NONE;
        ASSERT_TRUE(Load()) << std::string(m_loadError.begin(), m_loadError.end());
        Host().SetDigitizerEnabled(true);
        // Fresh rays show that the new load's reader and pipe work after the earlier failure.
        EXPECT_TRUE(Host().Digitizer().WaitForRays(Host().Digitizer().Counts().rays + 5, 10000));
        Unload();
        EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
    }
}

}  // namespace
