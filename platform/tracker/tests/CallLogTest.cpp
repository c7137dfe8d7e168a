// The call log that tests of the host side compare against.
#include "TrackerTestSupport.h"

namespace {

class CallLogTest : public SimTest {};

TEST_F(CallLogTest, RecordsEachCallWithItsArguments)
{
    {
        // The inner scope ends the device's life before the log is read, so "~CTKSdev()" is the
        // last entry checked.
        CTKSdev dev;
        dev.DiscoverCnx(1);
        dev.TrackerType();
        eQxFrameRate rate;
        dev.GetFrameRate(rate);
        const char* who;
        dev.WhoAmI(who);
        float v[3];
        dev.GetSHemisphere(1, v);
        const float h[3] = { 1.0f, 0.0f, -0.5f };
        dev.SetSHemisphere(1, h);
        dev.SetStationMap(1);
        dev.SetMetric(0);
        CTKSmdat list;
        list.Empty();
        list.Append(TKS_MD_POSITION);
        list.Append(TKS_MD_STYLUS);
        list.Append(TKS_MD_ORIENTATION);
        // The log records the data list's item codes in the order they were appended.
        dev.SetSDataList(1, list);
        dev.SetSStylusMode(1, QX_STYLUS_MOUSE);
        dev.StartPipeExport(kPipeName);
        // A null callback argument is logged as 0.
        dev.StartContPno(nullptr);
        dev.StopContPno();
        dev.Disconnect();
        dev.GetLastResult();
        dev.GetLastResultStr();
    }
    EXPECT_EQ("CTKSdev()\n"
              "DiscoverCnx(1)\n"
              "TrackerType()\n"
              "GetFrameRate()\n"
              "WhoAmI()\n"
              "GetSHemisphere(1)\n"
              "SetSHemisphere(1, 1, 0, -0.5)\n"
              "SetStationMap(1)\n"
              "SetMetric(0)\n"
              "SetSDataList(1, 2 10 4)\n"
              "SetSStylusMode(1, 0)\n"
              "StartPipeExport(//./pipe/TKSPnOPipe)\n"
              "StartContPno(0)\n"
              "StopContPno()\n"
              "Disconnect()\n"
              "GetLastResult()\n"
              "GetLastResultStr()\n"
              "~CTKSdev()\n",
              CallLog());
}

TEST_F(CallLogTest, ClearEmptiesAndCopyTruncates)
{
    CTKSdev dev;
    dev.SetMetric(1);
    const std::string full = CallLog();
    ASSERT_EQ("CTKSdev()\nSetMetric(1)\n", full);

    char small[5];
    // The return is the full log length even when the buffer is smaller; a 5-byte buffer receives
    // four characters and a terminator.
    EXPECT_EQ(full.size(), TksSim_GetCallLog(small, sizeof(small)));
    EXPECT_STREQ("CTKS", small);

    TksSim_ClearCallLog();
    // After clearing, a null buffer of size zero asks only for the length, which is now 0.
    EXPECT_EQ(0u, TksSim_GetCallLog(nullptr, 0));
}

} // namespace
