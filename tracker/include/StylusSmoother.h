// Smoothing of the stylus's ray, switched by the user in levels: the point
// (inches) and the orientation values that the ray's direction carries each
// go through their own "1 euro" filters. Only the point and the direction
// are touched; the button goes past the smoother, never delayed.
#pragma once

#include "OneEuroFilter.h"

enum class SmoothingLevel { Off, Light, Medium, Strong };

struct SmoothingParameters {
    OneEuroFilter::Parameters position;      // inches
    OneEuroFilter::Parameters orientation;   // the orientation's units, degrees in practice
};

// The filter parameters of a level; false for Off, which has none.
bool SmoothingLevelParameters(SmoothingLevel level, SmoothingParameters* parameters);

class StylusSmoother {
public:
    // Off passes every ray through untouched, bit for bit.
    explicit StylusSmoother(SmoothingLevel level = SmoothingLevel::Off);
    // Parameters of one's own, for measurements.
    explicit StylusSmoother(const SmoothingParameters& parameters);

    // A new stream or a new level starts afresh: the next ray passes unchanged.
    void Reset();
    // Smooths in place. period: the device's frame period in seconds, as
    // measured over many frames (FramePeriod), not the gap to the last
    // arrival. direction holds the orientation angles; an angle that crosses
    // between +180 and -180 is followed across, and the result is wrapped
    // back into (-180, 180].
    void Apply(double point[3], double direction[3], double period);

private:
    double FilterAngle(OneEuroFilter& filter, double angle, double period);

    bool m_bBypass;
    OneEuroFilter m_position[3];
    OneEuroFilter m_orientation[3];
};
