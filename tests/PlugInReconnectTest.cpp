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
#include "ImportPatch.h"

namespace {

const wchar_t kReconnect[] = L"Vantorel_Reconnect";

// The plug-in's ResumeThread, failing once when armed.
decltype(&ResumeThread) g_realResumeThread = nullptr;
LONG g_failResumes = 0;
DWORD WINAPI ResumeThreadFailingOnce(HANDLE thread)
{
    if (InterlockedExchange(&g_failResumes, 0))
        return static_cast<DWORD>(-1);
    return g_realResumeThread(thread);
}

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

// A reconnect that fails says why in one message box, keeps the plug-in
// loaded, and leaves nothing in the way of the next one.
TEST_F(PlugInReconnect, AFailureSaysWhyAndTheNextReconnectWorks)
{
    const struct {
        const char* name;
        bool readerFails;  // else the tracker refuses to stream again
        const wchar_t* message;
    } cases[] = {
        {"the tracker refuses", false, L"Error reconnecting the tracker: Station 1 is not ready\r\n"},
        {"the reader does not start", true,
         L"Error reconnecting the tracker: no frame reader could be started\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.readerFails) {
            // The load streams once; the reconnect's start is the second.
            Scenario().failCall = TKSSIM_CALL_StartContPno;
            Scenario().failCallUse = 2;
            Scenario().failCode = 0x20000001;
            wcsncpy(Scenario().failText, L"Station 1 is not ready", 255);
        }
        ASSERT_TRUE(Load());
        Host().SetDigitizerEnabled(true);
        ASSERT_TRUE(RaysFlow());
        if (c.readerFails) {
            ASSERT_TRUE(PatchImport(GetModuleHandleW(ProbeName()), "ResumeThread",
                                    reinterpret_cast<void*>(&ResumeThreadFailingOnce),
                                    reinterpret_cast<void**>(&g_realResumeThread)));
            g_failResumes = 1;
        }

        Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
        EXPECT_EQ(Reconnect(), CRhinoCommand::failure);
        ASSERT_EQ(Host().Dialogs().Dialogs().size(), 1u);
        const CDialogRecord& box = Host().Dialogs().Dialogs()[0];
        EXPECT_TRUE(box.messageBox);
        EXPECT_EQ(box.title, L"Vantorel Digitizer");
        EXPECT_TRUE(box.Shows(c.message));
        EXPECT_TRUE(Host().IsPlugInLoaded());
        EXPECT_EQ(ProbeState().pipeThreadId, 0u) << "the reader that never ran is gone";

        EXPECT_EQ(Reconnect(), CRhinoCommand::success);
        EXPECT_TRUE(RaysFlow()) << "the next reconnect streams again";
        Unload();
        EXPECT_EQ(GetModuleHandleW(ProbeName()), nullptr);
        EXPECT_EQ(TrackerStats().readerConnected, 0);
        Scenario().failCall = TKSSIM_CALL_NONE;
        Host().Dialogs().Clear();
    }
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
