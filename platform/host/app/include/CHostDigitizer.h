// The host's digitizer machinery: takes rays from the plug-in's reader thread
// and turns presses of the stylus button into picked points for the UI thread.
#pragma once

#include <windows.h>

#include <vector>

#include "CCriticalSection.h"
#include "ON_3dRay.h"

struct CHostRay {
    ON_3dRay ray;
    unsigned int flags = 0;
    LONGLONG counter = 0;  // QueryPerformanceCounter at arrival
    DWORD threadId = 0;
};

// A stretch of time in which the digitizer was enabled, in performance
// counter ticks; an interval still open ends at the largest value.
struct CEnabledInterval {
    LONGLONG fromQpc;
    LONGLONG untilQpc;
    bool switchedOff;  // ended by a disable, not still running
};

struct CHostRayCounts {
    long rays = 0;
    long flagOne = 0;
    long flagZero = 0;
    long picked = 0;
    long raysNotKept = 0;    // beyond the ray capacity: counted only
    long pointsNotKept = 0;  // beyond the pick capacity: counted only
};

class CHostDigitizer {
public:
    CHostDigitizer(size_t rayCapacity, size_t pickCapacity);
    CHostDigitizer(const CHostDigitizer&) = delete;
    CHostDigitizer& operator=(const CHostDigitizer&) = delete;

    // Called on the reader thread. Never allocates and holds the lock only
    // for a few stores.
    void OnRay(const ON_3dRay& ray, unsigned int flags);

    // While enabled, each change of the button flag from 0 to 1 picks the
    // ray's point.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

    // A message posted (at most one outstanding) when new points wait.
    void SetNotifyWindow(HWND window, UINT message);

    // UI thread: the points picked since the last call; firstNumber is the
    // 1-based number of the first of them. Returns how many were taken.
    size_t TakeNewPickedPoints(std::vector<ON_3dPoint>& points, long& firstNumber);

    CHostRayCounts Counts() const;
    std::vector<CEnabledInterval> EnabledIntervals() const;
    // The latest enabled interval, without copying the others, and the rays
    // that arrived from its start on; false before the first.
    bool LatestInterval(CEnabledInterval& interval, long& rays) const;
    std::vector<CHostRay> Rays() const;
    std::vector<ON_3dPoint> PickedPoints() const;
    // The thread that delivered the latest ray; 0 before the first.
    DWORD RayThreadId() const;
    // The latest ray, kept or not, without copying the others; false before
    // the first.
    bool LatestRay(CHostRay& ray) const;

    // Pumps the calling thread's messages until count rays have arrived.
    bool WaitForRays(long count, DWORD timeoutMs);

    void Reset();

private:
    // Under the lock: the intervals begin again, with one open from now on
    // while enabled.
    void RestartIntervals();

    mutable CCriticalSection m_lock;
    std::vector<CHostRay> m_rays;
    std::vector<ON_3dPoint> m_picked;
    size_t m_rayCapacity;
    size_t m_pickCapacity;
    CHostRayCounts m_counts;
    CHostRay m_latest = {};
    unsigned int m_lastFlag = 0;
    bool m_enabled = false;
    std::vector<CEnabledInterval> m_enabledIntervals;
    long m_raysInLatestInterval = 0;  // from its start on, kept or not
    DWORD m_threadId = 0;
    size_t m_delivered = 0;
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    bool m_notifyPending = false;
};
