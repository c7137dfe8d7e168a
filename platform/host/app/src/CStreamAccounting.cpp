#include "CStreamAccounting.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsRayOf(const CHostRay& ray, const CStreamFrame& frame)
{
    return ray.ray.m_P.x == frame.pos[0] && ray.ray.m_P.y == frame.pos[1] &&
           ray.ray.m_P.z == frame.pos[2] && ray.ray.m_V.x == frame.ori[0] &&
           ray.ray.m_V.y == frame.ori[1] && ray.ray.m_V.z == frame.ori[2] &&
           ray.flags == (frame.sty == 1 ? 1u : 0u);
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

double CStreamReport::LatencyPercentileUs(double p) const
{
    if (latencyUs.empty())
        return 0;
    std::vector<double> sorted = latencyUs;
    std::sort(sorted.begin(), sorted.end());
    const double rank = p / 100.0 * static_cast<double>(sorted.size() - 1);
    return sorted[static_cast<size_t>(std::lround(rank))];
}

CStreamReport AccountStream(const std::vector<CStreamFrame>& frames,
                            const std::vector<CHostRay>& rays, LONGLONG enabledFromQpc,
                            LONGLONG enabledUntilQpc)
{
    CStreamReport report;
    report.framesWritten = static_cast<long>(frames.size());
    std::vector<bool> delivered(frames.size(), false);

    size_t next = 0;
    for (const CHostRay& ray : rays) {
        size_t at = next;
        while (at < frames.size() && !IsRayOf(ray, frames[at]))
            ++at;
        if (at == frames.size()) {
            ++report.strayRays;
            continue;
        }
        delivered[at] = true;
        ++report.delivered;
        const DWORD arrived = QpcToHeaderMicroseconds(ray.counter);
        report.latencyUs.push_back(static_cast<double>(arrived - frames[at].timestampUs));
        next = at + 1;
    }
    report.framesRead = static_cast<long>(next);

    for (size_t i = 0; i < frames.size(); ++i) {
        const LONGLONG written = frames[i].writtenQpc;
        if (written < enabledFromQpc || written >= enabledUntilQpc)
            continue;
        ++report.framesWhileEnabled;
        if (!delivered[i])
            ++report.lost;
    }
    return report;
}
