// The tracker's outages as the host's summary accounts for them: from the
// device's return to the first ray after it, per outage and the median, and
// the frames written by the streams before and after each.
#include <gtest/gtest.h>

#include "COutageAccounting.h"

namespace {

LONGLONG QpcPerMs()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart / 1000;
}

// Rays arriving at the given milliseconds.
std::vector<CHostRay> RaysAt(const std::vector<LONGLONG>& ms)
{
    std::vector<CHostRay> rays;
    for (LONGLONG at : ms) {
        CHostRay ray = {};
        ray.counter = at * QpcPerMs();
        rays.push_back(ray);
    }
    return rays;
}

// Frames written at the given milliseconds, stream by stream.
std::vector<CStreamFrame> FramesAt(const std::vector<std::vector<LONGLONG>>& streams)
{
    std::vector<CStreamFrame> frames;
    for (size_t stream = 0; stream < streams.size(); ++stream) {
        for (LONGLONG at : streams[stream]) {
            CStreamFrame frame = {};
            frame.writtenQpc = at * QpcPerMs();
            frame.stream = static_cast<long>(stream);
            frames.push_back(frame);
        }
    }
    return frames;
}

CTrackerOutage Outage(LONGLONG lostMs, LONGLONG backMs)
{
    return {lostMs * QpcPerMs(), backMs == 0 ? 0 : backMs * QpcPerMs()};
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(OutageAccounting, NoOutageLeavesTheSummaryAsItWas)
{
    const COutageReport report =
        AccountOutages({}, RaysAt({100, 200, 300}), FramesAt({{90, 190, 290}}), 0, 10000 * QpcPerMs());
    EXPECT_TRUE(report.outages.empty());
    EXPECT_EQ(report.SummaryText(), L"");
    EXPECT_EQ(report.MedianBackToRayMs(), 0);
}

// One outage at a time: what its figure is and what the summary says of it.
TEST(OutageAccounting, EachOutageEndsInOneOutcome)
{
    const LONGLONG end = 20000;
    const struct {
        const char* name;
        CTrackerOutage outage;
        std::vector<LONGLONG> rays;
        std::vector<std::vector<LONGLONG>> streams;  // when each stream wrote its frames
        COutageFigure::Outcome outcome;
        double backToRayMs;
        long framesBefore, framesAfter;
        const char* summary;
    } cases[] = {
        {"back, rays again", Outage(2000, 3000), {1000, 1990, 4500, 4510}, {{990, 1980}, {4490, 4500}},
         COutageFigure::rayAfterReturn, 1500, 2, 2,
         "; outages 1, from the device's return to the first ray: 1.50 s (median 1.50 s); "
         "frames written before/after each outage: 2/2"},
        {"rays between the loss and the return are not the stream's return", Outage(2000, 3000),
         {1000, 2005, 2010, 3250}, {{990, 1980, 1990}, {3240}}, COutageFigure::rayAfterReturn, 250, 3, 1,
         "; outages 1, from the device's return to the first ray: 0.25 s (median 0.25 s); "
         "frames written before/after each outage: 3/1"},
        {"a ray at the very moment of the return", Outage(2000, 3000), {3000}, {{1500}, {3000}},
         COutageFigure::rayAfterReturn, 0, 1, 1,
         "; outages 1, from the device's return to the first ray: 0.00 s (median 0.00 s); "
         "frames written before/after each outage: 1/1"},
        {"lost for good", Outage(2000, 0), {1000, 1990}, {{990, 1980}}, COutageFigure::lostForGood, 0, 2, 0,
         "; outages 1, from the device's return to the first ray: lost for good, no return; "
         "frames written before/after each outage: 2/0"},
        {"back, but the plug-in never got going", Outage(2000, 3000), {1000, 1990}, {{990, 1980}},
         COutageFigure::noRayAfterReturn, 0, 2, 0,
         "; outages 1, from the device's return to the first ray: back, but no ray came; "
         "frames written before/after each outage: 2/0"},
        {"back, and a stream that got no ray through", Outage(2000, 3000), {1000, 1990},
         {{990, 1980}, {3100, 3110, 3120}}, COutageFigure::noRayAfterReturn, 0, 2, 3,
         "; outages 1, from the device's return to the first ray: back, but no ray came; "
         "frames written before/after each outage: 2/3"},
        {"back only after the end", Outage(2000, end + 1000), {1000, 1990}, {{990, 1980}},
         COutageFigure::notBackYet, 0, 2, 0,
         "; outages 1, from the device's return to the first ray: not back before the end; "
         "frames written before/after each outage: 2/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const COutageReport report =
            AccountOutages({c.outage}, RaysAt(c.rays), FramesAt(c.streams), 0, end * QpcPerMs());
        ASSERT_EQ(report.outages.size(), 1u);
        EXPECT_EQ(report.outages[0].outcome, c.outcome);
        EXPECT_NEAR(report.outages[0].backToRayMs, c.backToRayMs, 0.01);
        EXPECT_EQ(report.outages[0].framesBefore, c.framesBefore);
        EXPECT_EQ(report.outages[0].framesAfter, c.framesAfter);
        EXPECT_EQ(Narrow(report.SummaryText()), c.summary);
    }
}

// Several outages in one run: each is measured from its own return, the
// median is over those with a time, an earlier load's are left out, and a
// stream between two outages is the one after the first and the one before
// the second.
TEST(OutageAccounting, SeveralOutagesHaveTheirOwnTimesAndOneMedian)
{
    const std::vector<CTrackerOutage> outages = {
        Outage(500, 800),      // before this load: left out
        Outage(2000, 3000),    // first ray 1.0 s after the return
        Outage(6000, 7000),    // 3.0 s
        Outage(12000, 13000),  // 2.0 s
        Outage(16000, 0),      // lost for good
    };
    const std::vector<LONGLONG> rays = {1500, 1990, 4000, 4010, 6000, 10000, 15000, 15990};
    const std::vector<std::vector<LONGLONG>> streams = {
        {1400, 1490, 1980}, {3990, 4000, 5990}, {9990, 11990}, {14990, 15980}};
    const COutageReport report = AccountOutages(outages, RaysAt(rays), FramesAt(streams),
                                                1000 * QpcPerMs(), 20000 * QpcPerMs());
    ASSERT_EQ(report.outages.size(), 4u);
    EXPECT_NEAR(report.outages[0].backToRayMs, 1000, 0.01);
    EXPECT_NEAR(report.outages[1].backToRayMs, 3000, 0.01);
    EXPECT_NEAR(report.outages[2].backToRayMs, 2000, 0.01);
    EXPECT_EQ(report.outages[3].outcome, COutageFigure::lostForGood);
    EXPECT_NEAR(report.MedianBackToRayMs(), 2000, 0.01);
    EXPECT_EQ(Narrow(report.SummaryText()),
              "; outages 4, from the device's return to the first ray: 1.00 s, 3.00 s, 2.00 s, "
              "lost for good, no return (median 2.00 s); "
              "frames written before/after each outage: 3/3, 3/2, 2/2, 2/0");
}

}  // namespace
