// The device's frame period as the reader sees it over many frames.
//
// Arrivals are taken in windows of one second; each window gives the mean
// gap between its first and last arrival, and the period is the median of
// the last few windows' means. A stall puts one long gap into a window and
// the burst of frames it held back puts many short ones into a window: the
// median sets both aside, so the frames of a burst still count at the
// device's rate, and never the gap between two arrivals.
//
// Ticks are the performance counter's (or any clock's), given by the caller.
#pragma once

class FramePeriod {
public:
    // defaultSeconds: the period until the first window is complete.
    explicit FramePeriod(long long ticksPerSecond, double defaultSeconds = 1.0 / 120.0);

    // A new stream: back to the default until a window is complete.
    void Reset();
    void Arrived(long long ticks);
    double Seconds() const { return m_dSeconds; }

    enum { kWindows = 5 };

private:
    void CloseWindow();

    long long m_ticksPerSecond;
    double m_dDefault;
    double m_dSeconds;
    bool m_bStarted;
    long long m_windowStart;   // ticks at which the open window began
    long long m_first;         // first and last arrival in the open window
    long long m_last;
    int m_nOpenCount;          // arrivals in the open window
    double m_means[kWindows];  // mean gaps of the last complete windows, a ring
    int m_nWindows;            // complete windows held, up to kWindows
    int m_nNext;               // ring slot of the next complete window
};
