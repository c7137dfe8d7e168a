// The reference sensor: a second sensor (station 2) fixed to the part, so
// that the plug-in reports the stylus in the part's frame. Measured through
// the host stand-in with the simulated tracker: whether points picked on a
// part that turns and moves are those picked on a part at rest, how far the
// host's rays lie from the truth with both sensors noisy, what the
// conversion costs a frame, and the highest rate the reader keeps up with
// when every frame carries both stations.
#pragma once

#include <string>
#include <vector>

#include "TopRateBench.h"

struct ReferenceBenchOptions {
    int topRuns = 5;           // top-rate searches per reader, alternating
    TopRateSearch top;         // its streams' length and range
    int costRuns = 9;          // timed passes over the frames; the best counts
    int costFrames = 65536;    // precomputed frames of one pass
};

// Points picked at the stylus's presses while the part turns, against those
// of the same path on the part at rest.
struct ReferenceHeadline {
    bool ok = false;
    size_t stillPoints = 0, turningPoints = 0, offPoints = 0;
    double largestOn = 0;               // inches: option on, turning part against the still part
    double largestOff = 0, meanOff = 0;  // inches: option off, turning part against the still part
    double turnedDegrees = 0;           // the part over the stream, from the tracker's truth
    double movedInches = 0;
    long frames = 0;
    double framesPerSecond = 0;
};

// The host's rays against the truth in the part's frame, both sensors noisy.
struct ReferenceNoiseStream {
    bool ok = false;
    double rms = 0;         // inches, after the settle frames
    long rays = 0, framesLogged = 0, lost = 0;
    long beforeFirstRay = 0;    // frames logged before the first ray's own
    long sameAsInProcess = -1;  // smoothing Off: rays equal to the conversion of their frame
    double largestFromInProcess = 0;  // smoothing Off: the largest difference from it
};

struct ReferenceNoise {
    ReferenceNoiseStream still[2], moving[2];  // smoothing Off, Medium
    size_t settleFrames = 0;
    double positionNoise = 0, orientationNoise = 0;
};

struct ReferenceCost {
    double nsPerFrame = 0;        // best pass, ReferencedFrameToRay
    double medianNsPerFrame = 0;
    double plainNsPerFrame = 0;   // best pass, MotionFrameToRay of a frame without a reference
    double rotationNs = 0;        // best pass, RotationFromAngles, one call
    double anglesNs = 0;          // best pass, AnglesFromRotation, one call
    int runs = 0, frames = 0;
};

struct ReferenceTopRounds {
    std::vector<double> plugIn, raw, ratio;
    int plugInAtEdge = 0, rawAtEdge = 0;
    bool ok = false;
};

struct ReferenceFigures {
    ReferenceHeadline headline;
    ReferenceNoise noise;
    ReferenceCost cost;
    long allocations = 0, allocationFrames = 0;  // reader thread, referenced streams through the host
    ReferenceTopRounds top;
    std::vector<std::wstring> errors;
};

// Runs every part; a part that fails leaves its figures unset and a line
// in errors. The profile entries it stores are removed again at the end.
ReferenceFigures MeasureReferenceSensor(const ReferenceBenchOptions& options);
void PrintReferenceSensor(const ReferenceFigures& figures, const ReferenceBenchOptions& options);
