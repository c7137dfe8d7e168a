// Frames with station 2: its items after station 1's in one write, its
// motion, and a stylus path that moves with it.
#include <math.h>
#include <string.h>

#include "TksRotation.h"
#include "TrackerTestSupport.h"

namespace {

const float kStill2[6] = {5, -2, 3, 40, 20, -30};

struct TwoStations {
    Frame stylus;
    Frame reference;
    TksSimTruePoses truth;
};

class Station2FramesTest : public SimTest {
protected:
    static TksSimScenario WithStation2(int motion, int relativeTo, int frames)
    {
        TksSimScenario s = Defaults();
        s.framesPerSecond = 1000;
        s.pathFrames = frames;
        s.station2 = 1;
        s.station2Motion = motion;
        memcpy(s.station2Pose, kStill2, sizeof(kStill2));
        s.stylusRelativeTo = relativeTo;
        return s;
    }

    // The whole stream with stations 1 and 2, read a frame of 64 bytes at a
    // time, each with its truth.
    static std::vector<TwoStations> Run(const TksSimScenario& s, int metric = 0)
    {
        Use(s);
        std::vector<TwoStations> out;
        auto dev = Connected();
        EXPECT_TRUE(dev->SetMetric(metric));
        EXPECT_TRUE(dev->SetStationMap(3)) << Narrow(dev->GetLastResultStr());
        PipeClient client;
        StartWithReader(*dev, client);
        for (int k = 0; k < s.pathFrames && !::testing::Test::HasFatalFailure(); ++k) {
            unsigned char bytes[64];
            DWORD got = 0;
            if (!client.Read(bytes, 5000, &got, 64)) {
                ADD_FAILURE() << "frame " << k << ": " << got << " bytes";
                break;
            }
            TwoStations r;
            r.stylus = DecodeFrame(bytes, 1);
            r.reference = DecodeFrame(bytes, 2);
            if (!TksSim_GetTruePoses(r.stylus.sequence, &r.truth)) {
                ADD_FAILURE() << "no truth for frame " << r.stylus.sequence;
                break;
            }
            out.push_back(r);
        }
        EXPECT_TRUE(dev->StopContPno());
        return out;
    }

    // Station 1 seen from station 2, from what the frame says.
    static void Relative(const Frame& stylus, const Frame& reference, float pos[3], float ori[3])
    {
        const TksRotation r2 = TksRotationFromAngles(reference.ori);
        const TksRotation back = TksRotationInverse(r2);
        double d[3];
        for (int i = 0; i < 3; ++i)
            d[i] = double(stylus.pos[i]) - reference.pos[i];
        double p[3];
        TksRotationApply(back, d, p);
        for (int i = 0; i < 3; ++i)
            pos[i] = static_cast<float>(p[i]);
        TksRotationToAngles(TksRotationCompose(back, TksRotationFromAngles(stylus.ori)), ori);
    }
};

void ExpectSame(const float* expected, const float* got, double tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], got[i], tolerance) << what << " " << i;
}

// Station 1's items, then station 2's, in one write of 64 bytes; with map 1
// the frame stays the 36 bytes it always was.
TEST_F(Station2FramesTest, MapGivesTheFrameItsStationsInOneWrite)
{
    struct Case {
        unsigned long map;
        int metric;
        unsigned long pipeBufferBytes;
        DWORD size;
    };
    const Case cases[] = {
        {1, 0, 65536, 36},
        {3, 0, 65536, 64},
        {3, 1, 65536, 64},
        {3, 0, 36, 64},   // a frame larger than the pipe's buffer
    };
    const float line[6] = {-6, -8, 10, 30, 20, 10};   // the still stylus
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << ", metric " << c.metric << ", buffer "
                                        << c.pipeBufferBytes);
        TksSimScenario s = WithStation2(TKSSIM_STATION2_STILL, TKSSIM_STYLUS_IN_TRACKER, 20);
        s.path = TKSSIM_PATH_STILL;
        s.framesPerSecond = 200;
        s.pipeBufferBytes = c.pipeBufferBytes;
        Use(s);
        TksSim_ResetStats();
        auto dev = Connected();
        ASSERT_TRUE(dev->SetMetric(c.metric));
        ASSERT_TRUE(dev->SetStationMap(c.map));
        PipeClient client;
        StartWithReader(*dev, client);
        const float scale = c.metric ? 2.54f : 1.0f;
        // A reader held up for a frame's period loses the next frame whole,
        // as a slow reader does (the stream's tests): what arrives is in
        // order, whole and as logged, whatever the machine's load. The
        // stream ends after its 20 frames.
        DWORD previous = 0;
        int k = 0;
        for (;; ++k) {
            unsigned char bytes[128];
            DWORD got = 0;
            if (!client.Read(bytes, 2000, &got, c.size)) {
                EXPECT_EQ(0u, got) << "frame " << k << " cut short";
                break;
            }
            const Frame one = DecodeFrame(bytes, 1);
            ASSERT_GT(one.sequence, previous) << "frame " << k;
            previous = one.sequence;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(line[i] * scale, one.pos[i]);
                EXPECT_EQ(line[3 + i], one.ori[i]);
            }
            TksSimFrame logged;
            ASSERT_TRUE(TksSim_GetFrame(k, &logged));
            EXPECT_EQ(c.size, logged.size);
            EXPECT_EQ(0, memcmp(bytes, logged.bytes, c.size));
            if (c.size < 64)
                continue;
            const Frame two = DecodeFrame(bytes, 2);
            EXPECT_EQ(0, two.sty);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(kStill2[i] * scale, two.pos[i], 1e-5);
                EXPECT_NEAR(kStill2[3 + i], two.ori[i], 1e-4);
            }
        }
        ASSERT_TRUE(dev->StopContPno());
        const TksSimStats st = Stats();
        EXPECT_EQ(20, st.framesGenerated);
        EXPECT_GT(k, 0);
        EXPECT_EQ(k, st.framesWritten) << "each frame one whole write";
        EXPECT_EQ(20, st.framesWritten + st.framesDroppedFull) << "a frame is written whole or not at all";
        EXPECT_EQ(0, st.framesWrittenShort);
    }
}

