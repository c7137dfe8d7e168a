// The step that turns a connected tracker into a running data source: the
// data list, units, station, stylus mode and hemisphere, the export into the
// pipe and the continuous stream. The plug-in object's ConfigureTracker runs
// it on its own fields, which it names here by reference: each is written at
// the step that fills it, so a failure leaves what earlier steps wrote.
#pragma once

#include <windows.h>

#include <atomic>

#include "CTKSdev.h"

struct TrackerConfigurationFields {
    std::atomic<LONG>& frameSize;     // the bytes of one frame
    const char*& whoAmI;              // the library's identification text
    float (&hemisphere)[3];           // sent to the tracker, or filled from it
    std::atomic<LONG>& frameDivisor;  // the frame factor of the tracker's rate
    std::atomic<LONG>& frameCounter;
};

// With applyHemisphere the given vector goes to the tracker; otherwise the
// tracker's own is adopted. True when the stream runs.
bool ConfigureTrackerStream(CTKSdev& tracker, bool applyHemisphere,
                            const TrackerConfigurationFields& fields);
