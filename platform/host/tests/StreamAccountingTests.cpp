// Pairing what the host received with what the tracker wrote.
#include <gtest/gtest.h>

#include <limits.h>

#include <limits>

#include "CStreamAccounting.h"

namespace {

CStreamFrame Frame(int n, LONGLONG writtenQpc, int sty = 0)
{
    CStreamFrame frame = {};
    frame.pos[0] = static_cast<float>(n);
    frame.pos[1] = 0.5f;
    frame.ori[2] = -static_cast<float>(n);
    frame.sty = sty;
    frame.sequence = static_cast<DWORD>(n);
    frame.writtenQpc = writtenQpc;
    frame.timestampUs = QpcToHeaderMicroseconds(writtenQpc);
    return frame;
}

CHostRay RayOf(const CStreamFrame& frame, LONGLONG arrivedQpc)
{
    CHostRay ray = {};
    ray.ray.m_P = frame.pos;
    ray.ray.m_V = frame.ori;
    ray.flags = frame.sty == 1 ? 1u : 0u;
    ray.counter = arrivedQpc;
    return ray;
}

TEST(StreamAccounting, CountsDeliveredLostAndStrayFrames)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const LONGLONG ms = f.QuadPart / 1000;
    std::vector<CStreamFrame> frames;
    for (int n = 0; n < 10; ++n)
        frames.push_back(Frame(n, (100 + n) * ms, n == 4 ? 1 : 0));

    const struct {
        const char* name;
        std::vector<int> delivered;  // frame numbers the host got, in order
        LONGLONG enabledFrom, enabledUntil;
        long read, lost, stray, whileEnabled;
    } cases[] = {
        {"all delivered", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 1000 * ms, 10, 0, 0, 10},
        {"enabled late: earlier frames are read, not lost", {5, 6, 7, 8, 9}, 105 * ms, 1000 * ms, 10, 0, 0, 5},
        {"a gap while enabled is lost", {0, 1, 2, 5, 6, 7, 8, 9}, 0, 1000 * ms, 10, 2, 0, 10},
        {"the tail not yet read is lost", {0, 1, 2}, 0, 1000 * ms, 3, 7, 0, 10},
        {"disabled before the tail: nothing lost", {0, 1, 2}, 0, 103 * ms, 3, 0, 0, 3},
        {"nothing delivered", {}, 0, 1000 * ms, 0, 10, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CHostRay> rays;
        for (int n : c.delivered)
            rays.push_back(RayOf(frames[static_cast<size_t>(n)], (100 + n) * ms + ms / 2));
        const CStreamReport report = AccountStream(frames, rays, c.enabledFrom, c.enabledUntil);
        EXPECT_EQ(report.framesWritten, 10);
        EXPECT_EQ(report.delivered, static_cast<long>(c.delivered.size()));
        EXPECT_EQ(report.framesRead, c.read);
        EXPECT_EQ(report.lost, c.lost);
        EXPECT_EQ(report.strayRays, c.stray);
        EXPECT_EQ(report.framesWhileEnabled, c.whileEnabled);
        for (double latency : report.latencyUs)
            EXPECT_NEAR(latency, 500.0, 2.0);
    }
}

TEST(StreamAccounting, ARayThatIsNoFrameIsStrayAndTheButtonMustMatch)
{
    std::vector<CStreamFrame> frames = {Frame(0, 10), Frame(1, 20, 1), Frame(2, 30)};
    CHostRay pressedWrongly = RayOf(frames[2], 40);
    pressedWrongly.flags = 1;
    CHostRay unknown = RayOf(Frame(7, 0), 40);
    const CStreamReport report =
        AccountStream(frames, {RayOf(frames[0], 15), unknown, RayOf(frames[1], 25), pressedWrongly},
                      0, 100);
    EXPECT_EQ(report.delivered, 2);
    EXPECT_EQ(report.strayRays, 2);
    EXPECT_EQ(report.lost, 1);
    EXPECT_EQ(report.framesRead, 2);
}

// A digitizer switched on and off: frames written while it was off, and
// frames still in the pipe when it went off, are not lost; a gap inside an
// interval is.
TEST(StreamAccounting, OnlyFramesPassedOverWhileEnabledAreLost)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const LONGLONG ms = f.QuadPart / 1000;
    std::vector<CStreamFrame> frames;
    for (int n = 0; n < 10; ++n)
        frames.push_back(Frame(n, (100 + n) * ms));
    const LONGLONG open = LLONG_MAX;

