#include "StylusSmoother.h"

#include <math.h>

namespace {

// Chosen from bench/SmoothingBench's measurements (--sweep) on the simulated
// tracker's noise, 0.01 in and 0.1 degree standard deviation at 120 frames/s.
// Off's rest jitter is 0.0174 in; the figures are rest jitter as a share of
// Off's, and lag at 2 / 10 / 40 in/s:
//   Light   3.0 Hz, beta 2:    0.28,  14 / 5.8 / 2.1 ms   a third of the jitter, little lag
//   Medium  1.0 Hz, beta 1:    0.18,  24 / 9.6 / 3.7 ms   within 0.25 and 15 ms with margin
//   Strong  0.25 Hz, beta 0.5: 0.10,  38 / 15 / 6.3 ms    calmer still, for slow work
// The orientation's noise is ten times the position's in its units, so it
// gets the same minimum cutoff and a tenth of the beta: turning at ten times
// the speed in degrees per second it behaves as the position does. The speed
// estimate's cutoff stays at 1 Hz, as its authors advise.
const SmoothingParameters kLevels[] = {
    {{3.0, 2.0, 1.0}, {3.0, 0.2, 1.0}},     // Light
    {{1.0, 1.0, 1.0}, {1.0, 0.1, 1.0}},     // Medium
    {{0.25, 0.5, 1.0}, {0.25, 0.05, 1.0}},  // Strong
};

// Unused by a bypassed smoother; any valid filter does.
const SmoothingParameters kNone = {{1.0, 0.0, 1.0}, {1.0, 0.0, 1.0}};

// Into (-180, 180]; a value already there comes back exactly as it was.
double WrapDegrees(double angle)
{
    if (angle > -180.0 && angle <= 180.0)
        return angle;
    angle = fmod(angle, 360.0);
    if (angle > 180.0)
        angle -= 360.0;
    else if (angle <= -180.0)
        angle += 360.0;
    return angle;
}

SmoothingParameters ParametersOf(SmoothingLevel level)
{
    SmoothingParameters p = kNone;
    SmoothingLevelParameters(level, &p);
    return p;
}

}  // namespace

bool SmoothingLevelParameters(SmoothingLevel level, SmoothingParameters* parameters)
{
    switch (level) {
    case SmoothingLevel::Light:
        *parameters = kLevels[0];
        return true;
    case SmoothingLevel::Medium:
        *parameters = kLevels[1];
        return true;
    case SmoothingLevel::Strong:
        *parameters = kLevels[2];
        return true;
    case SmoothingLevel::Off:
        break;
    }
    return false;
}

StylusSmoother::StylusSmoother(SmoothingLevel level)
    : StylusSmoother(ParametersOf(level))
{
    m_bBypass = level == SmoothingLevel::Off;
}

StylusSmoother::StylusSmoother(const SmoothingParameters& p)
    : m_bBypass(false),
      m_position{OneEuroFilter(p.position), OneEuroFilter(p.position), OneEuroFilter(p.position)},
      m_orientation{OneEuroFilter(p.orientation), OneEuroFilter(p.orientation),
                    OneEuroFilter(p.orientation)}
{
}

void StylusSmoother::Reset()
{
    for (int i = 0; i < 3; ++i) {
        m_position[i].Reset();
        m_orientation[i].Reset();
    }
}

void StylusSmoother::Apply(double point[3], double direction[3], double period)
{
    if (m_bBypass)
        return;
    for (int i = 0; i < 3; ++i) {
        point[i] = m_position[i].Filter(point[i], period);
        direction[i] = FilterAngle(m_orientation[i], direction[i], period);
    }
}

// An angle that jumps by more than half a turn has crossed the wrap: the
// filter's memory is moved across with it, so that the output follows the
// short way round instead of sweeping through the whole range. An angle that
// never comes near the wrap is filtered exactly as any other value.
double StylusSmoother::FilterAngle(OneEuroFilter& filter, double angle, double period)
{
    if (filter.IsStarted()) {
        const double gap = angle - filter.Last();
        if (gap > 180.0 || gap < -180.0)
            filter.Shift(gap - WrapDegrees(gap));
    }
    return WrapDegrees(filter.Filter(angle, period));
}