// The path is the stylus's pose on the part: whatever the part does, the
// stylus seen from station 2 is the path, in the frames as in the truth.
TEST_F(Station2FramesTest, StylusGivenInStation2StaysOnTheTurningPart)
{
    const int frames = 200;
    TksSimScenario s = WithStation2(TKSSIM_STATION2_TURN, TKSSIM_STYLUS_IN_STATION2, frames);
    const float center[3] = {1, 2, 0};
    memcpy(s.station2TurnCenter, center, sizeof(center));
    s.station2TurnRate = 3600;   // 3.6 degrees a frame at 1000 frames a second
    const std::vector<Frame> path = DefaultPath(frames);
    const std::vector<TwoStations> got = Run(s);
    ASSERT_EQ(size_t(frames), got.size());

    const TksRotation start = TksRotationFromAngles(got[0].reference.ori);
    for (int k = 0; k < frames; ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        const TwoStations& r = got[size_t(k)];
        float pos[3], ori[3];
        Relative(r.stylus, r.reference, pos, ori);
        ExpectSame(path[size_t(k)].pos, pos, 2e-5, "position");
        ExpectSame(path[size_t(k)].ori, ori, 1e-4, "orientation");
        EXPECT_EQ(path[size_t(k)].sty, r.stylus.sty);
        EXPECT_EQ(0, r.reference.sty);
        ExpectSame(path[size_t(k)].pos, r.truth.stylusInReferencePos, 1e-5, "true position");
        ExpectSame(path[size_t(k)].ori, r.truth.stylusInReferenceOri, 1e-4, "true orientation");
        // Without noise the frame is the truth.
        EXPECT_EQ(1, r.truth.hasReference);
        EXPECT_EQ(0, memcmp(r.truth.stylusPos, r.stylus.pos, sizeof(r.stylus.pos)));
        EXPECT_EQ(0, memcmp(r.truth.referenceOri, r.reference.ori, sizeof(r.reference.ori)));

        // The part turns about the vertical axis through the center.
        const double turn = 3.6 * k * 3.14159265358979323846 / 180.0;
        const double c = cos(turn), sn = sin(turn);
        const double x = kStill2[0] - center[0], y = kStill2[1] - center[1];
        const float expected[3] = {float(center[0] + c * x - sn * y), float(center[1] + sn * x + c * y),
                                   kStill2[2]};
        ExpectSame(expected, r.reference.pos, 2e-5, "station 2 position");
        const TksRotation turned = TksRotationCompose(TksRotationFromAngles(3.6 * k, 0, 0), start);
        float turnedOri[3];
        TksRotationToAngles(turned, turnedOri);
        ExpectSame(turnedOri, r.reference.ori, 1e-3, "station 2 orientation");
    }
}

