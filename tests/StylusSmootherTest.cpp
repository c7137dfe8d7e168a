// The smoother of the stylus's ray: levels, the angle wrap, the bypass and
// the fresh start.
#include <math.h>
#include <string.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "StylusSmoother.h"

namespace {

const double kPeriod = 1.0 / 120.0;

struct Ray {
    double point[3];
    double direction[3];
};

std::vector<Ray> Smoothed(StylusSmoother& smoother, std::vector<Ray> rays)
{
    for (Ray& r : rays)
        smoother.Apply(r.point, r.direction, kPeriod);
    return rays;
}

// A stylus held at a point, read with the noise the targets are set for.
std::vector<Ray> StillWithNoise(int frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> position(0.0, 0.01), angle(0.0, 0.1);
    std::vector<Ray> rays(static_cast<size_t>(frames));
    for (Ray& r : rays) {
        for (int i = 0; i < 3; ++i) {
            r.point[i] = 5.0 + position(random);
            r.direction[i] = 30.0 + angle(random);
        }
    }
    return rays;
}

double RmsAboutStill(const std::vector<Ray>& rays, size_t from)
{
    double sum = 0;
    for (size_t k = from; k < rays.size(); ++k)
        for (int i = 0; i < 3; ++i)
            sum += (rays[k].point[i] - 5.0) * (rays[k].point[i] - 5.0);
    return sqrt(sum / static_cast<double>(rays.size() - from));
}

const SmoothingLevel kOnLevels[] = {SmoothingLevel::Light, SmoothingLevel::Medium, SmoothingLevel::Strong};

TEST(StylusSmootherTest, StillStylusIsCalmerTheStrongerTheLevel)
{
    const std::vector<Ray> input = StillWithNoise(1200, 7);
    double previous = RmsAboutStill(input, 240);
    for (SmoothingLevel level : kOnLevels) {
        SCOPED_TRACE(static_cast<int>(level));
        StylusSmoother smoother(level);
        const std::vector<Ray> out = Smoothed(smoother, input);
        const double rms = RmsAboutStill(out, 240);
        EXPECT_LT(rms, previous);
        previous = rms;
    }
}

// A 1-inch step on every position axis and 10 degrees on every angle: each
// level settles within a third of a second (40 frames at 120 Hz), and the
// way there never overshoots.
TEST(StylusSmootherTest, StepIsFollowedWithinFortyFrames)
{
    for (SmoothingLevel level : kOnLevels) {
        SCOPED_TRACE(static_cast<int>(level));
        StylusSmoother smoother(level);
        Ray first = {{0, 0, 0}, {0, 0, 0}};
        smoother.Apply(first.point, first.direction, kPeriod);
        int settled = -1;
        for (int k = 1; k <= 120; ++k) {
            Ray r = {{1, 1, 1}, {10, 10, 10}};
            smoother.Apply(r.point, r.direction, kPeriod);
            for (int i = 0; i < 3; ++i) {
                ASSERT_LE(r.point[i], 1.0) << "frame " << k;
                ASSERT_LE(r.direction[i], 10.0) << "frame " << k;
            }
            const bool near = fabs(r.point[0] - 1.0) < 0.01 && fabs(r.direction[0] - 10.0) < 0.1;
            if (near && settled < 0)
                settled = k;
            if (!near)
                settled = -1;
        }
        EXPECT_GT(settled, 0);
        EXPECT_LE(settled, 40);
    }
}

// Angles that cross between +180 and -180, at rest and turning either way:
// the output stays on the short side of the wrap, inside (-180, 180].
TEST(StylusSmootherTest, AngleAcrossTheWrapDoesNotSweep)
{
    struct Case {
        const char* name;
        double start;     // degrees
        double step;      // degrees per frame
        double wobble;    // alternating sign, degrees
    };
    const Case cases[] = {
        {"at rest on the wrap", 180.0, 0.0, 0.3},
        {"turning up through +180", 170.0, 0.25, 0.0},
        {"turning down through -180", -170.0, -0.25, 0.0},
        {"fast turn, several rounds", 0.0, 7.0, 0.0},
    };
    for (SmoothingLevel level : kOnLevels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(static_cast<int>(level));
            StylusSmoother smoother(level);
            double worst = 0;
            for (int k = 0; k < 240; ++k) {
                double truth = c.start + c.step * k;
                double angle = truth + (k % 2 == 0 ? c.wobble : -c.wobble);
                angle = remainder(angle, 360.0);
                if (angle == -180.0)
                    angle = 180.0;
                Ray r = {{0, 0, 0}, {angle, angle, 0}};
                smoother.Apply(r.point, r.direction, kPeriod);
                ASSERT_GT(r.direction[0], -180.0) << "frame " << k;
                ASSERT_LE(r.direction[0], 180.0) << "frame " << k;
                // How far the output is from the truth the short way round.
                const double off = fabs(remainder(r.direction[0] - truth, 360.0));
                if (k > 0 && off > worst)
                    worst = off;
            }
            // A sweep would be off by up to 180 degrees; smoothing lags by
            // a few frames' worth of turn at most.
            EXPECT_LT(worst, fabs(c.step) * 10 + 1.0);
        }
    }
}

