#include "CTrackerStatistics.h"

#include <string.h>

namespace {
typedef void (*GetStatsProc)(TksSimStats*);
typedef LONG (*FrameCountProc)();
typedef BOOL (*GetFrameProc)(LONG, TksSimFrame*);
typedef BOOL (*GetOutageProc)(LONG, TksSimOutage*);
typedef DWORD (*GetCallLogProc)(char*, DWORD);
}  // namespace

CTrackerStatistics::~CTrackerStatistics()
{
    if (m_module)
        FreeLibrary(m_module);
}

bool CTrackerStatistics::Attach()
{
    if (m_module)
        return true;
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(0, L"TKSU.dll", &module))
        return false;
    if (!GetProcAddress(module, "TksSim_GetStats")) {
        FreeLibrary(module);  // a tracker library, but not the simulated one
        return false;
    }
    m_module = module;
    return true;
}

TksSimStats CTrackerStatistics::Stats() const
{
    TksSimStats stats = {};
    if (auto get = Export<GetStatsProc>("TksSim_GetStats"))
        get(&stats);
    return stats;
}

namespace {
CStreamFrame FrameOf(const TksSimFrame& raw)
{
    CStreamFrame frame;
    memcpy(&frame.sequence, raw.bytes, 4);
    memcpy(&frame.timestampUs, raw.bytes + 4, 4);
    memcpy(frame.pos, raw.bytes + 8, 12);
    memcpy(&frame.sty, raw.bytes + 20, 4);
    memcpy(frame.ori, raw.bytes + 24, 12);
    frame.writtenQpc = raw.writtenQpc;
    return frame;
}
}  // namespace

std::vector<CStreamFrame> CTrackerStatistics::Frames() const
{
    std::vector<CStreamFrame> frames;
    auto count = Export<FrameCountProc>("TksSim_FrameCount");
    auto get = Export<GetFrameProc>("TksSim_GetFrame");
    if (!count || !get)
        return frames;
    const LONG total = count();
    frames.reserve(static_cast<size_t>(total > 0 ? total : 0));
    for (LONG i = 0; i < total; ++i) {
        TksSimFrame raw;
        if (!get(i, &raw))
            break;
        frames.push_back(FrameOf(raw));
    }
    return frames;
}

std::vector<CTrackerOutage> CTrackerStatistics::Outages() const
{
    std::vector<CTrackerOutage> outages;
    auto get = Export<GetOutageProc>("TksSim_GetOutage");
    if (!get)
        return outages;
    TksSimOutage outage;
    for (LONG i = 0; get(i, &outage); ++i)
        outages.push_back({outage.lostQpc, outage.backQpc});
    return outages;
}

bool CTrackerStatistics::LatestFrame(CStreamFrame& frame) const
{
    auto count = Export<FrameCountProc>("TksSim_FrameCount");
    auto get = Export<GetFrameProc>("TksSim_GetFrame");
    TksSimFrame raw;
    if (!count || !get || !get(count() - 1, &raw))
        return false;
    frame = FrameOf(raw);
    return true;
}

bool CTrackerStatistics::PathEnded() const
{
    if (!IsAttached())
        return false;
    // A device that went away has stopped writing, but its path has not
    // ended: it may come back, and the session may reconnect. Found again,
    // it is still not streaming until the plug-in has started it anew.
    const TksSimStats stats = Stats();
    return stats.streaming == 0 && stats.deviceLost == 0 && stats.lostInStream == 0;
}

bool CTrackerStatistics::StreamDelivered(const CHostDigitizer& digitizer) const
{
    if (!PathEnded())
        return false;
    CHostRay ray;
    CStreamFrame frame;
    if (!digitizer.LatestRay(ray) || !LatestFrame(frame))
        return false;
    return AccountStream({frame}, {ray}, 0, 0).delivered == 1;
}

std::string CTrackerStatistics::CallLog() const
{
    auto get = Export<GetCallLogProc>("TksSim_GetCallLog");
    if (!get)
        return std::string();
    std::string text(get(nullptr, 0) + 1, '\0');
    get(&text[0], static_cast<DWORD>(text.size()));
    text.resize(strlen(text.c_str()));
    return text;
}
