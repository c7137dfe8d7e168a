// A scenario makes one call fail; every other call is untouched.
#include <new>

#include "TrackerTestSupport.h"

namespace {

// One call the scenario can make fail, its name for traces, and a function that makes the call on
// a device and reports whether it worked.
struct Step {
    TksSimCall call;
    const char* name;
    // run is true only when the call reports success and also gives a usable value, such as a
    // known tracker type or non-null WhoAmI text.
    bool (*run)(CTKSdev& dev);
};

// The calls in the order in which a host configures and ends a stream.
const Step kSteps[] = {
    { TKSSIM_CALL_DiscoverCnx, "DiscoverCnx", [](CTKSdev& d) { return d.DiscoverCnx(1) != QX_COMM_NONE_FOUND; } },
    { TKSSIM_CALL_TrackerType, "TrackerType", [](CTKSdev& d) { return d.TrackerType() != QX_TRACKER_UNKNOWN; } },
    { TKSSIM_CALL_GetFrameRate, "GetFrameRate", [](CTKSdev& d) { eQxFrameRate r; return d.GetFrameRate(r) != 0; } },
    { TKSSIM_CALL_WhoAmI, "WhoAmI", [](CTKSdev& d) { const char* t = nullptr; return d.WhoAmI(t) != 0 && t != nullptr; } },
    { TKSSIM_CALL_GetSHemisphere, "GetSHemisphere", [](CTKSdev& d) { float v[3]; return d.GetSHemisphere(1, v) != 0; } },
    { TKSSIM_CALL_SetSHemisphere, "SetSHemisphere", [](CTKSdev& d) { const float v[3] = { 0, 0, 1 }; return d.SetSHemisphere(1, v) != 0; } },
    { TKSSIM_CALL_SetStationMap, "SetStationMap", [](CTKSdev& d) { return d.SetStationMap(1) != 0; } },
    { TKSSIM_CALL_SetMetric, "SetMetric", [](CTKSdev& d) { return d.SetMetric(0) != 0; } },
    { TKSSIM_CALL_SetSDataList, "SetSDataList", [](CTKSdev& d) {
          // A data list holding the position item alone.
          CTKSmdat list;
          list.Append(TKS_MD_POSITION);
          return d.SetSDataList(1, list) != 0;
      } },
    { TKSSIM_CALL_SetSStylusMode, "SetSStylusMode", [](CTKSdev& d) { return d.SetSStylusMode(1, QX_STYLUS_MOUSE) != 0; } },
    { TKSSIM_CALL_StartPipeExport, "StartPipeExport", [](CTKSdev& d) { return d.StartPipeExport(kPipeName) != 0; } },
    { TKSSIM_CALL_StartContPno, "StartContPno", [](CTKSdev& d) { return d.StartContPno(nullptr) != 0; } },
    { TKSSIM_CALL_StopContPno, "StopContPno", [](CTKSdev& d) { return d.StopContPno() != 0; } },
    { TKSSIM_CALL_Disconnect, "Disconnect", [](CTKSdev& d) { return d.Disconnect() != 0; } },
};

class FailureInjectionTest : public SimTest {};

TEST_F(FailureInjectionTest, EachCallFailsAloneWithTheScenarioCodeAndText)
{
    // For each call in turn a fresh scenario fails that call, and a new device runs the whole
    // sequence: only that call may fail, with the injected code and text, while every other call
    // must succeed with QX_ERR_NONE.
    for (const Step& failing : kSteps) {
        SCOPED_TRACE(failing.name);
        TksSimScenario s = Defaults();
        s.failCall = failing.call;
        s.failCode = QX_ERR_HEMISPHERE_PENDING;
        wcscpy(s.failText, L"injected fault");
        Use(s);

        // A new device per case, so the connection and last result of one case do not carry into
        // the next.
        CTKSdev dev;
        for (const Step& step : kSteps) {
            const bool ok = step.run(dev);
            if (step.call == failing.call) {
                EXPECT_FALSE(ok) << step.name;
                EXPECT_EQ(QX_ERR_HEMISPHERE_PENDING, dev.GetLastResult()) << step.name;
                EXPECT_STREQ(L"injected fault", dev.GetLastResultStr()) << step.name;
                // Without a connection the rest cannot be judged.
                if (step.call == TKSSIM_CALL_DiscoverCnx)
                    break;
            } else {
                EXPECT_TRUE(ok) << step.name;
                // A successful call resets the last result to QX_ERR_NONE even after an earlier
                // failure.
                EXPECT_EQ(QX_ERR_NONE, dev.GetLastResult()) << step.name;
            }
        }
    }
}

TEST_F(FailureInjectionTest, WithoutTextTheFailureNamesTheCall)
{
    TksSimScenario s = Defaults();
    s.failCall = TKSSIM_CALL_SetMetric;
    Use(s);
    auto dev = Connected();
    EXPECT_EQ(0, dev->SetMetric(0));
    // failCode is left at its default here, and the device reports that value unchanged.
    EXPECT_EQ(static_cast<eQxErrCode>(s.failCode), dev->GetLastResult());
    // With no failText, the message still names the failing call.
    EXPECT_NE(nullptr, wcsstr(dev->GetLastResultStr(), L"SetMetric"));
}

TEST_F(FailureInjectionTest, CallsBeforeDiscoveryFailExceptDisconnect)
{
    CTKSdev dev;
    for (const Step& step : kSteps) {
        // DiscoverCnx is skipped so the device is never connected.
        if (step.call == TKSSIM_CALL_DiscoverCnx)
            continue;
        SCOPED_TRACE(step.name);
        const bool ok = step.run(dev);
        // Disconnect on a device that was never connected reports success; every other call fails
        // with a code and a non-empty message.
        if (step.call == TKSSIM_CALL_Disconnect) {
            EXPECT_TRUE(ok);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(QX_ERR_NONE, dev.GetLastResult());
            EXPECT_NE(L'\0', dev.GetLastResultStr()[0]);
        }
    }
}

TEST_F(FailureInjectionTest, AllocationFailsBothFormsOfNew)
{
    TksSimScenario s = Defaults();
    s.failCall = TKSSIM_CALL_Allocation;
    Use(s);
    // With allocation failing, the nothrow form yields null and the throwing form throws
    // std::bad_alloc; the constructor never runs, so the call log stays empty.
    EXPECT_EQ(nullptr, new (std::nothrow) CTKSdev);
    EXPECT_THROW(delete new CTKSdev, std::bad_alloc);
    EXPECT_EQ("", CallLog());   // no object came to be

    // Going back to the default scenario lets allocation succeed again.
    Use(Defaults());
    CTKSdev* dev = new (std::nothrow) CTKSdev;
    ASSERT_NE(nullptr, dev);
    EXPECT_EQ(QX_COMM_USB, dev->DiscoverCnx(1));
    delete dev;
}

} // namespace
