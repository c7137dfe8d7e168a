// The built-in still and line paths, the sensor's seeded noise, and the
// truth that the library keeps behind every frame.
#include <math.h>
#include <string.h>

#include "TrackerTestSupport.h"

namespace {

struct Received {
    Frame frame;
    TksSimTrueFrame truth;
};

class PathAndNoiseTest : public SimTest {
protected:
    // The whole of a scenario's path through the pipe, each frame with its
    // truth.
    static std::vector<Received> Run(TksSimScenario s, int metric = 0)
    {
        s.framesPerSecond = 1000;
        Use(s);
        std::vector<Received> out;
        auto dev = Connected();
        EXPECT_TRUE(dev->SetMetric(metric));
        PipeClient client;
        StartWithReader(*dev, client);
        for (int k = 0; k < s.pathFrames && !::testing::Test::HasFatalFailure(); ++k) {
            unsigned char bytes[36];
            if (!client.Read(bytes, 5000)) {
                ADD_FAILURE() << "no frame " << k;
                break;
            }
            Received r;
            r.frame = DecodeFrame(bytes);
            if (!TksSim_GetTrueFrame(r.frame.sequence, &r.truth)) {
                ADD_FAILURE() << "no truth for frame " << r.frame.sequence;
                break;
            }
            EXPECT_EQ(r.frame.sequence, r.truth.sequence);
            out.push_back(r);
        }
        EXPECT_TRUE(dev->StopContPno());
        return out;
    }

    static TksSimScenario Path(int path, double speed, int frames)
    {
        TksSimScenario s = Defaults();
        s.path = path;
        s.pathSpeed = speed;
        s.pathFrames = frames;
        return s;
    }
};

// Without noise, every path's frames are their truth, and the loop is the
// frames that the library always wrote, whatever the seed.
TEST_F(PathAndNoiseTest, WithoutNoiseFramesAreTheTruth)
{
    struct Case {
        const char* name;
        int path;
        int metric;
    };
    const Case cases[] = {
        {"default path", TKSSIM_PATH_DEFAULT, 0},
        {"default path in centimetres", TKSSIM_PATH_DEFAULT, 1},
        {"still", TKSSIM_PATH_STILL, 0},
        {"line", TKSSIM_PATH_LINE, 0},
    };
    const std::vector<Frame> loop = DefaultPath(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TksSimScenario s = Path(c.path, 10.0, 300);
        s.noiseSeed = 12345;
        const std::vector<Received> got = Run(s, c.metric);
        ASSERT_EQ(300u, got.size());
        for (size_t k = 0; k < got.size(); ++k) {
            const Received& r = got[k];
            ASSERT_EQ(0, memcmp(r.truth.pos, r.frame.pos, sizeof(r.truth.pos))) << "frame " << k;
            ASSERT_EQ(0, memcmp(r.truth.ori, r.frame.ori, sizeof(r.truth.ori))) << "frame " << k;
            if (c.path == TKSSIM_PATH_DEFAULT && c.metric == 0) {
                ASSERT_EQ(0, memcmp(loop[k].pos, r.frame.pos, sizeof(r.frame.pos))) << "frame " << k;
                ASSERT_EQ(0, memcmp(loop[k].ori, r.frame.ori, sizeof(r.frame.ori))) << "frame " << k;
            }
        }
    }
}

TEST_F(PathAndNoiseTest, NoiseRepeatsWithItsSeedOnly)
{
    TksSimScenario s = Path(TKSSIM_PATH_STILL, 0.0, 200);
    s.positionNoise = 0.01;
    s.orientationNoise = 0.1;
    s.noiseSeed = 5;
    const std::vector<Received> first = Run(s);
    const std::vector<Received> again = Run(s);
    s.noiseSeed = 6;
    const std::vector<Received> other = Run(s);
    ASSERT_EQ(200u, first.size());
    ASSERT_EQ(200u, again.size());
    ASSERT_EQ(200u, other.size());
    int sameAsOther = 0;
    for (size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(0, memcmp(first[k].frame.pos, again[k].frame.pos, sizeof(float) * 3)) << k;
        EXPECT_EQ(0, memcmp(first[k].frame.ori, again[k].frame.ori, sizeof(float) * 3)) << k;
        EXPECT_NE(0, memcmp(first[k].frame.pos, first[k].truth.pos, sizeof(float) * 3)) << k;
        if (memcmp(first[k].frame.pos, other[k].frame.pos, sizeof(float) * 3) == 0)
            ++sameAsOther;
    }
    EXPECT_EQ(0, sameAsOther);
}

// Over many frames the noise has the asked standard deviation around the
// truth, in each part on its own, and no bias.
TEST_F(PathAndNoiseTest, NoiseHasTheAskedSpread)
{
    struct Case {
        int path;
        double position;      // inches
        double orientation;   // degrees
    };
    const Case cases[] = {
        {TKSSIM_PATH_STILL, 0.01, 0.1},
        {TKSSIM_PATH_LINE, 0.05, 0.0},
        {TKSSIM_PATH_STILL, 0.0, 2.0},
    };
    const int frames = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        SCOPED_TRACE(c.orientation);
        TksSimScenario s = Path(c.path, 40.0, frames);
        s.positionNoise = c.position;
        s.orientationNoise = c.orientation;
        const std::vector<Received> got = Run(s);
        ASSERT_EQ(static_cast<size_t>(frames), got.size());
        const double asked[2] = {c.position, c.orientation};
        for (int part = 0; part < 2; ++part) {
            double sum = 0, squares = 0;
            for (const Received& r : got) {
                for (int i = 0; i < 3; ++i) {
                    const double d = part == 0 ? double(r.frame.pos[i]) - r.truth.pos[i]
                                               : double(r.frame.ori[i]) - r.truth.ori[i];
                    sum += d;
                    squares += d * d;
                }
            }
            const double n = 3.0 * frames;
            const double mean = sum / n;
            const double spread = sqrt(squares / n - mean * mean);
            if (asked[part] == 0) {
                EXPECT_EQ(0.0, squares) << "part " << part;
                continue;
            }
            // 6000 draws: the spread is within 2 % of its value at 99.9 %,
            // and the mean within 3.3 standard errors of zero.
            EXPECT_NEAR(asked[part], spread, 0.03 * asked[part]) << "part " << part;
            EXPECT_NEAR(0.0, mean, 3.3 * asked[part] / sqrt(n)) << "part " << part;
        }
    }
}