    const struct {
        const char* name;
        std::vector<int> delivered;
        std::vector<CEnabledInterval> enabled;
        long lost, whileEnabled;
    } cases[] = {
        {"never enabled", {}, {}, 0, 0},
        {"switched off with frames in the pipe", {0, 1}, {{0, 104 * ms, true}}, 0, 4},
        {"off, then on again", {0, 1, 6, 7, 8, 9},
         {{0, 103 * ms, true}, {106 * ms, open, false}}, 0, 7},
        {"a gap inside an interval", {0, 1, 3}, {{0, 104 * ms, true}}, 1, 4},
        {"still enabled: nothing excuses the tail", {0, 1}, {{0, open, false}}, 8, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CHostRay> rays;
        for (int n : c.delivered)
            rays.push_back(RayOf(frames[static_cast<size_t>(n)], (100 + n) * ms + ms / 2));
        const CStreamReport report = AccountStream(frames, rays, c.enabled);
        EXPECT_EQ(report.lost, c.lost);
        EXPECT_EQ(report.framesWhileEnabled, c.whileEnabled);
        EXPECT_EQ(report.strayRays, 0);
    }
}

// Values that are not numbers reach the host as they are; a NaN equals no
// value, itself included, so rays are matched by bits.
TEST(StreamAccounting, FramesWithNaNMatchTheirRays)
{
    std::vector<CStreamFrame> frames = {Frame(0, 10), Frame(1, 20), Frame(2, 30)};
    frames[1].pos[1] = std::numeric_limits<float>::quiet_NaN();
    frames[2].ori[0] = -std::numeric_limits<float>::quiet_NaN();
    const CStreamReport report = AccountStream(
        frames, {RayOf(frames[0], 15), RayOf(frames[1], 25), RayOf(frames[2], 35)}, 0, 100);
    EXPECT_EQ(report.delivered, 3);
    EXPECT_EQ(report.strayRays, 0);
    EXPECT_EQ(report.lost, 0);
}

// Rays that arrived before the log's first frame was written are of a
// stream the log does not hold, as an earlier load's, not strays.
TEST(StreamAccounting, RaysOfAnEarlierStreamAreSetApart)
{
    const CStreamFrame earlier = Frame(7, 5);
    std::vector<CStreamFrame> frames = {Frame(0, 10), Frame(1, 20)};
    const CStreamReport report = AccountStream(
        frames, {RayOf(earlier, 6), RayOf(frames[0], 15), RayOf(frames[1], 25)}, 0, 100);
    EXPECT_EQ(report.raysBeforeLog, 1);
    EXPECT_EQ(report.strayRays, 0);
    EXPECT_EQ(report.delivered, 2);
    EXPECT_EQ(report.lost, 0);
}

// A smoothed ray: its frame's values moved a little, as a filter does.
CHostRay SmoothedRayOf(const CStreamFrame& frame, LONGLONG arrivedQpc)
{
    CHostRay ray = RayOf(frame, arrivedQpc);
    ray.ray.m_P.x += 0.003;
    ray.ray.m_V.z -= 0.02;
    return ray;
}

// Smoothed rays match no frame bit for bit; counted by number they show the
// losses that the same stream's exact rays show frame for frame, and the
// frames excused by a switch-off are excused as well. An interval whose
// rays and frames agree in number pairs them in order, which gives each
// ray's latency (half a millisecond here) and the frames read; one whose
// numbers differ is only counted.
TEST(StreamAccounting, ByNumberSmoothedRaysShowTheLossesOfExactOnes)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const LONGLONG ms = f.QuadPart / 1000;
    std::vector<CStreamFrame> frames;
    for (int n = 0; n < 10; ++n)
        frames.push_back(Frame(n, (100 + n) * ms, n == 4 ? 1 : 0));
    const LONGLONG open = LLONG_MAX;

