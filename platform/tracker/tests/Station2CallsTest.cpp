// Calls that name station 2 while its sensor is not plugged in.
#include <functional>

#include "TrackerTestSupport.h"

namespace {

const unsigned long kStationAbsent = 0x20000007;   // QX_ERR_STATION_NOT_CONNECTED

class Station2CallsTest : public SimTest {
protected:
    // One call that names a station, with the exact line it must leave in the simulator's call
    // log.
    struct Call {
        std::string logged;   // its line in the call log
        std::function<int(CTKSdev&)> make;
    };

    // For SetStationMap the map is station 1 plus the named station's bit, 1 | 1 << (station - 1):
    // 3 for station 2, 5 for station 3, 9 for station 4.
    static std::vector<Call> CallsNaming(int station)
    {
        const std::string n = std::to_string(station);
        return {
            {"GetSHemisphere(" + n + ")",
             [station](CTKSdev& d) { float v[3]; return d.GetSHemisphere(station, v); }},
            {"SetSHemisphere(" + n + ", 1, 0, 0)",
             [station](CTKSdev& d) { const float v[3] = {1, 0, 0}; return d.SetSHemisphere(station, v); }},
            {"SetSDataList(" + n + ", 2 10 4)",
             [station](CTKSdev& d) { return d.SetSDataList(station, FullList()); }},
            {"SetSStylusMode(" + n + ", 1)",
             [station](CTKSdev& d) { return d.SetSStylusMode(station, QX_STYLUS_POINT); }},
            {"SetStationMap(" + std::to_string(1 | 1 << (station - 1)) + ")",
             [station](CTKSdev& d) { return d.SetStationMap(1ul | 1ul << (station - 1)); }},
        };
    }

    static CTKSmdat FullList()
    {
        CTKSmdat list;
        // Emptied first, so the list holds just these three items in this order.
        list.Empty();
        list.Append(TKS_MD_POSITION);
        list.Append(TKS_MD_STYLUS);
        list.Append(TKS_MD_ORIENTATION);
        return list;
    }

    // Puts in force the defaults with only the given station2 setting changed.
    static void Plug(int station2)
    {
        TksSimScenario s = Defaults();
        s.station2 = station2;
        Use(s);
    }
};

TEST_F(Station2CallsTest, EachCallNamingAnAbsentStation2FailsAndSaysWhich)
{
    Plug(0);
    std::vector<Call> calls = CallsNaming(2);
    // A map of station 2 alone must fail too, not only one that adds it to station 1.
    calls.push_back({"SetStationMap(2)", [](CTKSdev& d) { return d.SetStationMap(2); }});
    for (const Call& c : calls) {
        SCOPED_TRACE(c.logged.c_str());
        auto dev = Connected();
        // Cleared after connecting, so the log holds only the failing call and the two result
        // queries.
        TksSim_ClearCallLog();
        EXPECT_EQ(0, c.make(*dev));
        EXPECT_EQ(kStationAbsent, static_cast<unsigned long>(dev->GetLastResult()));
        EXPECT_STREQ(L"Station 2 is not connected", dev->GetLastResultStr());
        EXPECT_EQ(c.logged + "\nGetLastResult()\nGetLastResultStr()\n", CallLog());
    }
}

TEST_F(Station2CallsTest, CallsForConnectedStationsSucceed)
{
    struct Case {
        int station2;   // the scenario's
        int station;    // the one named
    };
    // Station 2 plugged in and named, or unplugged while station 1, 3 or 4 is named.
    const Case cases[] = {{1, 2}, {0, 1}, {0, 3}, {0, 4}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "station2 " << c.station2 << ", station " << c.station);
        Plug(c.station2);
        for (const Call& call : CallsNaming(c.station)) {
            SCOPED_TRACE(call.logged.c_str());
            auto dev = Connected();
            EXPECT_EQ(1, call.make(*dev));
            EXPECT_EQ(QX_ERR_NONE, dev->GetLastResult());
        }
    }
}

// A map accepted with station 2 there no longer streams once a scenario has
// unplugged it.
TEST_F(Station2CallsTest, StreamForAStationUnpluggedSinceTheMapFails)
{
    Plug(1);
    auto dev = Connected();
    ASSERT_EQ(1, dev->SetStationMap(3));
    // The scenario changes under the connected device; the map it accepted stays set, and
    // StartContPno is where it fails.
    Plug(0);
    EXPECT_EQ(0, dev->StartContPno(nullptr));
    EXPECT_EQ(kStationAbsent, static_cast<unsigned long>(dev->GetLastResult()));
    EXPECT_STREQ(L"Station 2 is not connected", dev->GetLastResultStr());
    // Nothing is left streaming after the refused start.
    EXPECT_EQ(0, Stats().streaming);
}

}  // namespace
