#include "CStreamAccounting.h"

#include <limits.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A ray's value is its frame's float widened: narrowed again it has the
// frame's bits. A NaN compares unequal to itself, so the bits decide; its
// widening may only set the quiet bit.
bool SameValue(double ray, float frame)
{
    const float narrowed = static_cast<float>(ray);
    return memcmp(&narrowed, &frame, sizeof(frame)) == 0 ||
           (std::isnan(narrowed) && std::isnan(frame));
}

bool IsRayOf(const CHostRay& ray, const CStreamFrame& frame)
{
    return SameValue(ray.ray.m_P.x, frame.pos[0]) && SameValue(ray.ray.m_P.y, frame.pos[1]) &&
           SameValue(ray.ray.m_P.z, frame.pos[2]) && SameValue(ray.ray.m_V.x, frame.ori[0]) &&
           SameValue(ray.ray.m_V.y, frame.ori[1]) && SameValue(ray.ray.m_V.z, frame.ori[2]) &&
           ray.flags == (frame.sty == 1 ? 1u : 0u);
}

// The interval that holds the moment, or -1.
int IntervalOf(const std::vector<CEnabledInterval>& intervals, LONGLONG qpc)
{
    for (size_t i = 0; i < intervals.size(); ++i)
        if (qpc >= intervals[i].fromQpc && qpc < intervals[i].untilQpc)
            return static_cast<int>(i);
    return -1;
}

// From the frame's header to the ray's arrival, on the header's clock,
// which wraps at 2^32 microseconds.
double LatencyUs(const CHostRay& ray, const CStreamFrame& frame)
{
    const DWORD arrived = QpcToHeaderMicroseconds(ray.counter);
    return static_cast<double>(arrived - frame.timestampUs);
}

// One stream's frames in the log: [begin, end).
struct CStreamSpan {
    size_t begin;
    size_t end;
};

std::vector<CStreamSpan> StreamsOf(const std::vector<CStreamFrame>& frames)
{
    std::vector<CStreamSpan> streams;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i == 0 || frames[i].stream != frames[i - 1].stream)
            streams.push_back({i, i});
        streams.back().end = i + 1;
    }
    return streams;
}

// The first frame written at or after the moment; frames are in the order
// of their writes.
size_t FirstFrameFrom(const std::vector<CStreamFrame>& frames, LONGLONG qpc)
{
    return static_cast<size_t>(
        std::lower_bound(frames.begin(), frames.end(), qpc,
                         [](const CStreamFrame& f, LONGLONG at) { return f.writtenQpc < at; }) -
        frames.begin());
}

// The first ray that arrived at or after the moment; rays are in the order
// of their arrival.
size_t FirstRayFrom(const std::vector<CHostRay>& rays, LONGLONG qpc)
{
    return static_cast<size_t>(
        std::lower_bound(rays.begin(), rays.end(), qpc,
                         [](const CHostRay& r, LONGLONG at) { return r.counter < at; }) -
        rays.begin());
}

}  // namespace

DWORD QpcToHeaderMicroseconds(LONGLONG qpc)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const LONGLONG f = frequency.QuadPart;
    const LONGLONG us = (qpc / f) * 1000000 + (qpc % f) * 1000000 / f;
    return static_cast<DWORD>(static_cast<ULONGLONG>(us) & 0xFFFFFFFFull);
}

double Percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const double rank = p / 100.0 * static_cast<double>(samples.size() - 1);
    return samples[static_cast<size_t>(std::lround(rank))];
}

double CStreamReport::LatencyPercentileUs(double p) const { return Percentile(latencyUs, p); }

CStreamReport AccountStream(const std::vector<CStreamFrame>& frames,
                            const std::vector<CHostRay>& rays, LONGLONG enabledFromQpc,
                            LONGLONG enabledUntilQpc)
{
    return AccountStream(frames, rays, {{enabledFromQpc, enabledUntilQpc, false}});
}

