// The tracker's outages as the host's summary accounts for them: from the
// device's return to the first ray after it, per outage and the median.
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
    const COutageReport report = AccountOutages({}, RaysAt({100, 200, 300}), 0, 10000 * QpcPerMs());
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
        COutageFigure::Outcome outcome;
        double backToRayMs;
        const char* summary;
    } cases[] = {
        {"back, rays again", Outage(2000, 3000), {1000, 1990, 4500, 4510}, COutageFigure::rayAfterReturn,
         1500, "; outages 1, from the device's return to the first ray: 1.50 s (median 1.50 s)"},
        {"rays between the loss and the return are not the stream's return", Outage(2000, 3000),
         {1000, 2005, 2010, 3250}, COutageFigure::rayAfterReturn, 250,
         "; outages 1, from the device's return to the first ray: 0.25 s (median 0.25 s)"},
        {"a ray at the very moment of the return", Outage(2000, 3000), {3000}, COutageFigure::rayAfterReturn,
         0, "; outages 1, from the device's return to the first ray: 0.00 s (median 0.00 s)"},
        {"lost for good", Outage(2000, 0), {1000, 1990}, COutageFigure::lostForGood, 0,
         "; outages 1, from the device's return to the first ray: lost for good, no return"},
        {"back, but the plug-in never got going", Outage(2000, 3000), {1000, 1990},
         COutageFigure::noRayAfterReturn, 0,
         "; outages 1, from the device's return to the first ray: back, but no ray came"},
        {"back only after the end", Outage(2000, end + 1000), {1000, 1990}, COutageFigure::notBackYet, 0,
         "; outages 1, from the device's return to the first ray: not back before the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const COutageReport report = AccountOutages({c.outage}, RaysAt(c.rays), 0, end * QpcPerMs());
        ASSERT_EQ(report.outages.size(), 1u);
        EXPECT_EQ(report.outages[0].outcome, c.outcome);
        EXPECT_NEAR(report.outages[0].backToRayMs, c.backToRayMs, 0.01);
        EXPECT_EQ(Narrow(report.SummaryText()), c.summary);
    }
}

// Several outages in one run: each is measured from its own return, the
// median is over those with a time, and an earlier load's are left out.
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
    const COutageReport report = AccountOutages(outages, RaysAt(rays), 1000 * QpcPerMs(), 20000 * QpcPerMs());
    ASSERT_EQ(report.outages.size(), 4u);
    EXPECT_NEAR(report.outages[0].backToRayMs, 1000, 0.01);
    EXPECT_NEAR(report.outages[1].backToRayMs, 3000, 0.01);
    EXPECT_NEAR(report.outages[2].backToRayMs, 2000, 0.01);
    EXPECT_EQ(report.outages[3].outcome, COutageFigure::lostForGood);
    EXPECT_NEAR(report.MedianBackToRayMs(), 2000, 0.01);
    EXPECT_EQ(Narrow(report.SummaryText()),
              "; outages 4, from the device's return to the first ray: 1.00 s, 3.00 s, 2.00 s, "
              "lost for good, no return (median 2.00 s)");
}

}  // namespace
