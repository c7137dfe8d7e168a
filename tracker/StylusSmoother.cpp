#include "StylusSmoother.h"

#include <math.h>

namespace {

// Provisional: replaced by the measured table.
const SmoothingParameters kLevels[] = {
    {{1.0, 0.0, 1.0}, {1.0, 0.0, 1.0}},   // Light
    {{1.0, 0.0, 1.0}, {1.0, 0.0, 1.0}},   // Medium
    {{1.0, 0.0, 1.0}, {1.0, 0.0, 1.0}},   // Strong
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
