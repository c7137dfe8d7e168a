// Seeded Gaussian noise on what the simulated sensor reads: the same seed
// gives the same noise on any machine and with any standard library, so a
// measurement can be repeated and a benchmark can make the same noise.
#pragma once

#include <random>

struct TksSample;

class TksNoise {
public:
    // Standard deviations in inches and in degrees; 0 leaves that part alone.
    TksNoise(double positionStdDev = 0.0, double orientationStdDev = 0.0, unsigned long seed = 1);

    bool IsQuiet() const { return m_position == 0.0 && m_orientation == 0.0; }
    // Six draws a frame, position first, whichever part is noisy; a noisy
    // angle is wrapped back into (-180, 180].
    void Apply(TksSample* sample);

private:
    double m_position;
    double m_orientation;
    std::mt19937 m_random;
};