// Away from the wrap the angles are filtered exactly as any value, and each
// part of the ray goes through a filter with its own parameters.
TEST(StylusSmootherTest, ChannelsAreThePlainFilterAwayFromTheWrap)
{
    const SmoothingParameters p = {{1.5, 0.2, 1.0}, {0.7, 0.02, 1.0}};
    StylusSmoother smoother(p);
    OneEuroFilter position[3] = {OneEuroFilter(p.position), OneEuroFilter(p.position),
                                 OneEuroFilter(p.position)};
    OneEuroFilter orientation[3] = {OneEuroFilter(p.orientation), OneEuroFilter(p.orientation),
                                    OneEuroFilter(p.orientation)};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> step(-2.0, 2.0);
    double angles[3] = {-150.0, 0.0, 150.0};
    double points[3] = {-3.0, 0.0, 3.0};
    for (int k = 0; k < 2000; ++k) {
        Ray r;
        for (int i = 0; i < 3; ++i) {
            // Wandering angles that come within 20 degrees of the wrap, no nearer.
            angles[i] = std::min(160.0, std::max(-160.0, angles[i] + step(random)));
            points[i] += step(random) * 0.1;
            r.point[i] = points[i];
            r.direction[i] = angles[i];
        }
        smoother.Apply(r.point, r.direction, kPeriod);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(position[i].Filter(points[i], kPeriod), r.point[i]) << "frame " << k;
            ASSERT_EQ(orientation[i].Filter(angles[i], kPeriod), r.direction[i]) << "frame " << k;
        }
    }
}

TEST(StylusSmootherTest, OffGivesTheInputBitForBit)
{
    std::vector<Ray> input = StillWithNoise(200, 3);
    // Values no filter would leave alone.
    input[50].direction[0] = 540.0;
    input[51].point[1] = -1e300;
    input[52].direction[2] = NAN;
    StylusSmoother off;
    StylusSmoother offByLevel(SmoothingLevel::Off);
    const std::vector<Ray> out = Smoothed(off, input);
    const std::vector<Ray> outByLevel = Smoothed(offByLevel, input);
    ASSERT_EQ(input.size(), out.size());
    EXPECT_EQ(0, memcmp(input.data(), out.data(), input.size() * sizeof(Ray)));
    EXPECT_EQ(0, memcmp(input.data(), outByLevel.data(), input.size() * sizeof(Ray)));
}

// The first ray of a stream, and the first after a reset, passes unchanged:
// nothing of the last stream pulls it back.
TEST(StylusSmootherTest, FirstRayAfterResetPassesUnchanged)
{
    for (SmoothingLevel level : kOnLevels) {
        SCOPED_TRACE(static_cast<int>(level));
        StylusSmoother smoother(level);
        Smoothed(smoother, StillWithNoise(100, 5));

        const Ray jump = {{-20.25, 7.5, 0.125}, {179.5, -90.0, 12.0}};
        Ray without = jump;
        smoother.Apply(without.point, without.direction, kPeriod);
        EXPECT_NE(0, memcmp(&jump, &without, sizeof(Ray)));

        smoother.Reset();
        Ray r = jump;
        smoother.Apply(r.point, r.direction, kPeriod);
        EXPECT_EQ(0, memcmp(&jump, &r, sizeof(Ray)));
        // Then smoothing goes on from there.
        Ray next = {{-20.0, 7.5, 0.125}, {179.5, -90.0, 12.0}};
        smoother.Apply(next.point, next.direction, kPeriod);
        EXPECT_GT(next.point[0], -20.25);
        EXPECT_LT(next.point[0], -20.0);
    }
}

}  // namespace
