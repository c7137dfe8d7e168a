// Latency from the tracker's write to the hand-off (the host's SendRay, or
// the raw loop's read) at the frame rates digitizer users run at.
#pragma once

#include <vector>

struct LatencyFigures {
    bool ok = false;
    std::vector<double> latencyMs;  // one per delivered frame
    long written = 0;
    long lost = 0;
    double readerCpuMsPerSecond = -1;
};

// blockHost: the host's thread pumps no messages while the stream runs, as
// when a dialog of its own holds it or it is busy with something else.
LatencyFigures PlugInLatency(double framesPerSecond, int frames, bool blockHost);
LatencyFigures RawLatency(double framesPerSecond, int frames);
