// The "1 euro" filter (Casiez, Roussel and Vogel, CHI 2012) on one channel:
// a first-order low-pass whose cutoff rises with the channel's speed, so
// that a still stylus is calm and a moving one is not held back.
#pragma once

class OneEuroFilter {
public:
    struct Parameters {
        double minCutoff;   // Hz: cutoff at rest; lower is calmer
        double beta;        // Hz per unit/s of speed; higher lags less in motion
        double dCutoff;     // Hz: cutoff of the speed estimate
    };

    explicit OneEuroFilter(const Parameters& parameters);

    // Forgets the past: the next sample passes unchanged.
    void Reset();
    // period: seconds since the previous sample at the device's rate.
    double Filter(double x, double period);

    // Moves the filter's memory by offset, as if every past sample had been
    // offset more: the speed is untouched. Angles use it to follow a wrap.
    void Shift(double offset);
    bool IsStarted() const { return m_bStarted; }
    double Last() const { return m_xHat; }

private:
    Parameters m_parameters;
    bool m_bStarted;
    double m_xHat;    // the last output
    double m_dxHat;   // the smoothed speed
};
