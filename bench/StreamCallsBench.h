// The reader's trips into the system per frame on a live stream, where the
// pipe is mostly empty when the reader comes back for the next frame: the
// drain measures them on a backlog, where the reader never has to wait.
#pragma once

#include <map>
#include <string>

struct StreamCalls {
    bool ok = false;
    long frames = 0;          // frames read while the calls were counted
    long systemCalls = 0;
    std::map<std::string, long> callsByName;
};

StreamCalls CountedStreamPlugIn(double framesPerSecond, double seconds);
StreamCalls CountedStreamRaw(double framesPerSecond, double seconds, int framesPerRead);
