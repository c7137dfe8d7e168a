// Stylus smoothing in the stream, through the host with the simulated
// tracker's noise on a stylus held still: Off hands on the frames bit for
// bit, a level chosen while streaming brings the rays closer to where the
// stylus really was, and the button is never held back.
#include "PlugInHarness.h"

#include <math.h>

#include "CDialogAnswer.h"
#include "CStreamAccounting.h"
#include "CTrackerStatistics.h"
#include "SimulatedFrames.h"
#include "resource.h"

namespace {

const LONG kMedium = 2;

// Root mean square distance from the truth, per value.
class CErrorFromTruth {
public:
    void Add(const double values[3], const float truth[3])
    {
        for (int i = 0; i < 3; ++i)
            m_sum += (values[i] - truth[i]) * (values[i] - truth[i]);
        m_count += 3;
    }
    double Rms() const { return m_count ? sqrt(m_sum / m_count) : 0.0; }

private:
    double m_sum = 0.0;
    long m_count = 0;
};

class SmoothingStream : public PlugInHarness {
protected:
    // Noise of the order the smoothing levels were chosen for, a seed of
    // its own so that every run sees the same frames.
    void NoisyStillStylus()
    {
        Scenario().path = TKSSIM_PATH_STILL;
        Scenario().positionNoise = 0.02;
        Scenario().orientationNoise = 0.2;
        Scenario().noiseSeed = 20261213;
    }

    // Where in the log the frame lies that the ray holds bit for bit; -1
    // when none does.
    LONG FrameIndexOf(const CHostRay& ray)
    {
        TksSimFrame frame;
        for (LONG i = 0; TksSim_GetFrame(i, &frame); ++i) {
            if (SameFrame(ray, ValuesOf(frame)))
                return i;
        }
        return -1;
    }

