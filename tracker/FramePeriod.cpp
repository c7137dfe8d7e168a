#include "FramePeriod.h"

FramePeriod::FramePeriod(long long ticksPerSecond, double defaultSeconds)
    : m_ticksPerSecond(ticksPerSecond), m_dDefault(defaultSeconds)
{
    Reset();
}

void FramePeriod::Reset()
{
    m_dSeconds = m_dDefault;
    m_bStarted = false;
    m_windowStart = 0;
    m_first = 0;
    m_last = 0;
    m_nOpenCount = 0;
    m_nWindows = 0;
    m_nNext = 0;
    for (double& mean : m_means)
        mean = 0.0;
}

void FramePeriod::Arrived(long long ticks)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_windowStart = ticks;
    }
    const long long elapsed = ticks - m_windowStart;
    if (elapsed >= m_ticksPerSecond) {
        CloseWindow();
        // Whole windows that passed without an arrival are a stall: skipped.
        m_windowStart += elapsed / m_ticksPerSecond * m_ticksPerSecond;
    }
    if (m_nOpenCount == 0)
        m_first = ticks;
    m_last = ticks;
    ++m_nOpenCount;
}

void FramePeriod::CloseWindow()
{
    const int gaps = m_nOpenCount - 1;
    m_nOpenCount = 0;
    // A window with fewer than two arrivals has no gap to measure.
    if (gaps < 1)
        return;
    m_means[m_nNext] = static_cast<double>(m_last - m_first) / m_ticksPerSecond / gaps;
    m_nNext = (m_nNext + 1) % kWindows;
    if (m_nWindows < kWindows)
        ++m_nWindows;

    // Five values at most: an insertion sort.
    double sorted[kWindows];
    for (int i = 0; i < m_nWindows; ++i) {
        int j = i;
        for (; j > 0 && sorted[j - 1] > m_means[i]; --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = m_means[i];
    }
    const int middle = m_nWindows / 2;
    const double median = m_nWindows % 2 != 0 ? sorted[middle]
                                                 : (sorted[middle - 1] + sorted[middle]) / 2.0;
    // A burst alone, all in one moment, measures nothing.
    if (median > 0.0)
        m_dSeconds = median;
}
