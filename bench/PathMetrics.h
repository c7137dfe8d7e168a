// How far a smoothed path is from the true one: the jitter of a still stylus
// and the delay by which a moving one is followed. Both take the output and
// the truth frame by frame, so the same measures serve an in-process run and
// a host's record of a stream checked against the tracker's truth.
#pragma once

#include <stddef.h>

#include <vector>

struct PathPoint {
    double v[3];
};
using Path = std::vector<PathPoint>;

// Angles in degrees are compared the short way round the wrap.
enum class PathUnits { Linear, Degrees };

// Root mean square of the distance between output and truth, from frame
// `from` on (the start of a stream is left out: every filter begins there).
double RmsDistance(const Path& output, const Path& truth, size_t from, PathUnits units);

// The time shift of the true path that brings it nearest the output, in
// frames (fractions by linear interpolation of the truth): the output at
// frame k is compared with the truth at k - lag. Searched up to maxFrames.
// For a path at constant speed this is the delay of the output.
double LagFrames(const Path& output, const Path& truth, size_t from, PathUnits units,
                 double maxFrames = 60.0);