// Station 2 from its own recording, held at its last pose; a path in the
// tracker's frame is written as it is.
TEST_F(Station2FramesTest, RecordedStation2HoldsItsLastPose)
{
    TempFile poses("# x y z sty az el roll\n"
                   "1 2 3 7 10 0 0\n"
                   "1 2 4 0 20 5 0\n"
                   "1 2 5 1 30 -5 15\n");
    TksSimScenario s = WithStation2(TKSSIM_STATION2_FILE, TKSSIM_STYLUS_IN_TRACKER, 6);
    s.path = TKSSIM_PATH_STILL;
    wcscpy(s.station2MotionFile, poses.Path().c_str());
    const std::vector<TwoStations> got = Run(s);
    ASSERT_EQ(6u, got.size());
    const float expected[6][6] = {
        {1, 2, 3, 10, 0, 0}, {1, 2, 4, 20, 5, 0}, {1, 2, 5, 30, -5, 15},
        {1, 2, 5, 30, -5, 15}, {1, 2, 5, 30, -5, 15}, {1, 2, 5, 30, -5, 15},
    };
    const float still[6] = {-6, -8, 10, 30, 20, 10};
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        ExpectSame(expected[k], got[k].reference.pos, 1e-6, "position");
        ExpectSame(expected[k] + 3, got[k].reference.ori, 1e-4, "orientation");
        EXPECT_EQ(0, got[k].reference.sty);
        EXPECT_EQ(0, memcmp(still, got[k].stylus.pos, sizeof(float) * 3));
        EXPECT_EQ(0, memcmp(still + 3, got[k].stylus.ori, sizeof(float) * 3));
    }
}

// With station 2, a frame draws station 1's six numbers and then station
// 2's: station 1's noise in frame k is the noise a stream without station 2
// gives its frame 2k, station 2's that of frame 2k + 1.
TEST_F(Station2FramesTest, NoiseDrawsStation1ThenStation2)
{
    TksSimScenario s = WithStation2(TKSSIM_STATION2_STILL, TKSSIM_STYLUS_IN_TRACKER, 40);
    s.path = TKSSIM_PATH_STILL;
    s.positionNoise = 0.01;
    s.orientationNoise = 0.1;
    s.noiseSeed = 99;
    const std::vector<TwoStations> both = Run(s);

    TksSimScenario alone = s;
    alone.station2 = 0;
    alone.pathFrames = 80;
    Use(alone);
    std::vector<Frame> single;
    {
        auto dev = Connected();
        PipeClient client;
        StartWithReader(*dev, client);
        for (int k = 0; k < 80; ++k) {
            unsigned char bytes[36];
            ASSERT_TRUE(client.Read(bytes, 5000)) << k;
            single.push_back(DecodeFrame(bytes));
        }
        EXPECT_TRUE(dev->StopContPno());
    }
    const float still[6] = {-6, -8, 10, 30, 20, 10};
    ASSERT_EQ(40u, both.size());
    for (size_t k = 0; k < both.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        const Frame& first = single[2 * k];
        const Frame& second = single[2 * k + 1];
        EXPECT_EQ(0, memcmp(first.pos, both[k].stylus.pos, sizeof(float) * 3));
        EXPECT_EQ(0, memcmp(first.ori, both[k].stylus.ori, sizeof(float) * 3));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(second.pos[i] - still[i], both[k].reference.pos[i] - both[k].truth.referencePos[i], 1e-5);
            EXPECT_NEAR(second.ori[i] - still[3 + i], both[k].reference.ori[i] - both[k].truth.referenceOri[i],
                        1e-4);
        }
    }
}

// Torn and split frames cut the 64 bytes as they cut the 36.
TEST_F(Station2FramesTest, TornAndSplitFramesOf64Bytes)
{
    TksSimScenario s = WithStation2(TKSSIM_STATION2_STILL, TKSSIM_STYLUS_IN_TRACKER, 7);
    s.framesPerSecond = 20;   // slow enough that the reader waits for every write
    s.splitFrame = 3;
    s.splitFrameBytes = 40;
    s.shortFrame = 5;
    s.shortFrameBytes = 50;
    Use(s);
    auto dev = Connected();
    ASSERT_TRUE(dev->SetStationMap(3));
    PipeClient client;
    StartWithReader(*dev, client);
    std::vector<DWORD> counts;
    for (;;) {
        unsigned char bytes[64];
        DWORD got = 0;
        client.Read(bytes, 1000, &got, 64);
        if (got == 0)
            break;
        counts.push_back(got);
    }
    const std::vector<DWORD> expected = {64, 64, 40, 24, 64, 50, 64, 64};
    EXPECT_EQ(expected, counts);
    EXPECT_TRUE(WaitUntil([] { return Stats().framesWritten == 6; }, 2000));
    EXPECT_EQ(1, Stats().framesWrittenShort);
}

}  // namespace
