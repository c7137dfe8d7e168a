/*
 * Reads a tracker simulator's figures through named exports of a TKSU.dll that the process has
 * already loaded. Attach keeps the module only when it exports TksSim_GetStats, and the destructor
 * releases it. The stream log's raw frames become CStreamFrame values that can be counted between
 * two moments or matched against host rays. StreamDelivered joins these: once the path has ended,
 * it checks either that the latest enabled interval had a ray for every frame written in it or
 * that the latest ray matches the latest frame.
 */
#include "CTrackerStatistics.h"

#include <string.h>

namespace {
// Signatures the exports are called through, looked up by name with Export.
typedef void (*GetStatsProc)(TksSimStats*);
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
    // With flags 0 GetModuleHandleExW loads nothing: it fails if the DLL is not already in the
    // process, and otherwise adds a reference that FreeLibrary must release.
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
    // Zeroed, so a missing export reads as all-zero figures.
    TksSimStats stats = {};
    if (auto get = Export<GetStatsProc>("TksSim_GetStats"))
        get(&stats);
    return stats;
}

namespace {
CStreamFrame FrameOf(const TksSimFrame& raw, long stream)
{
    CStreamFrame frame;
    // Raw frame layout: sequence at bytes 0-3, timestamp 4-7, three position floats 8-19, sty
    // 20-23, three orientation floats 24-35.
    memcpy(&frame.sequence, raw.bytes, 4);
    memcpy(&frame.timestampUs, raw.bytes + 4, 4);
    memcpy(frame.pos, raw.bytes + 8, 12);
    memcpy(&frame.sty, raw.bytes + 20, 4);
    memcpy(frame.ori, raw.bytes + 24, 12);
    frame.writtenQpc = raw.writtenQpc;
    frame.stream = stream;
    frame.size = raw.size;
    return frame;
}
}  // namespace

CTrackerStatistics::CStreamExports CTrackerStatistics::StreamExports() const
{
    CStreamExports exports;
    exports.streams = Export<decltype(exports.streams)>("TksSim_StreamCount");
    exports.frames = Export<decltype(exports.frames)>("TksSim_StreamFrameCount");
    exports.get = Export<decltype(exports.get)>("TksSim_GetStreamFrame");
    return exports;
}

std::vector<CStreamFrame> CTrackerStatistics::Frames(LONGLONG fromQpc) const
{
    std::vector<CStreamFrame> frames;
    const CStreamExports log = StreamExports();
    if (!log.Found())
        return frames;
    for (LONG stream = 0, kept = log.streams(); stream < kept; ++stream) {
        TksSimFrame raw;
        // A stream whose first frame was written before fromQpc is skipped as a whole, and any
        // later stream is taken whole.
        if (!log.get(stream, 0, &raw) || raw.writtenQpc < fromQpc)
            continue;
        const LONG total = log.frames(stream);
        frames.reserve(frames.size() + static_cast<size_t>(total));
        // Copying stops at the first frame the export fails to give.
        for (LONG i = 0; i < total && log.get(stream, i, &raw); ++i)
            frames.push_back(FrameOf(raw, stream));
    }
    return frames;
}

long CTrackerStatistics::FramesWrittenBetween(LONGLONG fromQpc, LONGLONG untilQpc) const
{
    const CStreamExports log = StreamExports();
    if (!log.Found())
        return 0;
    // The first frame of the stream written at or after the moment.
    auto firstFrom = [&](LONG stream, LONG frames, LONGLONG qpc) {
        LONG low = 0, high = frames;
        while (low < high) {
            const LONG middle = low + (high - low) / 2;
            TksSimFrame raw;
            // A frame the export fails to give counts as written at or after the moment.
            if (log.get(stream, middle, &raw) && raw.writtenQpc < qpc)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    long written = 0;
    for (LONG stream = 0, kept = log.streams(); stream < kept; ++stream) {
        const LONG frames = log.frames(stream);
        // For frames written at 10, 20 and 30, from 15 until 30 gives 2 - 1 = 1, the frame at 20.
        written += firstFrom(stream, frames, untilQpc) - firstFrom(stream, frames, fromQpc);
    }
    return written;
}

std::vector<CTrackerOutage> CTrackerStatistics::Outages() const
{
    std::vector<CTrackerOutage> outages;
    auto get = Export<GetOutageProc>("TksSim_GetOutage");
    if (!get)
        return outages;
    TksSimOutage outage;
    // Indices run from 0 until the export returns FALSE.
    for (LONG i = 0; get(i, &outage); ++i)
        outages.push_back({outage.lostQpc, outage.backQpc});
    return outages;
}

bool CTrackerStatistics::LatestFrame(CStreamFrame& frame) const
{
    const CStreamExports log = StreamExports();
    if (!log.Found())
        return false;
    // The latest frame is the last frame of the last stream.
    const LONG stream = log.streams() - 1;
    TksSimFrame raw;
    if (!log.get(stream, log.frames(stream) - 1, &raw))
        return false;
    frame = FrameOf(raw, stream);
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

bool CTrackerStatistics::StreamDelivered(const CHostDigitizer& digitizer, bool byNumber) const
{
    if (!PathEnded())
        return false;
    if (byNumber) {
        CEnabledInterval interval;
        long rays = 0;
        if (!digitizer.LatestInterval(interval, rays))
            return false;
        // At least one ray, and no fewer rays than frames written in the latest interval.
        return rays > 0 && rays >= FramesWrittenBetween(interval.fromQpc, interval.untilQpc);
    }
    CHostRay ray;
    CStreamFrame frame;
    if (!digitizer.LatestRay(ray) || !LatestFrame(frame))
        return false;
    // With the one frame as the whole log, the ray counts as delivered only if it arrived no
    // earlier than that frame was written and its position, direction and button match it.
    return AccountStream({frame}, {ray}, 0, 0).delivered == 1;
}

std::string CTrackerStatistics::CallLog() const
{
    auto get = Export<GetCallLogProc>("TksSim_GetCallLog");
    if (!get)
        return std::string();
    // The buffer is sized from the length the export gives for a null buffer, plus one; the resize
    // then trims it at the first NUL.
    std::string text(get(nullptr, 0) + 1, '\0');
    get(&text[0], static_cast<DWORD>(text.size()));
    text.resize(strlen(text.c_str()));
    return text;
}
