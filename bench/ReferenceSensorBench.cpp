#include "ReferenceSensorBench.h"

#include <windows.h>

#include <math.h>
#include <stdarg.h>
#include <string.h>
#include <stdio.h>

#include <algorithm>

#include "BenchClock.h"
#include "CRhinoRegistryProfile.h"
#include "FormatText.h"
#include "HeapCounter.h"
#include "MotionFrame.h"
#include "PlugInSession.h"
#include "RawPipeReader.h"
#include "Samples.h"
#include "TksSim.h"
#include "Verdict.h"

namespace {

// The plug-in's options, where PlugInSession's host keeps its profile.
const wchar_t kPlugInKey[] = L"{6B1C3E2A-4D5F-4A8B-9C71-2E3F40A5B6C7}";
const wchar_t kSection[] = L"Vantorel Digitizer";
const wchar_t kProfileRoot[] = L"Software\\VantorelBench";
const wchar_t kReferenceEntry[] = L"ReferenceSensor";
const wchar_t kSmoothingEntry[] = L"Smoothing";

// A session of five seconds at 240 frames/s, with a press every half
// second: ten points picked.
const double kFramesPerSecond = 240;
const int kFrames = 1200;
const int kPressEvery = 120;
// The part turns a quarter turn about a vertical axis 7.07 in from station
// 2, so station 2 travels 10 in; station 2 starts at the tracker's origin
// with no turn, so the part's frame is the tracker's at the start.
const double kTurnDegrees = 90;
const float kTurnRadius = 7.0710678f;
// Both sensors' noise in the noisy streams.
const double kPositionNoise = 0.01;     // inches
const double kOrientationNoise = 0.1;   // degrees
const unsigned long kNoiseSeed = 20261213;
const size_t kSettleFrames = 48;        // 0.2 s: the smoothing's start, left out

const double kPointTolerance = 1e-4;    // inches
const double kCostTargetNs = 300;
const double kTopRateBound = 0.95;

CRhinoRegistryProfile BenchProfile()
{
    return CRhinoRegistryProfile(kProfileRoot, kPlugInKey);
}

void StoreEntry(const wchar_t* entry, double value)
{
    BenchProfile().SaveProfileDouble(kSection, entry, value);
}

void ForgetEntry(const wchar_t* entry)
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, BenchProfile().SectionPath(kSection).c_str(), entry);
}

enum class PartMotion { Still, Turning };

// Station 2 plugged in, the stylus's path given in its frame.
TksSimScenario ReferenceScenario(PartMotion part, int path)
{
    TksSimScenario s;
    TksSim_DefaultScenario(&s);
    s.framesPerSecond = kFramesPerSecond;
    s.pathFrames = kFrames;
    s.path = path;
    s.pressEvery = kPressEvery;
    s.frameLogCapacity = kFrames + 16;
    s.station2 = 1;
    s.stylusRelativeTo = TKSSIM_STYLUS_IN_STATION2;
    for (float& value : s.station2Pose)
        value = 0;
    if (part == PartMotion::Turning) {
        s.station2Motion = TKSSIM_STATION2_TURN;
        s.station2TurnCenter[0] = -kTurnRadius;
        s.station2TurnCenter[1] = 0;
        s.station2TurnCenter[2] = 0;
        // Frame k is turned by k times the step: the last frame a quarter turn.
        s.station2TurnRate = kTurnDegrees * kFramesPerSecond / (kFrames - 1);
    } else {
        s.station2Motion = TKSSIM_STATION2_STILL;
    }
    return s;
}

// The tracker has written its whole path. Not CTrackerStatistics::PathEnded:
// the simulated tracker's "device lost" counter stays 1 after a device
// object was let go while lost (the automatic reconnect's benchmark ends so)
// until that same object finds the device again, so it would never say so
// for the streams of a later load. A loss in this stream still shows.
bool PathWritten(const PlugInSession& session)
{
    const TksSimStats stats = session.Tracker().Stats();
    return stats.streaming == 0 && stats.lostInStream == 0;
}

// What one stream through the host left.
struct HostRun {
    std::vector<ON_3dPoint> picked;
    std::vector<CHostRay> rays;
    std::vector<TksSimFrame> frames;  // the tracker's log, oldest first
    long allocations = 0;
};

