// Vantorel_Reconnect: the tracker found again without restarting the host,
// after the device went away and came back, while it streams normally, when
// the user gives up, and many times in a row.
#include "PlugInHarness.h"

#include <algorithm>

#include "CDialogAnswer.h"
#include "CProcessResources.h"
#include "CStreamAccounting.h"
#include "CTrackerStatistics.h"
#include "HoldingServices.h"

namespace {

const wchar_t kReconnect[] = L"Vantorel_Reconnect";

class PlugInReconnect : public PlugInHarness {
protected:
    int Reconnect()
    {
        int result = -1;
        EXPECT_TRUE(Host().RunCommand(kReconnect, result));
        return result;
    }
    bool RaysFlow(long more = 10)
    {
        return Host().Digitizer().WaitForRays(Host().Digitizer().Counts().rays + more, 5000);
    }
};

TEST_F(PlugInReconnect, AfterTheDeviceCameBackRaysFlowAgain)
{
    Scenario().loseDeviceAfterFrames = 60;
    Scenario().deviceBackAfterMs = 400;
    Scenario().hemisphere[0][0] = 0.0f;
    Scenario().hemisphere[0][2] = 1.0f;
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().deviceLost == 1; }));
    const long raysWhenLost = Host().Digitizer().Counts().rays;
    Host().PumpMessages(600);
    EXPECT_LE(Host().Digitizer().Counts().rays, raysWhenLost + 1) << "nothing comes while it is gone";

    // The device keeps its new connection from now on.
    Scenario().loseDeviceAfterFrames = 0;
    ApplyScenario();
    TksSim_ClearCallLog();
    EXPECT_EQ(Reconnect(), CRhinoCommand::success);
    EXPECT_TRUE(RaysFlow()) << "rays flow again without a restart";
    EXPECT_EQ(ProbeState().digitizerEnabled, 1);
    const std::vector<std::string> calls = TrackerCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetSHemisphere(1, 0, 0, 1)"), calls.end())
        << "the current hemisphere goes back to the tracker";
    EXPECT_TRUE(Host().Dialogs().Dialogs().empty());

    Unload();
    EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
    EXPECT_EQ(TrackerStats().readerConnected, 0);
}

TEST_F(PlugInReconnect, WhileTheDeviceIsStillGoneTheUserMayGiveUp)
{
    Scenario().loseDeviceAfterFrames = 30;
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().deviceLost == 1; }));

    Host().Dialogs().Queue(CDialogAnswer().Click(4));  // Retry: still nothing
    Host().Dialogs().Queue(CDialogAnswer().Click(IDCANCEL));
    EXPECT_EQ(Reconnect(), CRhinoCommand::cancel);
    EXPECT_EQ(Host().Dialogs().Dialogs().size(), 2u) << "the load's retry dialog, as often as asked";
    EXPECT_TRUE(Host().IsPlugInLoaded());
    EXPECT_EQ(ProbeState().pipeThreadId, 0u) << "no reader without a tracker";

    const DWORD start = GetTickCount();
    Unload();
    EXPECT_LT(GetTickCount() - start, 3000u) << "no reader to wait for";
    EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
}

// Frames the tracker had delivered when the reconnect began still reach the
// host: the reader drains the pipe before it is stopped. A slow host and a
// small pipe make sure frames are waiting at that moment.
TEST_F(PlugInReconnect, WhileStreamingNoDeliveredFrameIsLost)
{
    Scenario().framesPerSecond = 240;
    Scenario().pipeBufferBytes = 36 * 20;
    HoldingServices slowHost(Host());
    slowHost.SetDelayMs(8);
    HostSdk_SetServices(&slowHost);
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(RaysFlow(50));

    EXPECT_EQ(Reconnect(), CRhinoCommand::success);
    // Everything the first stream wrote has reached the host by now.
    const long firstStream = TrackerStats().framesWritten - TksSim_FrameCount();
    const long raysOfFirstStream = Host().Digitizer().Counts().rays;
    EXPECT_GE(raysOfFirstStream, firstStream - 2) << "at most the frames read before the enable";
    EXPECT_TRUE(RaysFlow(20));
    // The reader may be inside the slow host: unload before it goes.
    Unload();
    HostSdk_SetServices(&Host());
}

TEST_F(PlugInReconnect, FiftyReconnectsLeaveNothingBehind)
{
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(RaysFlow());
    ASSERT_EQ(Reconnect(), CRhinoCommand::success);
    ASSERT_TRUE(RaysFlow());
    const CProcessResources before = CProcessResources::Now();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Reconnect(), CRhinoCommand::success) << i;
    ASSERT_TRUE(RaysFlow());
    const CProcessResources after = CProcessResources::Now();
    EXPECT_LE(after.threads, before.threads) << CProcessResources::Describe(before, after).c_str();
    EXPECT_LE(after.handles, before.handles + 4) << CProcessResources::Describe(before, after).c_str();
    EXPECT_EQ(TrackerStats().readerConnected, 1) << "one reader on the pipe";

    Unload();
    EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
    EXPECT_EQ(TrackerStats().readerConnected, 0);
}

}  // namespace
