// How long the host waits on the plug-in at the two ends of its life: from
// the load call to the first ray, and from the unload call until the
// library is gone from the process.
#pragma once

#include <vector>

struct LifecycleFigures {
    bool ok = false;
    std::vector<double> loadToFirstRayMs;
    std::vector<double> unloadToFreedMs;  // until the module was unmapped
};

LifecycleFigures LoadUnloadCycles(int cycles, double framesPerSecond);