// The plug-in loaded with the reference option as given and the smoothing
// level as given (negative: no entry, Off), the tracker streaming its whole
// path.
bool RunThroughHost(const TksSimScenario& scenario, bool reference, int smoothing, HostRun* run,
                    std::wstring& error)
{
    if (reference)
        StoreEntry(kReferenceEntry, 1.0);
    else
        ForgetEntry(kReferenceEntry);
    if (smoothing >= 0)
        StoreEntry(kSmoothingEntry, smoothing);
    else
        ForgetEntry(kSmoothingEntry);
    TksSim_SetScenario(&scenario);
    TksSim_ResetStats();

    PlugInSession session;
    if (!session.Create(static_cast<size_t>(scenario.pathFrames) + 64, error) || !session.Load(error))
        return false;
    if (!session.WaitFirstRay(10000)) {
        error = L"no first ray within 10 s";
        return false;
    }
    const long heapBefore = HeapCounter::Count(session.ReaderId());
    const DWORD limitMs = static_cast<DWORD>(scenario.pathFrames / scenario.framesPerSecond * 1000.0) + 10000;
    const DWORD start = GetTickCount();
    while (!PathWritten(session)) {
        if (GetTickCount() - start > limitMs) {
            const TksSimStats stats = session.Tracker().Stats();
            error = L"the tracker's path did not end in time (streaming " + std::to_wstring(stats.streaming) +
                    L", device lost " + std::to_wstring(stats.deviceLost) + L", lost in stream " +
                    std::to_wstring(stats.lostInStream) + L", frames written " +
                    std::to_wstring(stats.framesWritten) + L", rays " +
                    std::to_wstring(session.Digitizer().Counts().rays) + L")";
            return false;
        }
        session.PumpMessages(50);
    }
    // The reader's last frames: a ray of a referenced frame is not the
    // frame's own point, so the host's own check of the last one cannot tell.
    session.PumpMessages(300);
    run->allocations = HeapCounter::Count(session.ReaderId()) - heapBefore;
    run->rays = session.Digitizer().Rays();
    run->picked = session.Digitizer().PickedPoints();
    session.Unload();
    const LONG logged = TksSim_FrameCount();
    for (LONG k = 0; k < logged; ++k) {
        TksSimFrame frame;
        if (!TksSim_GetFrame(k, &frame))
            break;
        run->frames.push_back(frame);
    }
    return true;
}

double Distance(const ON_3dPoint& a, const ON_3dPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return sqrt(dx * dx + dy * dy + dz * dz);
}

// Largest and mean distance of corresponding points; false when the counts differ.
bool ComparePoints(const std::vector<ON_3dPoint>& a, const std::vector<ON_3dPoint>& b, double* largest,
                   double* mean)
{
    *largest = *mean = 0;
    if (a.size() != b.size() || a.empty())
        return false;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = Distance(a[i], b[i]);
        *largest = std::max(*largest, d);
        sum += d;
    }
    *mean = sum / a.size();
    return true;
}

void NoteError(ReferenceFigures& f, const wchar_t* part, const std::wstring& error)
{
    f.errors.push_back(std::wstring(part) + L": " + error);
}

// Where station 2 went from the first logged frame to the last.
void PartTravel(const HostRun& run, ReferenceHeadline* h)
{
    if (run.frames.size() < 2)
        return;
    TksSimTruePoses first, last;
    if (!TksSim_GetTruePoses(TksSim_FrameSequence(run.frames.front().bytes), &first) ||
        !TksSim_GetTruePoses(TksSim_FrameSequence(run.frames.back().bytes), &last))
        return;
    double moved = 0;
    for (int i = 0; i < 3; ++i)
        moved += (last.referencePos[i] - first.referencePos[i]) * (last.referencePos[i] - first.referencePos[i]);
    h->movedInches = sqrt(moved);
    h->turnedDegrees = last.referenceOri[0] - first.referenceOri[0];
}

