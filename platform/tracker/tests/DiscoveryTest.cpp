// Discovery and the connected state it gives.
#include <vector>

#include "TrackerTestSupport.h"

namespace {

class DiscoveryTest : public SimTest {};

TEST_F(DiscoveryTest, AnswersAsTheScenarioSays)
{
    const int none = QX_COMM_NONE_FOUND;
    // Each case sets the scenario's presence fields and lists the DiscoverCnx result expected at
    // each attempt in turn.
    struct Case {
        const char* name;
        int present;
        int absentDiscoveries;
        int commType;
        std::vector<int> results;   // one per attempt
    };
    // In "absent twice" a present device is hidden from the first two discoveries and found on
    // every later one; in "absent but late" the count of hidden discoveries cannot make an absent
    // device appear.
    const Case cases[] = {
        { "present", 1, 0, QX_COMM_USB, { QX_COMM_USB, QX_COMM_USB } },
        { "serial", 1, 0, QX_COMM_RS232, { QX_COMM_RS232 } },
        { "absent", 0, 0, QX_COMM_USB, { none, none, none } },
        { "absent twice", 1, 2, QX_COMM_USB, { none, none, QX_COMM_USB, QX_COMM_USB } },
        { "absent but late", 0, 1, QX_COMM_USB, { none, none } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TksSimScenario s = Defaults();
        s.present = c.present;
        s.absentDiscoveries = c.absentDiscoveries;
        s.commType = c.commType;
        Use(s);
        // Stats are reset after the scenario is set, so discoveries counts only this case's
        // attempts.
        TksSim_ResetStats();

        CTKSdev dev;
        for (size_t i = 0; i < c.results.size(); ++i) {
            EXPECT_EQ(c.results[i], dev.DiscoverCnx(1)) << "attempt " << i + 1;
            // Only a connected device answers the calls that follow discovery.
            EXPECT_EQ(c.results[i] != none, dev.SetMetric(0) != 0) << "attempt " << i + 1;
        }
        EXPECT_EQ(static_cast<LONG>(c.results.size()), Stats().discoveries);
    }
}

TEST_F(DiscoveryTest, DisconnectEndsTheConnectionAndMayRepeat)
{
    auto dev = Connected();
    // Disconnect reports 1 both when connected and when already disconnected, and a later
    // discovery connects the device again.
    EXPECT_EQ(1, dev->Disconnect());
    EXPECT_EQ(0, dev->SetMetric(0));
    EXPECT_NE(QX_ERR_NONE, dev->GetLastResult());
    EXPECT_EQ(1, dev->Disconnect());
    EXPECT_EQ(QX_COMM_USB, dev->DiscoverCnx(1));
    EXPECT_EQ(1, dev->SetMetric(0));
}

TEST_F(DiscoveryTest, DeviceReportsTheScenarioIdentity)
{
    TksSimScenario s = Defaults();
    s.trackerType = QX_TRACKER_TYPE3;
    s.frameRateCode = QX_FRAMERATE_4;
    strcpy(s.whoAmI, "bench unit 7");
    Use(s);
    auto dev = Connected();

    EXPECT_EQ(QX_TRACKER_TYPE3, dev->TrackerType());
    eQxFrameRate rate = QX_FRAMERATE_DEFAULT;
    EXPECT_EQ(1, dev->GetFrameRate(rate));
    EXPECT_EQ(QX_FRAMERATE_4, rate);
    const char* who = nullptr;
    EXPECT_EQ(1, dev->WhoAmI(who));
    ASSERT_NE(nullptr, who);
    EXPECT_STREQ("bench unit 7", who);

    // The text belongs to the device and outlives a change of scenario.
    Use(Defaults());
    EXPECT_STREQ("bench unit 7", who);
}

TEST_F(DiscoveryTest, DefaultIdentityNamesASimulatedUnit)
{
    auto dev = Connected();
    EXPECT_EQ(QX_TRACKER_TYPE2, dev->TrackerType());
    eQxFrameRate rate = QX_FRAMERATE_DEFAULT;
    EXPECT_EQ(1, dev->GetFrameRate(rate));
    EXPECT_EQ(QX_FRAMERATE_3, rate);
    const char* who = nullptr;
    EXPECT_EQ(1, dev->WhoAmI(who));
    // The default identity text contains "simulated".
    EXPECT_NE(nullptr, strstr(who, "simulated"));
}

} // namespace
