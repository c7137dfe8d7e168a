// Reader capacity on a backlog: the reader is held while the tracker fills
// the pipe, the writer stops, and the reader drains it with nothing else
// running. The writer's pace then no longer enters the figure. The timed
// frames are the backlog's last: see LastFramesRate.
#pragma once

#include <map>
#include <string>

struct DrainFigures {
    bool ok = false;
    long backlog = 0;         // frames in the pipe when the reader was let go
    double framesPerSecond = 0;            // over the last frames of the drain
    double wholeDrainFramesPerSecond = 0;  // from the resume to the last frame
    long drained = 0;         // frames the cost figures are divided by
    double cpuMs = -1;        // reader thread, over the whole drain
    long heapAllocations = 0; // reader thread, over the whole drain
    long systemCalls = -1;    // reader thread, when counted
    std::map<std::string, long> callsByName;
};

// countCalls routes the imports through the call counter, which costs a
// little per call: use it for the cost figures, not for the timed rate.
DrainFigures DrainPlugIn(int frames, bool countCalls);
// framesPerRead: the raw loop's, 1 or a batch like the plug-in's reader.
DrainFigures DrainRaw(int frames, bool countCalls, int framesPerRead);