void MeasureHeadline(ReferenceFigures& f)
{
    ReferenceHeadline& h = f.headline;
    h.frames = kFrames;
    h.framesPerSecond = kFramesPerSecond;
    std::wstring error;
    HostRun still, turning, off;
    if (!RunThroughHost(ReferenceScenario(PartMotion::Still, TKSSIM_PATH_DEFAULT), true, -1, &still, error) ||
        !RunThroughHost(ReferenceScenario(PartMotion::Turning, TKSSIM_PATH_DEFAULT), true, -1, &turning, error)) {
        NoteError(f, L"headline", error);
        return;
    }
    PartTravel(turning, &h);
    if (!RunThroughHost(ReferenceScenario(PartMotion::Turning, TKSSIM_PATH_DEFAULT), false, -1, &off, error)) {
        NoteError(f, L"headline, option off", error);
        return;
    }
    f.allocations += still.allocations + turning.allocations;
    f.allocationFrames += static_cast<long>(still.rays.size() + turning.rays.size());
    h.stillPoints = still.picked.size();
    h.turningPoints = turning.picked.size();
    h.offPoints = off.picked.size();
    double mean = 0;
    if (!ComparePoints(turning.picked, still.picked, &h.largestOn, &mean) ||
        !ComparePoints(off.picked, still.picked, &h.largestOff, &h.meanOff)) {
        NoteError(f, L"headline", L"the streams picked different numbers of points");
        return;
    }
    h.ok = true;
}

// The largest difference of the six values. The reader's thread and the
// bench's main thread run the x87 unit at different precisions (53 and 64
// bits) and the C runtime's atan2 goes through it, so the same conversion
// may differ in the last bit of an angle; a ray of another frame differs by
// its noise, many orders more.
double RayDifference(const ON_3dRay& a, const ON_3dRay& b)
{
    const double d[6] = {a.m_P.x - b.m_P.x, a.m_P.y - b.m_P.y, a.m_P.z - b.m_P.z,
                         a.m_V.x - b.m_V.x, a.m_V.y - b.m_V.y, a.m_V.z - b.m_V.z};
    double largest = 0;
    for (double value : d)
        largest = std::max(largest, fabs(value));
    return largest;
}

const double kSameRay = 1e-9;

// The ray the plug-in makes of a logged frame, converted here.
ON_3dRay OwnRay(const TksSimFrame& frame)
{
    ReferencedMotionFrame bytes;
    memcpy(&bytes, frame.bytes, sizeof(bytes));
    ON_3dRay ray;
    ReferencedFrameToRay(bytes, ray);
    return ray;
}

// From the first ray on, the k-th ray is of the k-th frame the tracker
// logged after that ray's frame: the digitizer is enabled from the load,
// every logged frame went into the pipe, and the pipe keeps their order.
// The smoothing starts afresh at the first ray, so at any level that ray is
// its frame's conversion (to the last bit, see RayDifference), which finds
// the frame. Frames logged
// before it (taken by the reader's start, not handed on) are counted apart.
// The pairing holds only when the counts after it match: a frame lost later
// would shift every ray after it.
void CompareWithTruth(const HostRun& run, bool smoothed, ReferenceNoiseStream* out, std::wstring& error)
{
    out->rays = static_cast<long>(run.rays.size());
    out->framesLogged = static_cast<long>(run.frames.size());
    if (run.rays.size() <= kSettleFrames) {
        error = L"too few rays";
        return;
    }
    for (const TksSimFrame& frame : run.frames) {
        if (frame.size != sizeof(ReferencedMotionFrame)) {
            error = L"a frame of " + std::to_wstring(frame.size) + L" bytes: station 2 not sent";
            return;
        }
    }
    size_t from = 0;
    while (from < run.frames.size() && RayDifference(OwnRay(run.frames[from]), run.rays.front().ray) > kSameRay)
        ++from;
    if (from == run.frames.size()) {
        error = L"the first ray is no logged frame's";
        return;
    }
    out->beforeFirstRay = static_cast<long>(from);
    out->lost = static_cast<long>(run.frames.size() - from) - out->rays;
    if (out->lost != 0) {
        error = L"rays " + std::to_wstring(out->rays) + L", frames logged from the first ray's " +
                std::to_wstring(run.frames.size() - from) + L": not paired";
        return;
    }
    double sum = 0;
    long same = 0;
    for (size_t k = 0; k < run.rays.size(); ++k) {
        const TksSimFrame& frame = run.frames[from + k];
        const ON_3dRay& ray = run.rays[k].ray;
        if (!smoothed) {
            const double d = RayDifference(OwnRay(frame), ray);
            same += d == 0;
            out->largestFromInProcess = std::max(out->largestFromInProcess, d);
        }
        if (k < kSettleFrames)
            continue;
        TksSimTruePoses truth;
        if (!TksSim_GetTruePoses(TksSim_FrameSequence(frame.bytes), &truth) || !truth.hasReference) {
            error = L"no truth of both sensors for frame " + std::to_wstring(TksSim_FrameSequence(frame.bytes));
            return;
        }
        const ON_3dPoint trueInPart(truth.stylusInReferencePos[0], truth.stylusInReferencePos[1],
                                    truth.stylusInReferencePos[2]);
        const double d = Distance(ray.m_P, trueInPart);
        sum += d * d;
    }
    out->rms = sqrt(sum / (run.rays.size() - kSettleFrames));
    out->sameAsInProcess = smoothed ? -1 : same;
    out->ok = true;
}

