// What the plug-in's reader costs while no frames come: the stream's path
// has ended, the tracker stays connected, the reader waits.
#pragma once

#include <map>
#include <string>

struct IdleFigures {
    bool ok = false;
    double seconds = 0;
    double wakeUpsPerSecond = -1;
    double cpuMsPerSecond = -1;
    long heapAllocations = 0;
    std::map<std::string, long> callsByName;
};

IdleFigures IdleReader(double seconds);
