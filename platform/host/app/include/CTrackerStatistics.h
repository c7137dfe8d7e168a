// The simulated tracker's own figures, read through the control exports of
// its library while that library is in the process. The host does not link
// the tracker: it finds it at run time and keeps it loaded while it looks.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "COutageAccounting.h"
#include "CStreamAccounting.h"
#include "TksSim.h"

class CTrackerStatistics {
public:
    CTrackerStatistics() = default;
    ~CTrackerStatistics();
    CTrackerStatistics(const CTrackerStatistics&) = delete;
    CTrackerStatistics& operator=(const CTrackerStatistics&) = delete;

    // False when no simulated tracker is loaded in this process.
    bool Attach();
    bool IsAttached() const { return m_module != nullptr; }

    TksSimStats Stats() const;
    // The frames of every stream the tracker kept that began at or after
    // fromQpc, oldest first.
    std::vector<CStreamFrame> Frames(LONGLONG fromQpc = 0) const;
    // The device's losses since the tracker's counters were last reset.
    std::vector<CTrackerOutage> Outages() const;
    // The device has written all its path; false while it writes, or when
    // it went away before the end.
    bool PathEnded() const;
    // The latest frame written; false before the first.
    bool LatestFrame(CStreamFrame& frame) const;
    // The tracker has run out of path and the host's latest ray is its last
    // frame. Only the latest of each is looked at: copying them all would
    // hold the host's lock long enough to delay the reader. Smoothed rays
    // are not their frames, so byNumber asks instead that the latest enabled
    // interval has a ray for every frame written in it (and a frame on its
    // way as the digitizer came on makes one ray more).
    bool StreamDelivered(const CHostDigitizer& digitizer, bool byNumber) const;
    // The calls made on the device, one per line.
    std::string CallLog() const;

private:
    // The exports that give the kept streams' frames; all null on a tracker
    // without them.
    struct CStreamExports {
        LONG (*streams)() = nullptr;
        LONG (*frames)(LONG stream) = nullptr;
        BOOL (*get)(LONG stream, LONG index, TksSimFrame* frame) = nullptr;
        bool Found() const { return streams && frames && get; }
    };
    CStreamExports StreamExports() const;
    // Frames of every kept stream written in [fromQpc, untilQpc), found by
    // halving each stream rather than by copying it.
    long FramesWrittenBetween(LONGLONG fromQpc, LONGLONG untilQpc) const;

    template <typename Proc>
    Proc Export(const char* name) const
    {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

    HMODULE m_module = nullptr;
};
