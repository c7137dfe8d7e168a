// Hemisphere vectors per station.
#include "TrackerTestSupport.h"

namespace {

// Fixture whose scenario gives each station a different starting hemisphere, so a read or write
// that reaches the wrong station fails the comparisons.
class HemisphereTest : public SimTest {
protected:
    // Each station starts on its own vector, so that a mix-up shows; the
    // sensor of station 2 is plugged in.
    void SetUp() override
    {
        SimTest::SetUp();
        TksSimScenario s = Defaults();
        s.station2 = 1;
        for (int i = 0; i < TKSSIM_STATIONS; ++i) {
            // Station i+1 starts at (i+1, 0.5, -(i+1)); station 2, for example, starts at (2, 0.5,
            // -2).
            s.hemisphere[i][0] = static_cast<float>(i + 1);
            s.hemisphere[i][1] = 0.5f;
            s.hemisphere[i][2] = -static_cast<float>(i + 1);
        }
        Use(s);
        // Kept so tests can compare against the starting vectors and derive changed scenarios from
        // this one.
        m_initial = s;
    }

    void ExpectVector(CTKSdev& dev, int station, const float expected[3])
    {
        // The 99s show up as a mismatch if the call reports success without writing the vector.
        float v[3] = { 99, 99, 99 };
        ASSERT_EQ(1, dev.GetSHemisphere(station, v)) << "station " << station;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(expected[i], v[i]) << "station " << station << " component " << i;
    }

    TksSimScenario m_initial;
};

TEST_F(HemisphereTest, EachStationKeepsItsOwnVector)
{
    auto dev = Connected();
    for (int station = 1; station <= TKSSIM_STATIONS; ++station)
        ExpectVector(*dev, station, m_initial.hemisphere[station - 1]);

    for (int station = 1; station <= TKSSIM_STATIONS; ++station) {
        // The third component is the station number, so each station's new vector differs from
        // every other's.
        const float v[3] = { 0.0f, -1.0f, static_cast<float>(station) };
        ASSERT_EQ(1, dev->SetSHemisphere(station, v));
        ExpectVector(*dev, station, v);
        // Only later stations are checked against their starting vectors, since the earlier ones
        // have already been changed.
        for (int other = station + 1; other <= TKSSIM_STATIONS; ++other)
            ExpectVector(*dev, other, m_initial.hemisphere[other - 1]);
    }
}

TEST_F(HemisphereTest, StationsOutsideTheDeviceAreRefused)
{
    auto dev = Connected();
    const float v[3] = { 0, 0, 1 };
    // 0, -1 and one past the last station all fall outside 1 to TKSSIM_STATIONS, so both set and
    // get are refused.
    for (int station : { 0, -1, TKSSIM_STATIONS + 1 }) {
        float out[3];
        EXPECT_EQ(0, dev->SetSHemisphere(station, v)) << station;
        EXPECT_EQ(0, dev->GetSHemisphere(station, out)) << station;
        EXPECT_NE(QX_ERR_NONE, dev->GetLastResult());
    }
}

TEST_F(HemisphereTest, RefusedVectorLeavesTheOldOne)
{
    TksSimScenario s = m_initial;
    s.failCall = TKSSIM_CALL_SetSHemisphere;
    s.failCode = QX_ERR_HEMISPHERE_PENDING;
    Use(s);
    auto dev = Connected();
    const float v[3] = { 0, 0, -1 };
    EXPECT_EQ(0, dev->SetSHemisphere(1, v));
    EXPECT_EQ(QX_ERR_HEMISPHERE_PENDING, dev->GetLastResult());
    // After the refused set, station 1 still holds its starting vector.
    ExpectVector(*dev, 1, m_initial.hemisphere[0]);
}

} // namespace
