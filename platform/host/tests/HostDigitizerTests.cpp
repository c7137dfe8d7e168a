/*
 * Tests CHostDigitizer, which receives rays with button flags through OnRay. It counts them, keeps
 * up to its ray and point capacities, and while enabled picks a point when bit 0 of the flags
 * rises. Rays may arrive on another thread while the UI thread drains new picks with
 * TakeNewPickedPoints, which also gives the 1-based number of the first point returned. A notify
 * window is told by posted message that points are waiting. Further tests cover enabled intervals,
 * WaitForRays and Reset.
 */
#include <gtest/gtest.h>

#include <thread>

#include "CHostDigitizer.h"

namespace {

// The point is (x, 2x, -x), so a pick can be identified by x and cross-checked by y.
ON_3dRay RayAt(double x)
{
    ON_3dRay ray;
    ray.m_P = ON_3dPoint(x, 2 * x, -x);
    ray.m_V = ON_3dVector(0, 0, 1);
    return ray;
}

struct PickCase {
    const char* name;
    const char* flags;  // one ray per character; its point's x is the position
    bool enabled;
    std::vector<double> picksAt;
};

}  // namespace

TEST(HostDigitizer, PicksOnRisingButtonOnlyWhileEnabled)
{
    // Trace "0011011": bit 0 rises at indexes 2 and 5, giving picks at x 2 and 5. In "0301", 3 has
    // bit 0 set, so index 1 rises; index 3 rises again after the 0 at index 2.
    const PickCase cases[] = {
        {"rising edges", "0011011", true, {2, 5}},
        {"pressed from the first ray", "1110", true, {0}},
        {"held button picks once", "011111", true, {1}},
        {"disabled picks nothing", "0101", false, {}},
        {"other bits ignored", "0301", true, {1, 3}},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first argument caps the rays kept and the second the picked points kept, as the
        // capacity test below shows.
        CHostDigitizer digitizer(100, 100);
        digitizer.SetEnabled(c.enabled);
        long ones = 0;
        for (int i = 0; c.flags[i]; ++i) {
            // Turns the digit character into its flag value; flagOne counts only bit 0.
            const unsigned flags = static_cast<unsigned>(c.flags[i] - '0');
            ones += flags & 1;
            digitizer.OnRay(RayAt(i), flags);
        }
        const CHostRayCounts counts = digitizer.Counts();
        const long rays = static_cast<long>(strlen(c.flags));
        EXPECT_EQ(rays, counts.rays);
        EXPECT_EQ(ones, counts.flagOne);
        EXPECT_EQ(rays - ones, counts.flagZero);
        EXPECT_EQ(static_cast<long>(c.picksAt.size()), counts.picked);
        const std::vector<ON_3dPoint> picked = digitizer.PickedPoints();
        ASSERT_EQ(c.picksAt.size(), picked.size());
        for (size_t i = 0; i < picked.size(); ++i) {
            EXPECT_EQ(c.picksAt[i], picked[i].x);
            EXPECT_EQ(2 * c.picksAt[i], picked[i].y);
        }
    }
}

// The reader sends flags 0 0 1 1 repeating, so bit 0 rises at i = 2, 6, 10, ..., giving 20000 / 4
// = 5000 picks at x = 4k + 2.
TEST(HostDigitizer, LosesNothingFromAnotherThread)
{
    const int kRays = 20000;
    CHostDigitizer digitizer(kRays, kRays);
    digitizer.SetEnabled(true);
    DWORD readerId = 0;
    std::thread reader([&] {
        readerId = GetCurrentThreadId();
        for (int i = 0; i < kRays; ++i)
            digitizer.OnRay(RayAt(i), (i / 2) % 2);  // 0 0 1 1 0 0 1 1 ...
    });

    // Meanwhile the UI thread takes points as they come, as the host does.
    std::vector<ON_3dPoint> taken;
    long expectedNumber = 1;
    for (;;) {
        // done is read before taking, so the take after the last ray still drains every remaining
        // pick.
        const bool done = digitizer.Counts().rays == kRays;
        std::vector<ON_3dPoint> points;
        long first = 0;
        digitizer.TakeNewPickedPoints(points, first);
        // Each batch must start at the running count plus one, proving no pick is skipped or
        // handed out twice across batches.
        EXPECT_EQ(expectedNumber, first);
        expectedNumber += static_cast<long>(points.size());
        taken.insert(taken.end(), points.begin(), points.end());
        if (done)
            break;
        Sleep(1);
    }
    reader.join();

    const CHostRayCounts counts = digitizer.Counts();
    EXPECT_EQ(kRays, counts.rays);
    EXPECT_EQ(kRays / 2, counts.flagOne);
    EXPECT_EQ(kRays / 4, counts.picked);
    ASSERT_EQ(static_cast<size_t>(kRays / 4), taken.size());
    for (size_t i = 0; i < taken.size(); ++i)
        ASSERT_EQ(static_cast<double>(4 * i + 2), taken[i].x) << "point " << i;
    EXPECT_EQ(readerId, digitizer.RayThreadId());
    const std::vector<CHostRay> rays = digitizer.Rays();
    ASSERT_EQ(static_cast<size_t>(kRays), rays.size());
    EXPECT_EQ(readerId, rays.back().threadId);
    // Ray counters must not decrease from the first kept ray to the last.
    EXPECT_LE(rays.front().counter, rays.back().counter);
}

