// The reference sensor on station 2, through the host with the simulated
// tracker: what the configuration asks of the tracker with the option off,
// on, and on without a station 2; the points given in the part's frame; the
// hemisphere sent to both stations; and the options dialog's box, whose
// change restarts the stream.
#include "PlugInHarness.h"

#include <cmath>

#include "CDialogAnswer.h"
#include "TraceLines.h"
#include "resource.h"

namespace {

const wchar_t kEntry[] = L"ReferenceSensor";
const int kNoEntry = -1;

const char kInUse[] = "Reference sensor on station 2: points are in the part's frame\r\n";
const wchar_t kNotFound[] = L"The reference sensor on station 2 was not found, so points are in "
                            L"the tracker's frame, not the part's.";

// The host's command results.
const int kSuccess = 0;
const int kFailure = 3;

using Calls = std::vector<std::string>;

// The load's calls up to the hemisphere, adopted from the tracker.
const Calls kLoadHead = {"DiscoverCnx(1)", "TrackerType()", "GetFrameRate()", "WhoAmI()",
                         "GetSHemisphere(1)"};
const Calls kStationOne = {"SetStationMap(1)", "SetMetric(0)", "SetSDataList(1, 2 10 4)"};
const Calls kBothStations = {"SetStationMap(3)", "SetSHemisphere(2, 1, 0, 0)", "SetMetric(0)",
                             "SetSDataList(1, 2 10 4)", "SetSDataList(2, 2 10 4)"};
const Calls kStreamStart = {"SetSStylusMode(1, 0)", "StartPipeExport(//./pipe/TKSPnOPipe)",
                            "StartContPno(0)"};

Calls Joined(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ReferenceSensor : public PlugInHarness {
protected:

    void LoadWithEntry(int stored)
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, m_profileRoot.c_str());
        if (stored != kNoEntry)
            Profile().SaveProfileDouble(kProfileSection, kEntry, stored);
        ASSERT_TRUE(Load()) << std::string(m_loadError.begin(), m_loadError.end());
    }
    int StoredEntry()
    {
        double stored = 0;
        if (!Profile().LoadProfileDouble(kProfileSection, kEntry, &stored))
            return kNoEntry;
        return static_cast<int>(stored);
    }
    void ClearRecords()
    {
        TksSim_ClearCallLog();
        Host().Dialogs().Clear();
    }
    int RunCommand(const wchar_t* name)
    {
        int result = -1;
        EXPECT_TRUE(Host().RunCommand(name, result));
        return result;
    }
    // The calls of the load, without the device object's construction.
    Calls Configuration() { return Without(TrackerCalls(), "CTKSdev()"); }
    const std::vector<CDialogRecord>& Shown() { return Host().Dialogs().Dialogs(); }
};

// Off, the tracker hears exactly what it always did, station 2 or not. On,
// station 2 joins with station 1's hemisphere and items, and frames carry
// both; a refusal of the map or of a call for station 2 gives one message
// box and station 1 alone, with the option still chosen.
TEST_F(ReferenceSensor, TheConfigurationFollowsTheOptionAndStation2)
{
    const struct {
        const char* name;
        int stored;
        int station2;
        int failCall;     // refused on its failCallUse-th use
        int failCallUse;
        Calls calls;
        LONG frameSize;
        bool inUse;
        bool box;
    } cases[] = {
        {"off, with a station 2", kNoEntry, 1, TKSSIM_CALL_NONE, 0,
         Joined({kLoadHead, kStationOne, kStreamStart}), 36, false, false},
        {"off by a stored 0", 0, 1, TKSSIM_CALL_NONE, 0,
         Joined({kLoadHead, kStationOne, kStreamStart}), 36, false, false},
        {"on, station 2 there", 1, 1, TKSSIM_CALL_NONE, 0,
         Joined({kLoadHead, kBothStations, kStreamStart}), 64, true, false},
        {"on, no station 2: the map is refused", 1, 0, TKSSIM_CALL_NONE, 0,
         Joined({kLoadHead, {"SetStationMap(3)", "GetLastResultStr()"}, kStationOne, kStreamStart}),
         36, false, true},
        {"on, station 2's data list refused", 1, 1, TKSSIM_CALL_SetSDataList, 2,
         Joined({kLoadHead, kBothStations, {"GetLastResultStr()"}, kStationOne, kStreamStart}),
         36, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario().station2 = c.station2;
        Scenario().failCall = c.failCall;
        Scenario().failCallUse = c.failCallUse;
        TksSim_ClearCallLog();
        Host().Dialogs().Clear();
        if (c.box)
            Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
        const int inUseBefore = TraceCount(kInUse);
        LoadWithEntry(c.stored);
        EXPECT_EQ(Configuration(), c.calls);

        const PlugInProbeState state = ProbeState();
        EXPECT_EQ(state.frameSize, c.frameSize);
        EXPECT_EQ(state.referenceInUse, c.inUse ? 1 : 0);
        EXPECT_EQ(state.referenceSensor, c.stored == 1 ? 1 : 0) << "a refusal keeps the choice";
        ASSERT_EQ(Shown().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_TRUE(Shown()[0].messageBox);
            EXPECT_EQ(Shown()[0].title, L"Vantorel Digitizer");
            EXPECT_NE(Shown()[0].text.find(kNotFound), std::wstring::npos);
        }
        EXPECT_EQ(TraceCount(kInUse) - inUseBefore, c.inUse ? 1 : 0);
        ASSERT_TRUE(PumpUntil([&] { return TrackerStats().framesWritten >= 5; }));
        Unload();
        EXPECT_EQ(StoredEntry(), c.stored) << "the load alone writes no entry";
    }
}

// A part turned and moved: the host is given the stylus where it is on the
// part, not where it is in the room.
TEST_F(ReferenceSensor, PointsAreGivenInTheFrameOfThePart)
{
    Scenario().station2 = 1;
    Scenario().path = TKSSIM_PATH_STILL;
    const float pose[6] = {2.0f, -3.0f, 1.5f, 90.0f, 10.0f, -20.0f};
    memcpy(Scenario().station2Pose, pose, sizeof(pose));
    LoadWithEntry(1);
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(Host().Digitizer().WaitForRays(3, 10000));
    CHostRay ray;
    ASSERT_TRUE(Host().Digitizer().LatestRay(ray));
    TksSimTruePoses truth = {};
    ASSERT_TRUE(TksSim_GetTruePoses(1, &truth));
    ASSERT_EQ(truth.hasReference, 1);
    const double point[3] = {ray.ray.m_P.x, ray.ray.m_P.y, ray.ray.m_P.z};
    const double direction[3] = {ray.ray.m_V.x, ray.ray.m_V.y, ray.ray.m_V.z};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(point[i], truth.stylusInReferencePos[i], 1e-4) << i;
        EXPECT_NEAR(direction[i], truth.stylusInReferenceOri[i], 1e-3) << i;
        EXPECT_GT(std::fabs(point[i] - truth.stylusPos[i]), 0.1) << "not the room's " << i;
    }
}

