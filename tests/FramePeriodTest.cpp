// The frame period measured from arrival times: steady streams, a stall and
// the burst after it, and a change of rate.
#include <math.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "FramePeriod.h"

namespace {

// The performance counter's rate under Wine.
const long long kTicksPerSecond = 10000000;

struct Arrival {
    double seconds;         // when the frame arrived
    double devicePeriod;    // the device's period when it produced the frame
};

struct Stream {
    double rate;            // frames/s up to changeAt...
    double changeAt;        // seconds; 0: no change
    double rateAfter;       // ...and from then on
    double stallAt;         // frames produced from here...
    double stallSeconds;    // ...for this long arrive together at its end
    double latency;         // each arrival is late by up to this, at random
    double seconds;         // length of the stream
};

std::vector<Arrival> Arrivals(const Stream& s)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> late(0.0, s.latency);
    std::vector<Arrival> out;
    double t = 0;
    while (t < s.seconds) {
        const double period = 1.0 / (s.changeAt > 0 && t >= s.changeAt ? s.rateAfter : s.rate);
        double arrival = t + late(random);
        if (s.stallSeconds > 0 && t >= s.stallAt && t < s.stallAt + s.stallSeconds)
            arrival = s.stallAt + s.stallSeconds;
        out.push_back({std::max(arrival, out.empty() ? 0.0 : out.back().seconds), period});
        t += period;
    }
    return out;
}

struct Case {
    const char* name;
    Stream stream;
    double settledAfter;    // seconds; from then on every estimate is within
    double tolerance;       // this fraction of the device's period
};

TEST(FramePeriodTest, FollowsTheDevicesRateNotTheGapsBetweenArrivals)
{
    const Case cases[] = {
        {"steady 120/s", {120, 0, 0, 0, 0, 0, 10}, 1.01, 1e-5},
        {"steady 120/s, arrivals late by up to 3 ms", {120, 0, 0, 0, 0, 0.003, 10}, 1.01, 0.01},
        {"steady 60/s", {60, 0, 0, 0, 0, 0.002, 10}, 1.01, 0.01},
        {"steady 240/s", {240, 0, 0, 0, 0, 0.002, 10}, 1.01, 0.01},
        {"stall of 0.6 s within one window", {120, 0, 0, 3.2, 0.6, 0.002, 10}, 1.01, 0.01},
        {"stall of 0.6 s across two windows", {120, 0, 0, 3.7, 0.6, 0.002, 10}, 1.01, 0.01},
        {"stall of 3 s", {120, 0, 0, 3.7, 3.0, 0.002, 12}, 1.01, 0.01},
        {"stall in the first seconds", {120, 0, 0, 1.5, 0.6, 0.002, 10}, 3.0, 0.01},
        // The median needs three windows of the new rate to follow it.
        {"rate 120/s then 60/s", {120, 5.0, 60, 0, 0, 0.002, 12}, 8.1, 0.01},
        {"rate 60/s then 120/s", {60, 5.0, 120, 0, 0, 0.002, 12}, 8.1, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePeriod period(kTicksPerSecond);
        const std::vector<Arrival> arrivals = Arrivals(c.stream);
        double worst = 0;
        double worstAt = 0;
        for (const Arrival& a : arrivals) {
            period.Arrived(static_cast<long long>(a.seconds * kTicksPerSecond));
            const double seconds = period.Seconds();
            ASSERT_TRUE(seconds > 0 && isfinite(seconds)) << "at " << a.seconds << " s";
            if (a.seconds < 1.0) {
                ASSERT_EQ(1.0 / 120.0, seconds) << "the default until a window is complete";
            }
            if (a.seconds < c.settledAfter)
                continue;
            const double off = fabs(seconds - a.devicePeriod) / a.devicePeriod;
            if (off > worst) {
                worst = off;
                worstAt = a.seconds;
            }
        }
        EXPECT_LE(worst, c.tolerance) << "at " << worstAt << " s";
    }
}

// While the rate changes, the estimate goes from the one to the other and
// never overshoots either.
TEST(FramePeriodTest, RateChangeStaysBetweenTheTwoRates)
{
    FramePeriod period(kTicksPerSecond);
    for (const Arrival& a : Arrivals({120, 5.0, 60, 0, 0, 0.002, 12})) {
        period.Arrived(static_cast<long long>(a.seconds * kTicksPerSecond));
        EXPECT_GE(period.Seconds(), 1.0 / 120.0 * 0.99) << "at " << a.seconds << " s";
        EXPECT_LE(period.Seconds(), 1.0 / 60.0 * 1.01) << "at " << a.seconds << " s";
    }
}

TEST(FramePeriodTest, ResetGoesBackToTheDefaultForANewStream)
{
    FramePeriod period(kTicksPerSecond, 1.0 / 100.0);
    EXPECT_EQ(1.0 / 100.0, period.Seconds());
    for (const Arrival& a : Arrivals({60, 0, 0, 0, 0, 0, 3}))
        period.Arrived(static_cast<long long>(a.seconds * kTicksPerSecond));
    EXPECT_NEAR(1.0 / 60.0, period.Seconds(), 1e-6);

    period.Reset();
    EXPECT_EQ(1.0 / 100.0, period.Seconds());
    // The new stream's clock may be anywhere; its first window starts with it.
    const long long start = 123456789012LL;
    for (int k = 0; k <= 240; ++k)
        period.Arrived(start + k * kTicksPerSecond / 240);
    EXPECT_NEAR(1.0 / 240.0, period.Seconds(), 1e-6);
}

}  // namespace