    // The frames behind the rays of one enabled stretch: consecutive frames
    // of the log, from the frame that the first ray is. Smoothing starts
    // afresh at an enable, so the first ray is its frame's own at any level.
    // Empty unless the log holds a frame for every ray.
    std::vector<FrameValues> FramesOfRays(const std::vector<CHostRay>& rays)
    {
        std::vector<FrameValues> frames;
        const LONG first = rays.empty() ? -1 : FrameIndexOf(rays.front());
        if (first < 0)
            return frames;
        TksSimFrame frame;
        for (LONG i = 0; i < static_cast<LONG>(rays.size()); ++i) {
            if (!TksSim_GetFrame(first + i, &frame))
                return std::vector<FrameValues>();
            frames.push_back(ValuesOf(frame));
        }
        return frames;
    }
};

// The level is read once per frame: the frame in hand when the dialog
// closed may still go out at the old level; after it, every ray is smoothed.
TEST_F(SmoothingStream, OffGivesTheFramesAndMediumChosenWhileStreamingComesCloserToTheTruth)
{
    NoisyStillStylus();
    ASSERT_TRUE(Load());
    EXPECT_EQ(ProbeState().smoothing, 0);
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(Host().Digitizer().WaitForRays(120, 10000));
    const size_t offRays = static_cast<size_t>(Host().Digitizer().Counts().rays);

    Host().Dialogs().Queue(CDialogAnswer().Check(IDC_SMOOTHING_MEDIUM).Click(IDOK));
    int result = -1;
    ASSERT_TRUE(Host().RunCommand(L"Vantorel_Options", result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ProbeState().smoothing, kMedium);
    const size_t switched = static_cast<size_t>(Host().Digitizer().Counts().rays);
    // The filter settles from its first ray, which it passes unchanged, in
    // about a fifth of a second at Medium.
    const size_t settled = switched + 1 + 30;
    ASSERT_TRUE(Host().Digitizer().WaitForRays(static_cast<long>(settled + 240), 10000));
    Host().SetDigitizerEnabled(false);

    const std::vector<CHostRay> rays = Host().Digitizer().Rays();
    const std::vector<FrameValues> frames = FramesOfRays(rays);
    ASSERT_EQ(frames.size(), rays.size()) << "the rays are a run of consecutive frames";
    EXPECT_EQ(TrackerStats().framesDroppedFull, 0);
    for (size_t i = 0; i < offRays; ++i)
        ASSERT_TRUE(SameFrame(rays[i], frames[i])) << "ray " << i << " with smoothing off";

    CErrorFromTruth framePosition, frameOrientation, rayPosition, rayOrientation;
    size_t unsmoothed = 0;
    for (size_t i = settled; i < rays.size(); ++i) {
        TksSimTrueFrame truth;
        ASSERT_TRUE(TksSim_GetTrueFrame(frames[i].sequence, &truth)) << frames[i].sequence;
        const double framePos[3] = {frames[i].pos[0], frames[i].pos[1], frames[i].pos[2]};
        const double frameOri[3] = {frames[i].ori[0], frames[i].ori[1], frames[i].ori[2]};
        const double rayPos[3] = {rays[i].ray.m_P.x, rays[i].ray.m_P.y, rays[i].ray.m_P.z};
        const double rayOri[3] = {rays[i].ray.m_V.x, rays[i].ray.m_V.y, rays[i].ray.m_V.z};
        framePosition.Add(framePos, truth.pos);
        frameOrientation.Add(frameOri, truth.ori);
        rayPosition.Add(rayPos, truth.pos);
        rayOrientation.Add(rayOri, truth.ori);
        unsmoothed += SameFrame(rays[i], frames[i]);
    }
    EXPECT_EQ(unsmoothed, 0u) << "rays at Medium that are their frames";
    EXPECT_GT(framePosition.Rms(), 0.01) << "the frames carry the noise";
    // Medium keeps about a fifth of the noise at rest; half is a wide margin.
    EXPECT_LT(rayPosition.Rms(), 0.5 * framePosition.Rms());
    EXPECT_LT(rayOrientation.Rms(), 0.5 * frameOrientation.Rms());
}

// The button goes past the smoother: each press reaches the host with flags
// 1 on the very frame that carries it, and no frame without one does.
TEST_F(SmoothingStream, APressReachesTheHostOnItsOwnFrameWithSmoothingOn)
{
    NoisyStillStylus();
    Scenario().pathFrames = 240;
    Scenario().pressEvery = 20;
    Scenario().pressFrames = 3;
    Profile().SaveProfileDouble(kProfileSection, L"Smoothing", kMedium);
    ASSERT_TRUE(Load());
    ASSERT_EQ(ProbeState().smoothing, kMedium);
    Host().SetDigitizerEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return TrackerStats().streaming == 0; }));
    std::vector<CHostRay> rays;
    ASSERT_TRUE(PumpUntil([&] {
        rays = Host().Digitizer().Rays();
        const LONG first = rays.empty() ? -1 : FrameIndexOf(rays.front());
        return first >= 0 && first + static_cast<LONG>(rays.size()) == TksSim_FrameCount();
    })) << "every frame since the enable reached the host";
    const std::vector<FrameValues> frames = FramesOfRays(rays);
    ASSERT_EQ(frames.size(), rays.size());

    long presses = 0;
    size_t smoothed = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        EXPECT_EQ(rays[i].flags, frames[i].sty == 1 ? 1u : 0u) << "ray " << i;
        presses += frames[i].sty == 1;
        smoothed += !SameFrame(rays[i], frames[i]);
    }
    EXPECT_GT(presses, 0);
    EXPECT_EQ(Host().Digitizer().Counts().flagOne, presses);
    EXPECT_EQ(smoothed, rays.size() - 1) << "all but the first ray are smoothed";
}

// The host's view of a smoothed stream: it is delivered once a ray has
// come for every frame, and counted by number every ray has its frame,
// which gives each one's latency and the frames read.
TEST_F(SmoothingStream, ASmoothedStreamIsDeliveredAndEveryRayPairedWithItsFrame)
{
    NoisyStillStylus();
    Scenario().pathFrames = 240;
    Profile().SaveProfileDouble(kProfileSection, L"Smoothing", kMedium);
    // The tracker keeps the last stream of an earlier test in this process.
    LARGE_INTEGER loading;
    QueryPerformanceCounter(&loading);
    ASSERT_TRUE(Load());
    Host().SetDigitizerEnabled(true);
    CTrackerStatistics tracker;
    ASSERT_TRUE(tracker.Attach());
    ASSERT_TRUE(Host().RaysSmoothedSinceLoad());
    ASSERT_TRUE(PumpUntil([&] { return tracker.StreamDelivered(Host().Digitizer(), true); }));

    const std::vector<CStreamFrame> frames = tracker.Frames(loading.QuadPart);
    const std::vector<CHostRay> rays = Host().Digitizer().Rays();
    const CStreamReport report = AccountStreamByNumber(frames, rays, Host().Digitizer().EnabledIntervals());
    EXPECT_EQ(report.lost, 0);
    EXPECT_EQ(report.intervals, 1);
    EXPECT_EQ(report.intervalsUnpaired, 0);
    EXPECT_EQ(report.latencyUs.size(), rays.size());
    EXPECT_EQ(report.framesRead, static_cast<long>(frames.size())) << "through the last frame";
}

}  // namespace