    const struct {
        const char* name;
        std::vector<int> delivered;
        std::vector<CEnabledInterval> enabled;
        long lost, whileEnabled;
        long unpaired;  // intervals whose numbers differ
        long read;      // by number: through the frame of the last ray's number
        size_t timed;   // rays paired with their frames
    } cases[] = {
        {"all delivered", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, open, false}}, 0, 10, 0, 10, 10},
        {"enabled late", {5, 6, 7, 8, 9}, {{105 * ms, open, false}}, 0, 5, 0, 10, 5},
        {"a gap while enabled", {0, 1, 2, 5, 6, 7, 8, 9}, {{0, open, false}}, 2, 10, 1, 8, 0},
        {"the tail not yet read", {0, 1, 2}, {{0, open, false}}, 7, 10, 1, 3, 0},
        {"judged up to a moment", {0, 1, 2}, {{0, 103 * ms, false}}, 0, 3, 0, 3, 3},
        {"nothing delivered", {}, {{0, open, false}}, 10, 10, 1, 0, 0},
        {"never enabled", {}, {}, 0, 0, 0, 0, 0},
        {"switched off with frames in the pipe", {0, 1}, {{0, 104 * ms, true}}, 0, 4, 0, 2, 2},
        {"off, then on again", {0, 1, 6, 7, 8, 9}, {{0, 103 * ms, true}, {106 * ms, open, false}}, 0, 7,
         0, 10, 6},
        {"a gap inside an interval switched off", {0, 1, 3}, {{0, 104 * ms, true}}, 1, 4, 1, 3, 0},
        {"a gap in the first of two intervals", {0, 2, 6, 7, 8, 9},
         {{0, 103 * ms, true}, {106 * ms, open, false}}, 1, 7, 1, 10, 4},
        {"a frame on its way at the switch-on", {4, 5, 6, 7, 8, 9}, {{104 * ms + ms / 5, open, false}}, 0,
         5, 0, 10, 6},
        {"a frame on its way at the second switch-on", {0, 1, 5, 6, 7, 8, 9},
         {{0, 102 * ms, true}, {105 * ms + ms / 5, open, false}}, 0, 6, 0, 10, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CHostRay> exact, smoothed;
        for (int n : c.delivered) {
            const LONGLONG arrived = (100 + n) * ms + ms / 2;
            exact.push_back(RayOf(frames[static_cast<size_t>(n)], arrived));
            smoothed.push_back(SmoothedRayOf(frames[static_cast<size_t>(n)], arrived));
        }
        const CStreamReport frameForFrame = AccountStream(frames, exact, c.enabled);
        EXPECT_EQ(frameForFrame.lost, c.lost);
        EXPECT_FALSE(frameForFrame.byNumber);
        EXPECT_EQ(AccountStream(frames, smoothed, c.enabled).strayRays,
                  static_cast<long>(c.delivered.size()))
            << "smoothed rays are no frames bit for bit";

        const CStreamReport byNumber = AccountStreamByNumber(frames, smoothed, c.enabled);
        EXPECT_TRUE(byNumber.byNumber);
        EXPECT_EQ(byNumber.lost, c.lost);
        EXPECT_EQ(byNumber.framesWhileEnabled, c.whileEnabled);
        EXPECT_EQ(byNumber.framesWritten, 10);
        EXPECT_EQ(byNumber.delivered, static_cast<long>(c.delivered.size()));
        EXPECT_EQ(byNumber.strayRays, 0);
        EXPECT_EQ(byNumber.intervals, static_cast<long>(c.enabled.size()));
        EXPECT_EQ(byNumber.intervalsUnpaired, c.unpaired);
        EXPECT_EQ(byNumber.framesRead, c.read);
        ASSERT_EQ(byNumber.latencyUs.size(), c.timed);
        for (double latency : byNumber.latencyUs)
            EXPECT_NEAR(latency, 500.0, 2.0) << "each ray with its own frame";
    }
}

