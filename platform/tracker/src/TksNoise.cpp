/*
 * Adds seeded Gaussian noise to a sample. Apply draws six normals a frame from the Mersenne
 * Twister seeded in the constructor, making each pair by Box-Muller, then scales them by the two
 * standard deviations and wraps any noisy angle.
 */
#include <math.h>

#include "TksMotionSource.h"
#include "TksNoise.h"

namespace {
const double kTwoPi = 6.283185307179586;

// The Box-Muller transform on the generator's raw words: the standard
// library's normal distribution is free to differ between implementations.
void NormalPair(std::mt19937& random, double* a, double* b)
{
    // A 32-bit word divided by 2^32 lies in [0, 1); adding 1 first keeps u1 above 0, so the log
    // stays finite.
    const double u1 = (static_cast<double>(random()) + 1.0) / 4294967296.0;   // (0, 1]
    const double u2 = static_cast<double>(random()) / 4294967296.0;           // [0, 1)
    const double r = sqrt(-2.0 * log(u1));
    *a = r * cos(kTwoPi * u2);
    *b = r * sin(kTwoPi * u2);
}

float WrapDegrees(double angle)
{
    // Example: 190 becomes -170, and -540 becomes 180.
    if (angle > 180.0 || angle <= -180.0) {
        angle = fmod(angle, 360.0);
        if (angle > 180.0)
            angle -= 360.0;
        else if (angle <= -180.0)
            angle += 360.0;
    }
    return static_cast<float>(angle);
}
}  // namespace

TksNoise::TksNoise(double positionStdDev, double orientationStdDev, unsigned long seed)
    : m_position(positionStdDev), m_orientation(orientationStdDev),
      m_random(static_cast<std::mt19937::result_type>(seed))
{
}

void TksNoise::Apply(TksSample* s)
{
    if (IsQuiet())
        return;
    // All six are drawn even when one part is quiet, so a seed gives the same position noise
    // whether orientation noise is on or off.
    double n[6];
    for (int i = 0; i < 6; i += 2)
        NormalPair(m_random, &n[i], &n[i + 1]);
    if (m_position != 0.0) {
        for (int i = 0; i < 3; ++i)
            s->pos[i] = static_cast<float>(s->pos[i] + m_position * n[i]);
    }
    if (m_orientation != 0.0) {
        for (int i = 0; i < 3; ++i)
            s->ori[i] = WrapDegrees(s->ori[i] + m_orientation * n[3 + i]);
    }
}
