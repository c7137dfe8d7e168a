// How long the host waits on the reconnect command while the device is
// there: from the command's call to its return, the stream running before
// it and flowing again after it.
#pragma once

#include <stddef.h>

#include <vector>

struct ReconnectFigures {
    bool ok = false;
    std::vector<double> commandMs;         // call to return of the command
    std::vector<double> returnToFirstRayMs; // the return to the next ray
    size_t dialogs = 0;                    // shown by the reconnects
};

ReconnectFigures ReconnectCycles(int cycles, double framesPerSecond);
