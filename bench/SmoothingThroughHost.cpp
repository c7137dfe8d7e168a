/*
 * Measures stylus smoothing at one level from end to end. It stores the level in the plug-in's
 * profile, gives the simulated tracker a seeded noisy path, loads the plug-in in a session, and
 * pairs each of the host's rays with the true position of the frame it came from. A still stream
 * gives the jitter as an RMS distance. Three line streams, one per speed, give the filter's lag in
 * frames, which is turned into milliseconds and added to the median hand-off pooled over all four
 * streams. Ray counts, lost frames and reader-thread allocations are summed over the streams.
 */
#include "SmoothingThroughHost.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "CRhinoRegistryProfile.h"
#include "HeapCounter.h"
#include "PathMetrics.h"
#include "PlugInSession.h"
#include "TksSim.h"

namespace {

const wchar_t kPlugInKey[] = L"{6B1C3E2A-4D5F-4A8B-9C71-2E3F40A5B6C7}";
const wchar_t kSection[] = L"Vantorel Digitizer";
const wchar_t kEntry[] = L"Smoothing";
// PlugInSession's profile root.
const wchar_t kProfileRoot[] = L"Software\\VantorelBench";
// One seed for every stream, so each level and speed meets noise drawn from the same seed.
const unsigned long kNoiseSeed = 20261214;

CRhinoRegistryProfile BenchProfile()
{
    return CRhinoRegistryProfile(kProfileRoot, kPlugInKey);
}

void UseNoisyScenario(const ThroughHostScenario& s, int path, double speed, int frames)
{
    TksSimScenario scenario;
    TksSim_DefaultScenario(&scenario);
    scenario.framesPerSecond = s.framesPerSecond;
    scenario.pathFrames = frames;
    // The log holds every frame of the path with some room to spare, and the stats are reset after
    // the scenario is set so they cover this stream alone.
    scenario.pressEvery = 0;
    scenario.frameLogCapacity = frames + 16;
    scenario.path = path;
    scenario.pathSpeed = speed;
    scenario.positionNoise = s.positionNoise;
    scenario.orientationNoise = s.orientationNoise;
    scenario.noiseSeed = kNoiseSeed;
    TksSim_SetScenario(&scenario);
    TksSim_ResetStats();
}

// The host's points and the truth of their frames, in the frames' order.
struct HostStream {
    Path points, truth;
    std::vector<double> handOffMs;
    long lost = 0;
    long allocations = 0;
};

// Smoothing starts afresh at an enable, so the first ray is its frame's own
// bit for bit at any level; from there on ray k is of the k-th frame after
// it, as long as no frame was lost, which the counts tell.
bool PairWithFrames(const std::vector<CHostRay>& rays, const std::vector<CStreamFrame>& frames,
                    HostStream* stream, std::wstring& error)
{
    if (rays.empty()) {
        error = L"no ray reached the host";
        return false;
    }
    // Matching the first ray on its own gives framesRead as the count up to and including its
    // frame, so from is that frame's index: a match on the sixth logged frame gives framesRead 6
    // and from 5.
    const CStreamReport first = AccountStream(frames, {rays.front()}, 0, 0);
    if (first.delivered != 1) {
        error = L"the first ray is no frame of the tracker's";
        return false;
    }
    const size_t from = static_cast<size_t>(first.framesRead - 1);
    const size_t framesAfter = frames.size() - from;
    if (rays.size() > framesAfter) {
        error = L"more rays than frames";
        return false;
    }
    // Frames after the first ray that gave no ray: 600 frames from there with 598 rays leaves 2
    // lost.
    stream->lost = static_cast<long>(framesAfter - rays.size());
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (size_t k = 0; k < rays.size(); ++k) {
        const CStreamFrame& frame = frames[from + k];
        TksSimTrueFrame truth;
        if (!TksSim_GetTrueFrame(frame.sequence, &truth)) {
            error = L"the tracker kept no truth of frame " + std::to_wstring(frame.sequence);
            return false;
        }
        const ON_3dPoint& p = rays[k].ray.m_P;
        stream->points.push_back({{p.x, p.y, p.z}});
        stream->truth.push_back({{truth.pos[0], truth.pos[1], truth.pos[2]}});
        // Hand-off in milliseconds from performance-counter ticks: 30000 ticks at 10000000 per
        // second is 3 ms.
        stream->handOffMs.push_back(static_cast<double>(rays[k].counter - frame.writtenQpc) * 1000.0 /
                                    static_cast<double>(frequency.QuadPart));
    }
    return true;
}

bool RunStream(int level, const ThroughHostScenario& s, int path, double speed, int frames,
               HostStream* stream, std::wstring& error)
{
    // The level goes into the profile before the load, so the plug-in finds it when it starts.
    BenchProfile().SaveProfileDouble(kSection, kEntry, level);
    UseNoisyScenario(s, path, speed, frames);
    PlugInSession session;
    if (!session.Create(static_cast<size_t>(frames) + 64, error) || !session.Load(error))
        return false;
    if (!session.WaitFirstRay(10000)) {
        error = L"no first ray within 10 s";
        return false;
    }
    // The baseline is taken after the first ray, so allocations made while starting up are left
    // out.
    const long heapBefore = HeapCounter::Count(session.ReaderId());
    // Smoothed rays are not their frames: the stream is over once the path
    // has ended and the reader has had time to hand on its last frames.
    const DWORD limitMs = static_cast<DWORD>(frames / s.framesPerSecond * 1000.0) + 10000;
    // The limit is the path's own length plus 10 s: 600 frames at 120 frames/s gives 5000 + 10000
    // = 15000 ms.
    const DWORD start = GetTickCount();
    while (!session.Tracker().PathEnded()) {
        if (GetTickCount() - start > limitMs) {
            error = L"the tracker's path did not end in time";
            return false;
        }
        session.PumpMessages(50);
    }
    // A last pump lets the reader hand on the frames still in flight once the path has ended.
    session.PumpMessages(300);
    stream->allocations = HeapCounter::Count(session.ReaderId()) - heapBefore;
    const std::vector<CStreamFrame> log = session.Tracker().Frames();
    const std::vector<CHostRay> rays = session.Digitizer().Rays();
    // Both logs are copied out before the unload; the pairing only needs the copies.
    session.Unload();
    return PairWithFrames(rays, log, stream, error);
}

// Takes its values by copy so the sort leaves the caller's order alone; for an even count it takes
// the upper middle, so {1,2,3,4} gives 3, and an empty set gives 0.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

bool MeasureThroughHost(int level, const ThroughHostScenario& s, ThroughHostFigures* f,
                        std::wstring& error)
{
    *f = ThroughHostFigures();
    std::vector<double> handOff;
    auto account = [&](const HostStream& stream) {
        f->rays += static_cast<long>(stream.points.size());
        f->framesLost += stream.lost;
        f->allocations += stream.allocations;
        handOff.insert(handOff.end(), stream.handOffMs.begin(), stream.handOffMs.end());
    };

    HostStream still;
    if (!RunStream(level, s, TKSSIM_PATH_STILL, 0.0, s.stillFrames, &still, error))
        return false;
    account(still);
    f->jitter = RmsDistance(still.points, still.truth, s.settleFrames, PathUnits::Linear);

    double filterLagMs[3];
    for (int i = 0; i < 3; ++i) {
        HostStream moving;
        if (!RunStream(level, s, TKSSIM_PATH_LINE, s.speeds[i], s.movingFrames, &moving, error))
            return false;
        account(moving);
        // The lag in frames becomes milliseconds at the stream's rate: 6 frames at 120 frames/s is
        // 50 ms.
        filterLagMs[i] = LagFrames(moving.points, moving.truth, s.settleFrames, PathUnits::Linear) *
                         1000.0 / s.framesPerSecond;
    }
    // The host's path trails the true one by the filter's delay and by the
    // hand-off from the tracker's write to the host.
    f->handOffMs = Median(handOff);
    for (int i = 0; i < 3; ++i)
        f->lagMs[i] = filterLagMs[i] + f->handOffMs;
    return true;
}

void ForgetBenchSmoothing()
{
    // Removes only the smoothing value from the bench profile's section under the current user,
    // and leaves the section in place.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, BenchProfile().SectionPath(kSection).c_str(), kEntry);
}