TEST(HostDigitizer, CountsRaysBeyondItsCapacity)
{
    // Keeps 10 rays and 2 points. Trace: 25 rays with flags 0,1,0,1,... rise at the 12 odd
    // indexes, giving 12 picks of which 10 are not kept, and 15 rays are not kept. The latest ray
    // is index 24 with flag 0.
    CHostDigitizer digitizer(10, 2);
    digitizer.SetEnabled(true);
    CHostRay latest;
    EXPECT_FALSE(digitizer.LatestRay(latest));
    for (int i = 0; i < 25; ++i)
        digitizer.OnRay(RayAt(i), i % 2);
    // The latest ray is the last one sent, kept or not: the view follows it.
    ASSERT_TRUE(digitizer.LatestRay(latest));
    EXPECT_EQ(24, latest.ray.m_P.x);
    EXPECT_EQ(0u, latest.flags);
    const CHostRayCounts counts = digitizer.Counts();
    EXPECT_EQ(25, counts.rays);
    EXPECT_EQ(15, counts.raysNotKept);
    EXPECT_EQ(10u, digitizer.Rays().size());
    EXPECT_EQ(12, counts.picked);
    EXPECT_EQ(10, counts.pointsNotKept);
    EXPECT_EQ(2u, digitizer.PickedPoints().size());

    // Reset clears counts, rays and the latest ray but leaves the digitizer enabled.
    digitizer.Reset();
    EXPECT_EQ(0, digitizer.Counts().rays);
    EXPECT_TRUE(digitizer.Rays().empty());
    EXPECT_FALSE(digitizer.LatestRay(latest));
    EXPECT_TRUE(digitizer.IsEnabled());
}

// What a session asks while the stream runs on: the latest enabled interval
// and the rays from its start on, rays beyond the capacity included; a ray
// still on its way at the switch-off counts for the interval it left.
TEST(HostDigitizer, CountsTheRaysOfTheLatestEnabledInterval)
{
    const struct {
        const char* name;
        const char* events;  // e enable, d disable, r a ray, R a reset of the digitizer
        bool any;
        long rays;
        bool switchedOff;
    } cases[] = {
        {"never enabled", "rr", false, 0, false},
        {"rays before the enable are not its", "rrerrr", true, 3, false},
        {"rays after the switch-off are still its", "errdr", true, 3, true},
        {"a new enable counts afresh", "errdrer", true, 1, false},
        {"a reset while enabled starts a new interval", "errRr", true, 1, false},
        {"rays beyond the capacity count", "errrrrr", true, 6, false},
    };
    // Trace "errdrer": the final enable is followed by one ray, so the count is 1. "errrrrr"
    // counts 6 although only 3 rays are kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHostDigitizer digitizer(3, 3);
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'e': digitizer.SetEnabled(true); break;
            case 'd': digitizer.SetEnabled(false); break;
            case 'r': digitizer.OnRay(RayAt(0), 0); break;
            case 'R': digitizer.Reset(); break;
            }
        }
        CEnabledInterval interval = {};
        long rays = -1;
        ASSERT_EQ(digitizer.LatestInterval(interval, rays), c.any);
        if (!c.any)
            continue;
        EXPECT_EQ(rays, c.rays);
        EXPECT_EQ(interval.switchedOff, c.switchedOff);
    }
}

TEST(HostDigitizer, WaitForRaysReturnsWhenTheyCome)
{
    CHostDigitizer digitizer(10, 10);
    // With no rays sent, WaitForRays gives up and returns false once its time runs out.
    EXPECT_FALSE(digitizer.WaitForRays(1, 30));
    std::thread sender([&] {
        Sleep(20);
        for (int i = 0; i < 3; ++i)
            digitizer.OnRay(RayAt(i), 0);
    });
    // The sender starts after a pause, so this wait must actually block until the third ray
    // arrives.
    EXPECT_TRUE(digitizer.WaitForRays(3, 10000));
    sender.join();
}

// A message-only window serves as the receiver for posted notices.
TEST(HostDigitizer, PostsOneMessageForPointsWaiting)
{
    CHostDigitizer digitizer(10, 10);
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    const UINT message = WM_APP + 7;
    digitizer.SetNotifyWindow(window, message);
    digitizer.SetEnabled(true);
    // Flags 0,1,0,1,0,1 make three picks, yet only one message is posted while points wait
    // untaken.
    for (int i = 0; i < 6; ++i)
        digitizer.OnRay(RayAt(i), i % 2);

    MSG msg;
    int posted = 0;
    while (PeekMessageW(&msg, window, message, message, PM_REMOVE))
        ++posted;
    EXPECT_EQ(1, posted);
    std::vector<ON_3dPoint> points;
    long first = 0;
    EXPECT_EQ(3u, digitizer.TakeNewPickedPoints(points, first));
    EXPECT_EQ(1, first);

    // After the points are taken, a new pick posts a fresh message.
    digitizer.OnRay(RayAt(6), 0);
    digitizer.OnRay(RayAt(7), 1);
    EXPECT_TRUE(PeekMessageW(&msg, window, message, message, PM_REMOVE));
    DestroyWindow(window);
}