// With the reference in use, the hemisphere command sends its choice to
// station 1 and then to station 2; a refusal by station 2 is shown as a
// refusal always is, and station 1's choice stands.
TEST_F(ReferenceSensor, TheHemisphereGoesToBothStations)
{
    const struct {
        const char* name;
        int failCallUse;  // SetSHemisphere refused on this use; 0: none
        int result;
        Calls calls;
        bool box;
    } cases[] = {
        {"both take it", 0, kSuccess, {"SetSHemisphere(1, 0, 0, -1)", "SetSHemisphere(2, 0, 0, -1)"},
         false},
        {"station 2 refuses", 2, kFailure,
         {"SetSHemisphere(1, 0, 0, -1)", "SetSHemisphere(2, 0, 0, -1)", "GetLastResult()",
          "GetLastResultStr()"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario().station2 = 1;
        Scenario().failCall = TKSSIM_CALL_NONE;
        LoadWithEntry(1);
        ASSERT_EQ(ProbeState().referenceInUse, 1);
        Scenario().failCall = c.failCallUse ? TKSSIM_CALL_SetSHemisphere : TKSSIM_CALL_NONE;
        Scenario().failCallUse = c.failCallUse;
        wcsncpy(Scenario().failText, L"Station 2 is not ready", 255);
        ApplyScenario();
        ClearRecords();
        Host().Dialogs().Queue(CDialogAnswer().Check(IDC_HEMI_MINUS_Z).Click(IDOK));
        if (c.box)
            Host().Dialogs().Queue(CDialogAnswer().Click(IDOK));
        EXPECT_EQ(RunCommand(L"Vantorel_Hemisphere"), c.result);
        EXPECT_EQ(TrackerCalls(), c.calls);
        const PlugInProbeState state = ProbeState();
        EXPECT_EQ(state.hemisphere[2], -1.0f) << "station 1's choice stands";
        ASSERT_EQ(Shown().size(), c.box ? 2u : 1u);
        if (c.box) {
            EXPECT_TRUE(Shown()[1].Shows(L"Error setting Hemisphere: Station 2 is not ready\r\n"));
        }
        Unload();
    }
}

// The box is a choice once set, and only a change of it restarts the stream
// (stopped with what the tracker wrote handed on, then found and started
// again), while the rays go on afterwards.
TEST_F(ReferenceSensor, TheOptionsBoxRestartsTheStreamOnlyWhenChanged)
{
    Scenario().station2 = 1;
    LoadWithEntry(kNoEntry);
    Host().SetDigitizerEnabled(true);
    const struct {
        const char* name;
        bool click;
        const char* trace;  // null: no restart
        const char* map;    // the station map of the restart
        LONG frameSize;
    } steps[] = {
        {"confirmed as it was", false, nullptr, nullptr, 36},
        {"turned on", true, "Options: reference sensor on station 2 turned on; the stream restarts\r\n",
         "SetStationMap(3)", 64},
        {"turned off", true,
         "Options: reference sensor on station 2 turned off; the stream restarts\r\n",
         "SetStationMap(1)", 36},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ClearRecords();
        CDialogAnswer answer;
        if (step.click)
            answer.Click(IDC_REFERENCE_SENSOR);
        Host().Dialogs().Queue(answer.Click(IDOK));
        EXPECT_EQ(RunCommand(L"Vantorel_Options"), kSuccess);
        const Calls calls = TrackerCalls();
        if (!step.trace) {
            EXPECT_EQ(calls, Calls()) << "nothing stopped or restarted";
            EXPECT_EQ(ProbeState().referenceSensorChosen, 0);
        } else {
            EXPECT_EQ(TraceCount(step.trace), 1);
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls[0], "StopContPno()") << "the reconnect's stop";
            EXPECT_TRUE(Contains(calls, step.map));
            EXPECT_EQ(ProbeState().referenceSensorChosen, 1);
        }
        EXPECT_EQ(ProbeState().frameSize, step.frameSize);
        const long rays = Host().Digitizer().Counts().rays;
        EXPECT_TRUE(Host().Digitizer().WaitForRays(rays + 5, 10000)) << "the stream goes on";
    }
    Unload();
    EXPECT_EQ(StoredEntry(), 0) << "cleared again, and kept so";
}

}  // namespace