// Smoothing Off and Medium, each on a stylus held still on the turning part
// and on one moving along its loop on it, both sensors noisy.
void MeasureNoise(ReferenceFigures& f)
{
    ReferenceNoise& n = f.noise;
    n.settleFrames = kSettleFrames;
    n.positionNoise = kPositionNoise;
    n.orientationNoise = kOrientationNoise;
    const int levels[2] = {0, 2};  // Off, Medium
    for (int i = 0; i < 2; ++i) {
        for (int path : {TKSSIM_PATH_STILL, TKSSIM_PATH_DEFAULT}) {
            TksSimScenario scenario = ReferenceScenario(PartMotion::Turning, path);
            // No presses: a press is traced, and the traces are no part of this.
            scenario.pressEvery = 0;
            scenario.positionNoise = kPositionNoise;
            scenario.orientationNoise = kOrientationNoise;
            scenario.noiseSeed = kNoiseSeed;
            ReferenceNoiseStream& out = path == TKSSIM_PATH_STILL ? n.still[i] : n.moving[i];
            HostRun run;
            std::wstring error;
            if (RunThroughHost(scenario, true, levels[i], &run, error))
                CompareWithTruth(run, levels[i] != 0, &out, error);
            if (!error.empty()) {
                NoteError(f, L"noise", error);
                continue;
            }
            f.allocations += run.allocations;
            f.allocationFrames += static_cast<long>(run.rays.size());
        }
    }
}

// Searches alternate, plug-in then the batched raw loop, so that a slow
// spell of the shared machine falls on both; both readers take 64-byte
// frames, the plug-in with its option on.
void MeasureTopRate(const ReferenceBenchOptions& o, ReferenceFigures& f)
{
    TopRateSearch search = o.top;
    search.withReference = true;
    ReferenceTopRounds& t = f.top;
    ForgetEntry(kSmoothingEntry);
    StoreEntry(kReferenceEntry, 1.0);
    for (int run = 0; run < o.topRuns; ++run) {
        const TopRateFigures p = TopRatePlugIn(search);
        const TopRateFigures r = TopRateRaw(search, RawPipeReader::kMaxFramesPerRead);
        if (!p.ok || !r.ok) {
            NoteError(f, L"top rate", L"a search failed");
            return;
        }
        t.plugIn.push_back(p.framesPerSecond);
        t.raw.push_back(r.framesPerSecond);
        t.ratio.push_back(r.framesPerSecond > 0 ? p.framesPerSecond / r.framesPerSecond : 0);
        t.plugInAtEdge += p.atCeiling || p.atFloor;
        t.rawAtEdge += r.atCeiling || r.atFloor;
    }
    t.ok = true;
}

// Varied frames, both stations anywhere in reach and turned any way; the
// same every run.
std::vector<ReferencedMotionFrame> VariedFrames(int count)
{
    std::vector<ReferencedMotionFrame> frames(static_cast<size_t>(count));
    unsigned long state = 12345;
    auto uniform = [&state](double low, double high) {
        state = state * 1664525UL + 1013904223UL;
        return low + (high - low) * static_cast<double>(state & 0xFFFFFF) / 16777216.0;
    };
    for (size_t k = 0; k < frames.size(); ++k) {
        ReferencedMotionFrame& frame = frames[k];
        memset(&frame, 0, sizeof(frame));
        const uint32_t sequence = static_cast<uint32_t>(k + 1);
        memcpy(frame.stylus.header, &sequence, sizeof(sequence));
        for (int i = 0; i < 3; ++i) {
            frame.stylus.pos[i] = static_cast<float>(uniform(-30, 30));
            frame.refPos[i] = static_cast<float>(uniform(-30, 30));
        }
        frame.stylus.sty = (k / 30) % 8 == 0 ? 1 : 0;
        frame.stylus.ori[0] = static_cast<float>(uniform(-180, 180));
        frame.stylus.ori[1] = static_cast<float>(uniform(-90, 90));
        frame.stylus.ori[2] = static_cast<float>(uniform(-180, 180));
        frame.refOri[0] = static_cast<float>(uniform(-180, 180));
        frame.refOri[1] = static_cast<float>(uniform(-90, 90));
        frame.refOri[2] = static_cast<float>(uniform(-180, 180));
    }
    return frames;
}