// The line goes straight at its speed, the still stylus stays; the
// orientation of both stays.
TEST_F(PathAndNoiseTest, LineMovesAtItsSpeed)
{
    struct Case {
        int path;
        double speed;     // inches per second asked
        double expected;  // inches per second of the truth
    };
    const Case cases[] = {
        {TKSSIM_PATH_STILL, 10.0, 0.0},
        {TKSSIM_PATH_LINE, 2.0, 2.0},
        {TKSSIM_PATH_LINE, 10.0, 10.0},
        {TKSSIM_PATH_LINE, 40.0, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        SCOPED_TRACE(c.path);
        const std::vector<Received> got = Run(Path(c.path, c.speed, 500));
        ASSERT_EQ(500u, got.size());
        const float* first = got.front().truth.pos;
        const float* last = got.back().truth.pos;
        const double dx = last[0] - first[0], dy = last[1] - first[1], dz = last[2] - first[2];
        const double length = sqrt(dx * dx + dy * dy + dz * dz);
        // 1000 frames a second in this test.
        EXPECT_NEAR(c.expected, length * 1000.0 / 499.0, 1e-4 * (c.expected + 1));
        for (size_t k = 1; k < got.size(); ++k) {
            const float* p = got[k].truth.pos;
            // Each frame on the line between the ends, at its share of the way.
            for (int i = 0; i < 3; ++i) {
                const double on = first[i] + (last[i] - first[i]) * (k / 499.0);
                ASSERT_NEAR(on, p[i], 1e-5 * (1 + fabs(p[i]))) << "frame " << k << " axis " << i;
            }
            ASSERT_EQ(0, memcmp(got[0].truth.ori, got[k].truth.ori, sizeof(float) * 3)) << k;
        }
    }
}

TEST_F(PathAndNoiseTest, TruthOfAFrameNotProducedIsRefused)
{
    const std::vector<Received> got = Run(Path(TKSSIM_PATH_LINE, 10.0, 50));
    ASSERT_EQ(50u, got.size());
    TksSimTrueFrame t;
    EXPECT_TRUE(TksSim_GetTrueFrame(got.front().frame.sequence, &t));
    EXPECT_FALSE(TksSim_GetTrueFrame(got.front().frame.sequence - 1, &t));
    EXPECT_FALSE(TksSim_GetTrueFrame(got.back().frame.sequence + 1, &t));
    EXPECT_FALSE(TksSim_GetTrueFrame(got.front().frame.sequence, nullptr));
}

}  // namespace