CStreamReport AccountStream(const std::vector<CStreamFrame>& frames,
                            const std::vector<CHostRay>& rays,
                            const std::vector<CEnabledInterval>& enabled)
{
    CStreamReport report;
    report.framesWritten = static_cast<long>(frames.size());
    std::vector<bool> delivered(frames.size(), false);
    // Per enabled interval, the last frame delivered while it lasted: the
    // reader had passed every frame before it while the host took rays.
    std::vector<long> lastDelivered(enabled.size(), -1);

    // A ray that arrived before the first frame of the log was written is of
    // no frame in it: it belongs to a stream the log does not hold.
    const LONGLONG logStart = frames.empty() ? 0 : frames.front().writtenQpc;
    const std::vector<CStreamSpan> streams = StreamsOf(frames);
    size_t stream = 0;
    size_t next = 0;
    for (const CHostRay& ray : rays) {
        if (ray.counter < logStart) {
            ++report.raysBeforeLog;
            continue;
        }
        while (stream + 1 < streams.size() && frames[streams[stream + 1].begin].writtenQpc <= ray.counter)
            ++stream;
        const CStreamSpan span = streams.empty() ? CStreamSpan{0, 0} : streams[stream];
        size_t at = std::max(next, span.begin);
        while (at < span.end && !IsRayOf(ray, frames[at]))
            ++at;
        if (at >= span.end) {
            ++report.strayRays;
            continue;
        }
        delivered[at] = true;
        ++report.delivered;
        report.latencyUs.push_back(LatencyUs(ray, frames[at]));
        const int interval = IntervalOf(enabled, ray.counter);
        if (interval >= 0)
            lastDelivered[interval] = static_cast<long>(at);
        next = at + 1;
    }
    report.framesRead = static_cast<long>(next);

    // A frame written while the digitizer was enabled and never delivered is
    // lost, unless the host switched the digitizer off before the reader got
    // to it: a frame still in the pipe then is dropped by design. A later
    // frame delivered before the switch shows the reader had got past it.
    for (size_t i = 0; i < frames.size(); ++i) {
        const int interval = IntervalOf(enabled, frames[i].writtenQpc);
        if (interval < 0)
            continue;
        ++report.framesWhileEnabled;
        const bool excused = enabled[static_cast<size_t>(interval)].switchedOff &&
                             static_cast<long>(i) > lastDelivered[static_cast<size_t>(interval)];
        if (!delivered[i] && !excused)
            ++report.lost;
    }
    return report;
}

CStreamReport AccountStreamByNumber(const std::vector<CStreamFrame>& frames,
                                    const std::vector<CHostRay>& rays,
                                    const std::vector<CEnabledInterval>& enabled)
{
    CStreamReport report;
    report.byNumber = true;
    report.framesWritten = static_cast<long>(frames.size());
    const LONGLONG logStart = frames.empty() ? 0 : frames.front().writtenQpc;
    for (size_t i = 0; i < enabled.size(); ++i) {
        const CEnabledInterval& interval = enabled[i];
        // A ray still on its way at the switch arrives after it: the rays
        // of an interval are those up to the next interval's start.
        const LONGLONG raysUntil = i + 1 < enabled.size() ? enabled[i + 1].fromQpc : LLONG_MAX;
        const size_t firstRay = FirstRayFrom(rays, std::max(interval.fromQpc, logStart));
        const size_t endRay = std::max(firstRay, FirstRayFrom(rays, raysUntil));
        const size_t firstFrame = FirstFrameFrom(frames, interval.fromQpc);
        const size_t endFrame = std::max(firstFrame, FirstFrameFrom(frames, interval.untilQpc));
        report.framesWhileEnabled += static_cast<long>(endFrame - firstFrame);
        size_t endJudged = endFrame;
        if (interval.switchedOff) {
            const LONGLONG lastRay = endRay > firstRay ? rays[endRay - 1].counter : LLONG_MIN;
            endJudged = std::min(endFrame, std::max(firstFrame, FirstFrameFrom(frames, lastRay)));
        }
        const size_t intervalRays = endRay - firstRay;
        const size_t judged = endJudged - firstFrame;
        report.lost += static_cast<long>(judged > intervalRays ? judged - intervalRays : 0);
        ++report.intervals;

        // Frames in the pipe as the digitizer came on are handed over too:
        // as many of the latest frames written while it was off as there
        // are rays to spare.
        const size_t offFrom = i == 0 ? 0 : FirstFrameFrom(frames, enabled[i - 1].untilQpc);
        const size_t writtenWhileOff = firstFrame > offFrom ? firstFrame - offFrom : 0;
        const size_t carriedIn =
            intervalRays > judged ? std::min(intervalRays - judged, writtenWhileOff) : 0;
        const size_t firstPaired = firstFrame - carriedIn;
        bool paired = judged + carriedIn == intervalRays;
        for (size_t k = 0; paired && k < intervalRays; ++k)
            paired = rays[firstRay + k].counter >= frames[firstPaired + k].writtenQpc;
        if (!paired) {
            ++report.intervalsUnpaired;
        } else {
            for (size_t k = 0; k < intervalRays; ++k)
                report.latencyUs.push_back(LatencyUs(rays[firstRay + k], frames[firstPaired + k]));
        }
        // The interval's last ray is of the frame of its number, the last
        // of those judged at most: the reader had taken every frame up to it.
        if (intervalRays > 0 && judged + carriedIn > 0)
            report.framesRead = static_cast<long>(firstPaired + std::min(intervalRays, judged + carriedIn));
    }
    for (const CHostRay& ray : rays) {
        if (ray.counter < logStart)
            ++report.raysBeforeLog;
        else
            ++report.delivered;
    }
    return report;
}
