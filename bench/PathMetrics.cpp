/*
 * Compares an output path with the truth frame by frame. RmsDistance pairs equal frames. LagFrames
 * shifts the truth, interpolated linearly between frames, to find the shift with the least mean
 * squared distance. Angle differences in degrees are wrapped so that 359 and 1 are 2 apart.
 */
#include "PathMetrics.h"

#include <math.h>

namespace {

double Difference(double a, double b, PathUnits units)
{
    const double d = a - b;
    // remainder wraps into [-180, 180]: 350 - 10 = 340 becomes -20.
    return units == PathUnits::Degrees ? remainder(d, 360.0) : d;
}

double SquaredDistance(const PathPoint& a, const PathPoint& b, PathUnits units)
{
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = Difference(a.v[i], b.v[i], units);
        sum += d * d;
    }
    return sum;
}

// The truth at a fractional frame, between its two neighbours.
PathPoint TruthAt(const Path& truth, double frame, PathUnits units)
{
    // Frame 3.25 gives k = 3 and f = 0.25, so p = truth[3] + 0.25 * (truth[4] - truth[3]). At the
    // last frame there is no neighbour, and truth[k] alone is used.
    const size_t k = static_cast<size_t>(floor(frame));
    const double f = frame - static_cast<double>(k);
    PathPoint p = truth[k];
    if (f > 0 && k + 1 < truth.size()) {
        for (int i = 0; i < 3; ++i)
            p.v[i] += f * Difference(truth[k + 1].v[i], truth[k].v[i], units);
    }
    return p;
}

// Mean squared distance between the output and the truth shifted by lag.
double Misfit(const Path& output, const Path& truth, size_t from, PathUnits units, double lag)
{
    double sum = 0;
    size_t n = 0;
    for (size_t k = from; k < output.size() && k < truth.size(); ++k) {
        const double at = static_cast<double>(k) - lag;
        // Shifts that fall outside the truth are skipped. A lag with no overlap returns HUGE_VAL
        // and so is never chosen.
        if (at < 0 || at > static_cast<double>(truth.size() - 1))
            continue;
        sum += SquaredDistance(output[k], TruthAt(truth, at, units), units);
        ++n;
    }
    return n > 0 ? sum / static_cast<double>(n) : HUGE_VAL;
}

}  // namespace

double RmsDistance(const Path& output, const Path& truth, size_t from, PathUnits units)
{
    double sum = 0;
    size_t n = 0;
    for (size_t k = from; k < output.size() && k < truth.size(); ++k) {
        sum += SquaredDistance(output[k], truth[k], units);
        ++n;
    }
    // An empty range yields 0, not a division by zero.
    return n > 0 ? sqrt(sum / static_cast<double>(n)) : 0.0;
}

double LagFrames(const Path& output, const Path& truth, size_t from, PathUnits units, double maxFrames)
{
    // A coarse scan finds the valley, a ternary search its floor: on a path
    // at constant speed the misfit is a parabola in the shift.
    const double step = 0.25;
    double best = 0;
    double bestMisfit = HUGE_VAL;
    // Quarter-frame steps from -2: with maxFrames 60 that is 249 misfit evaluations.
    for (double lag = -2.0; lag <= maxFrames; lag += step) {
        const double m = Misfit(output, truth, from, units, lag);
        if (m < bestMisfit) {
            bestMisfit = m;
            best = lag;
        }
    }
    double lo = best - step;
    double hi = best + step;
    // Forty thirds-cuts shrink the half-frame bracket by (2/3)^40, to well under a millionth of a
    // frame.
    for (int i = 0; i < 40; ++i) {
        const double a = lo + (hi - lo) / 3;
        const double b = hi - (hi - lo) / 3;
        if (Misfit(output, truth, from, units, a) < Misfit(output, truth, from, units, b))
            hi = b;
        else
            lo = a;
    }
    return (lo + hi) / 2;
}
