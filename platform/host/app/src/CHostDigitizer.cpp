/*
 * Records digitizer rays that may arrive on another thread and turns button presses into picked
 * points for the window thread. OnRay keeps the latest ray, counts rays and flags, stores rays and
 * points up to fixed capacities, and posts one notification per batch of picks;
 * TakeNewPickedPoints hands over the points not yet delivered and re-arms the notification.
 * SetEnabled records enabled intervals in performance-counter ticks. All state sits behind m_lock,
 * and the getters return copies.
 */
#include "CHostDigitizer.h"

#include <limits.h>

CHostDigitizer::CHostDigitizer(size_t rayCapacity, size_t pickCapacity)
    : m_rayCapacity(rayCapacity), m_pickCapacity(pickCapacity)
{
    m_rays.reserve(rayCapacity);
    m_picked.reserve(pickCapacity);
}

void CHostDigitizer::OnRay(const ON_3dRay& ray, unsigned int flags)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Only bit 0 of flags counts as the button.
    const unsigned int button = flags & 1u;

    HWND notifyWindow = nullptr;
    UINT notifyMessage = 0;
    {
        CCriticalSectionLock lock(m_lock);
        ++m_counts.rays;
        if (button)
            ++m_counts.flagOne;
        else
            ++m_counts.flagZero;
        m_threadId = GetCurrentThreadId();
        m_latest = CHostRay{ray, flags, now.QuadPart, m_threadId};
        // Counts rays at or after the start of the latest interval.
        if (!m_enabledIntervals.empty() && now.QuadPart >= m_enabledIntervals.back().fromQpc)
            ++m_raysInLatestInterval;

        // Within the reserved capacity push_back never reallocates.
        if (m_rays.size() < m_rayCapacity)
            m_rays.push_back(m_latest);
        else
            ++m_counts.raysNotKept;

        // A pick is a rising edge while enabled: flags 0,1,1,0,1 give two picks. The edge state is
        // tracked even while disabled.
        const bool pressed = button && !m_lastFlag;
        m_lastFlag = button;
        if (pressed && m_enabled) {
            ++m_counts.picked;
            if (m_picked.size() < m_pickCapacity)
                m_picked.push_back(ray.m_P);
            else
                ++m_counts.pointsNotKept;
            // Only one message is outstanding at a time; it is posted after the lock is released.
            if (m_notifyWindow && !m_notifyPending) {
                m_notifyPending = true;
                notifyWindow = m_notifyWindow;
                notifyMessage = m_notifyMessage;
            }
        }
    }
    if (notifyWindow)
        PostMessageW(notifyWindow, notifyMessage, 0, 0);
}

void CHostDigitizer::SetEnabled(bool enabled)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    CCriticalSectionLock lock(m_lock);
    // Enabling opens an interval ending at LLONG_MAX; disabling closes the last one at the current
    // time. Repeating the current state changes nothing.
    if (enabled && !m_enabled) {
        m_enabledIntervals.push_back({now.QuadPart, LLONG_MAX, false});
        m_raysInLatestInterval = 0;
    }
    else if (!enabled && m_enabled && !m_enabledIntervals.empty())
        m_enabledIntervals.back() = {m_enabledIntervals.back().fromQpc, now.QuadPart, true};
    m_enabled = enabled;
}

std::vector<CEnabledInterval> CHostDigitizer::EnabledIntervals() const
{
    CCriticalSectionLock lock(m_lock);
    return m_enabledIntervals;
}

bool CHostDigitizer::LatestInterval(CEnabledInterval& interval, long& rays) const
{
    CCriticalSectionLock lock(m_lock);
    if (m_enabledIntervals.empty())
        return false;
    interval = m_enabledIntervals.back();
    rays = m_raysInLatestInterval;
    return true;
}

bool CHostDigitizer::IsEnabled() const
{
    CCriticalSectionLock lock(m_lock);
    return m_enabled;
}

void CHostDigitizer::SetNotifyWindow(HWND window, UINT message)
{
    CCriticalSectionLock lock(m_lock);
    m_notifyWindow = window;
    m_notifyMessage = message;
    m_notifyPending = false;
    // Earlier intervals are discarded with the new window.
    RestartIntervals();
}

size_t CHostDigitizer::TakeNewPickedPoints(std::vector<ON_3dPoint>& points, long& firstNumber)
{
    CCriticalSectionLock lock(m_lock);
    // Cleared first: a point picked after this call posts a new message.
    m_notifyPending = false;
    // 1-based: with 3 delivered and 5 picked, 2 points are returned numbered from 4.
    firstNumber = static_cast<long>(m_delivered) + 1;
    points.assign(m_picked.begin() + m_delivered, m_picked.end());
    m_delivered = m_picked.size();
    return points.size();
}

CHostRayCounts CHostDigitizer::Counts() const
{
    CCriticalSectionLock lock(m_lock);
    return m_counts;
}

std::vector<CHostRay> CHostDigitizer::Rays() const
{
    CCriticalSectionLock lock(m_lock);
    return m_rays;
}

std::vector<ON_3dPoint> CHostDigitizer::PickedPoints() const
{
    CCriticalSectionLock lock(m_lock);
    return m_picked;
}

DWORD CHostDigitizer::RayThreadId() const
{
    CCriticalSectionLock lock(m_lock);
    return m_threadId;
}

bool CHostDigitizer::LatestRay(CHostRay& ray) const
{
    CCriticalSectionLock lock(m_lock);
    if (m_counts.rays == 0)
        return false;
    ray = m_latest;
    return true;
}

bool CHostDigitizer::WaitForRays(long count, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // Pumps this thread's messages in slices of at most 10 ms, so posted notifications and
        // timers still run while waiting.
        if (Counts().rays >= count)
            return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        DWORD slice = timeoutMs - elapsed;
        if (slice > 10)
            slice = 10;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void CHostDigitizer::RestartIntervals()
{
    // Called with m_lock held; if still enabled, a new open interval starts now.
    m_enabledIntervals.clear();
    m_raysInLatestInterval = 0;
    if (m_enabled) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        m_enabledIntervals.push_back({now.QuadPart, LLONG_MAX, false});
    }
}

void CHostDigitizer::Reset()
{
    CCriticalSectionLock lock(m_lock);
    m_rays.clear();
    m_picked.clear();
    m_counts = CHostRayCounts();
    m_latest = CHostRay();
    // Cleared so the next button-down counts as a press; m_enabled and the notify window are kept.
    m_lastFlag = 0;
    m_threadId = 0;
    m_delivered = 0;
    m_notifyPending = false;
    RestartIntervals();
}