// The sum keeps the compiler from dropping the work it times.
volatile double g_costSink;

// One timed pass of work over every item, in ns an item. work answers a
// number of its result, which the sum keeps the compiler from dropping.
template <typename Item, typename Work>
double PassNs(const std::vector<Item>& items, Work work)
{
    double sum = 0;
    const LONGLONG start = QpcNow();
    for (const Item& item : items)
        sum += work(item);
    const LONGLONG end = QpcNow();
    g_costSink = sum;
    return QpcSeconds(end - start) * 1e9 / items.size();
}

double ReferencedPassNs(const std::vector<ReferencedMotionFrame>& frames)
{
    return PassNs(frames, [](const ReferencedMotionFrame& frame) {
        ON_3dRay ray;
        const unsigned int pressed = ReferencedFrameToRay(frame, ray);
        return ray.m_P.x + ray.m_V.z + pressed;
    });
}

double PlainPassNs(const std::vector<ReferencedMotionFrame>& frames)
{
    return PassNs(frames, [](const ReferencedMotionFrame& frame) {
        ON_3dRay ray;
        const unsigned int pressed = MotionFrameToRay(frame.stylus, ray);
        return ray.m_P.x + ray.m_V.z + pressed;
    });
}

// Where the conversion's time goes: the rotation of three angles, which it
// takes twice a frame, and the angles of a rotation, once.
double RotationPassNs(const std::vector<ReferencedMotionFrame>& frames)
{
    return PassNs(frames, [](const ReferencedMotionFrame& frame) {
        const double angles[3] = {frame.refOri[0], frame.refOri[1], frame.refOri[2]};
        return RotationFromAngles(angles).m[0][1];
    });
}

double AnglesPassNs(const std::vector<SensorRotation>& rotations)
{
    return PassNs(rotations, [](const SensorRotation& rotation) {
        double angles[3];
        AnglesFromRotation(rotation, angles);
        return angles[0];
    });
}

double Best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void MeasureCost(const ReferenceBenchOptions& o, ReferenceFigures& f)
{
    const std::vector<ReferencedMotionFrame> frames = VariedFrames(o.costFrames);
    std::vector<SensorRotation> rotations;
    for (const ReferencedMotionFrame& frame : frames) {
        const double angles[3] = {frame.stylus.ori[0], frame.stylus.ori[1], frame.stylus.ori[2]};
        rotations.push_back(RotationFromAngles(angles));
    }
    std::vector<double> referenced, plain, rotation, angles;
    // Passes alternate, so that a busy spell of the shared machine falls on all.
    for (int run = 0; run < o.costRuns; ++run) {
        referenced.push_back(ReferencedPassNs(frames));
        plain.push_back(PlainPassNs(frames));
        rotation.push_back(RotationPassNs(frames));
        angles.push_back(AnglesPassNs(rotations));
    }
    f.cost.rotationNs = Best(rotation);
    f.cost.anglesNs = Best(angles);
    ReferenceCost& c = f.cost;
    c.nsPerFrame = Best(referenced);
    c.medianNsPerFrame = SpreadOf(referenced).median;
    c.plainNsPerFrame = Best(plain);
    c.runs = o.costRuns;
    c.frames = o.costFrames;
}

std::string RmsText(const ReferenceNoiseStream& stream)
{
    return stream.ok ? Text("%.4f", stream.rms) : std::string("-");
}

const char* YesNo(bool met)
{
    return met ? "met" : "MISSED";
}

}  // namespace

ReferenceFigures MeasureReferenceSensor(const ReferenceBenchOptions& options)
{
    ReferenceFigures f;
    MeasureHeadline(f);
    MeasureCost(options, f);
    MeasureNoise(f);
    MeasureTopRate(options, f);
    // Every other benchmark runs with the options as a user who never chose them.
    ForgetEntry(kReferenceEntry);
    ForgetEntry(kSmoothingEntry);
    return f;
}

