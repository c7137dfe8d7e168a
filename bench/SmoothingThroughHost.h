// Stylus smoothing end to end: the plug-in loaded in the host stand-in
// (PlugInSession), the level stored in its profile before the load, the
// simulated tracker streaming its still or line path with noise. The host's
// rays are set against the tracker's truth of the frames they came from.
#pragma once

#include <string>

struct ThroughHostFigures {
    double jitter = 0;                // inches, RMS from the truth, stylus still
    double lagMs[3] = {0, 0, 0};      // the filter's delay plus the hand-off's, per speed
    double handOffMs = 0;             // median from a frame's write to its ray
    long rays = 0;                    // over every stream
    long framesLost = 0;              // frames after the first ray that never became one
    long allocations = 0;             // on the reader thread, through our modules' imports
};

struct ThroughHostScenario {
    double framesPerSecond;
    double positionNoise;             // inches
    double orientationNoise;          // degrees
    const double* speeds;             // three, inches per second
    int stillFrames;
    int movingFrames;
    size_t settleFrames;              // left out of every measure
};

// One level (0 Off .. 3 Strong) over a still stream and one line stream per
// speed; false with error set when the plug-in did not load or deliver.
bool MeasureThroughHost(int level, const ThroughHostScenario& scenario, ThroughHostFigures* figures,
                        std::wstring& error);
// Takes the bench's smoothing entry out of the profile again, so that the
// other benchmarks run with the plug-in's default.
void ForgetBenchSmoothing();