// A session over several streams, the device lost and back between them:
// the stream after a return starts its path again, so its frames are the
// earlier stream's bit for bit. Each ray is looked for in the stream that
// was writing when it arrived, so none is taken for an earlier stream's
// frame that never came; counted by number, the streams of one interval
// are one run of frames.
TEST(StreamAccounting, EveryStreamIsAccountedAndEachRayWithinItsOwn)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const LONGLONG ms = f.QuadPart / 1000;
    // Two streams of five frames, 100 ms apart.
    std::vector<CStreamFrame> frames;
    for (long stream = 0; stream < 2; ++stream) {
        for (int n = 0; n < 5; ++n) {
            frames.push_back(Frame(n, (100 + 100 * stream + n) * ms, n == 2 ? 1 : 0));
            frames.back().stream = stream;
        }
    }
    const LONGLONG open = LLONG_MAX;

    const struct {
        const char* name;
        std::vector<int> delivered;  // indexes into the log of both streams
        std::vector<CEnabledInterval> enabled;
        long lost, read, unpaired;
    } cases[] = {
        {"every frame of both streams", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, open, false}}, 0, 10, 0},
        {"the first stream's tail never came; the second stream looks like it", {0, 6, 7, 8, 9},
         {{0, open, false}}, 5, 10, 1},
        {"the second stream's start lost", {0, 1, 2, 3, 4, 7, 8, 9}, {{0, open, false}}, 2, 10, 1},
        {"switched off between the streams", {0, 1, 2, 5, 6, 7, 8, 9},
         {{0, 103 * ms, true}, {150 * ms, open, false}}, 0, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CHostRay> exact, smoothed;
        for (int i : c.delivered) {
            const CStreamFrame& frame = frames[static_cast<size_t>(i)];
            const LONGLONG arrived = frame.writtenQpc + ms / 2;
            exact.push_back(RayOf(frame, arrived));
            smoothed.push_back(SmoothedRayOf(frame, arrived));
        }
        const CStreamReport frameForFrame = AccountStream(frames, exact, c.enabled);
        EXPECT_EQ(frameForFrame.delivered, static_cast<long>(c.delivered.size()));
        EXPECT_EQ(frameForFrame.strayRays, 0);
        EXPECT_EQ(frameForFrame.lost, c.lost);
        EXPECT_EQ(frameForFrame.framesRead, c.read);
        for (double latency : frameForFrame.latencyUs)
            EXPECT_NEAR(latency, 500.0, 2.0) << "each ray with its own frame";

        const CStreamReport byNumber = AccountStreamByNumber(frames, smoothed, c.enabled);
        EXPECT_EQ(byNumber.lost, c.lost);
        EXPECT_EQ(byNumber.intervalsUnpaired, c.unpaired);
        for (double latency : byNumber.latencyUs)
            EXPECT_NEAR(latency, 500.0, 2.0) << "each ray with the frame of its number";
    }
}

// What counting by number cannot tell: a ray that is no frame stands in for
// a lost one, and only the count of an earlier stream's rays is set apart.
TEST(StreamAccounting, ByNumberARayThatIsNoFrameHidesALoss)
{
    const CStreamFrame earlier = Frame(7, 5);
    const std::vector<CStreamFrame> frames = {Frame(0, 10), Frame(1, 20), Frame(2, 30)};
    const std::vector<CHostRay> rays = {RayOf(earlier, 6), RayOf(frames[0], 15),
                                        RayOf(Frame(9, 0), 22), RayOf(frames[2], 35)};
    const std::vector<CEnabledInterval> enabled = {{0, 100, false}};

    const CStreamReport frameForFrame = AccountStream(frames, rays, enabled);
    EXPECT_EQ(frameForFrame.lost, 1);
    EXPECT_EQ(frameForFrame.strayRays, 1);
    const CStreamReport byNumber = AccountStreamByNumber(frames, rays, enabled);
    EXPECT_EQ(byNumber.lost, 0);
    EXPECT_EQ(byNumber.strayRays, 0);
    EXPECT_EQ(byNumber.raysBeforeLog, 1);
    EXPECT_EQ(byNumber.delivered, 3);
}

// Counted by number, a frame on its way at the switch-on and a frame lost
// later make up for each other; paired in order, the rays would then come
// before their frames were written, so the interval is not paired at all.
TEST(StreamAccounting, ByNumberNoRayIsPairedWithAFrameWrittenAfterIt)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const LONGLONG ms = f.QuadPart / 1000;
    std::vector<CStreamFrame> frames;
    for (int n = 0; n < 10; ++n)
        frames.push_back(Frame(n, (100 + n) * ms));
    std::vector<CHostRay> rays;
    for (int n : {4, 5, 6, 8, 9})
        rays.push_back(SmoothedRayOf(frames[static_cast<size_t>(n)], (100 + n) * ms + ms / 2));
    const CStreamReport report =
        AccountStreamByNumber(frames, rays, {{104 * ms + ms / 5, LLONG_MAX, false}});
    EXPECT_EQ(report.lost, 0) << "the numbers agree";
    EXPECT_EQ(report.intervalsUnpaired, 1);
    EXPECT_TRUE(report.latencyUs.empty());
}

TEST(StreamAccounting, PercentilesOfTheLatency)
{
    CStreamReport report;
    EXPECT_EQ(report.LatencyPercentileUs(50), 0.0);
    for (int i = 100; i >= 1; --i)
        report.latencyUs.push_back(i);
    EXPECT_EQ(report.LatencyPercentileUs(0), 1.0);
    EXPECT_EQ(report.LatencyPercentileUs(50), 51.0);
    EXPECT_EQ(report.LatencyPercentileUs(99), 99.0);
    EXPECT_EQ(report.LatencyPercentileUs(100), 100.0);
}

}  // namespace