void PrintReferenceSensor(const ReferenceFigures& f, const ReferenceBenchOptions& options)
{
    printf("\nReference sensor (station 2 on the part; the stylus reported in the part's frame):\n");
    const ReferenceHeadline& h = f.headline;
    if (h.ok) {
        printf("  part turned %.1f deg and moved %.2f in over %ld frames at %.0f/s; %u points picked on each stream\n",
               h.turnedDegrees, h.movedInches, h.frames, h.framesPerSecond, static_cast<unsigned>(h.stillPoints));
        printf("  %-58s %.2e in  %s\n", "option on, turning part against still part, largest:", h.largestOn,
               YesNo(h.largestOn <= kPointTolerance));
        printf("  %-58s %.3f in, mean %.3f in\n", "option off, turning part against still part, largest:",
               h.largestOff, h.meanOff);
    }
    const ReferenceCost& c = f.cost;
    printf("  %-58s %.1f ns  %s\n", "ReferencedFrameToRay per frame, best pass (<= 300 ns):", c.nsPerFrame,
           Verdict(c.nsPerFrame, Goal::AtMost, kCostTargetNs));
    printf("  %-58s median %.1f ns over %d passes of %d frames; 36-byte frame %.1f ns\n", "", c.medianNsPerFrame,
           c.runs, c.frames, c.plainNsPerFrame);
    printf("  %-58s RotationFromAngles %.1f ns (twice a frame), AnglesFromRotation %.1f ns\n", "  of which, best pass:",
           c.rotationNs, c.anglesNs);
    const ReferenceNoise& n = f.noise;
    printf("  rays from the truth in the part's frame, RMS, in: both sensors %.2f in and %.1f deg of noise,\n"
           "  part turning as above, first %u rays left out\n",
           n.positionNoise, n.orientationNoise, static_cast<unsigned>(n.settleFrames));
    const char* names[2] = {"Off", "Medium"};
    for (int i = 0; i < 2; ++i) {
        const ReferenceNoiseStream& still = n.still[i];
        const ReferenceNoiseStream& moving = n.moving[i];
        printf("  %-58s still %s, moving %s  (%ld / %ld rays, %ld / %ld lost, %ld / %ld frames before the first)\n",
               Text("  smoothing %s:", names[i]).c_str(), RmsText(still).c_str(), RmsText(moving).c_str(), still.rays,
               moving.rays, still.lost, moving.lost, still.beforeFirstRay, moving.beforeFirstRay);
        long same = 0, rays = 0;
        double largest = 0;
        for (const ReferenceNoiseStream* stream : {&still, &moving}) {
            if (!stream->ok || stream->sameAsInProcess < 0)
                continue;
            same += stream->sameAsInProcess;
            rays += stream->rays;
            largest = std::max(largest, stream->largestFromInProcess);
        }
        if (rays > 0)
            printf("  %-58s %ld / %ld bit for bit, largest difference %.1e\n",
                   "    rays against the conversion of their frame here:", same, rays, largest);
    }
    if (f.allocationFrames > 0)
        printf("  %-58s %ld in %ld frames  %s\n", "heap allocations, reader thread, referenced streams (= 0):",
               f.allocations, f.allocationFrames, Verdict(static_cast<double>(f.allocations), Goal::AtMost, 0));
    const ReferenceTopRounds& t = f.top;
    if (t.ok) {
        const Spread p = SpreadOf(t.plugIn), r = SpreadOf(t.raw), ratio = SpreadOf(t.ratio);
        printf("  %-58s plug-in %.0f, raw %.0f, ratio %.2f\n", "highest rate, 64-byte frames, frames/s (median):", p.median,
               r.median, ratio.median);
        printf("  %-58s plug-in %.0f..%.0f, raw %.0f..%.0f; %.1f s streams; %d / %d searches never left their range\n",
               "", p.min, p.max, r.min, r.max, options.top.seconds, t.plugInAtEdge, t.rawAtEdge);
        std::string each;
        for (double value : t.ratio)
            each += Text(" %.2f", value);
        printf("  %-58s median %.2f, IQR %.2f..%.2f over %u  %s\n", "top rate plug-in / batched raw >= 0.95:",
               ratio.median, ratio.q1, ratio.q3, static_cast<unsigned>(ratio.count),
               RatioVerdict(ratio, Goal::AtLeast, kTopRateBound));
        printf("  %-58s%s\n", "  ratios, search by search:", each.c_str());
    }
    for (const std::wstring& error : f.errors)
        printf("  not measured: %ls\n", error.c_str());
}
