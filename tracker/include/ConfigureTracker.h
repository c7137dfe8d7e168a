// The step that turns a connected tracker into a running data source: the
// data list, units, station, stylus mode and hemisphere, the export into the
// pipe and the continuous stream. The plug-in object's ConfigureTracker runs
// it on its own fields, which it names here by reference: each is written at
// the step that fills it, so a failure leaves what earlier steps wrote.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "CTKSdev.h"

// What became of the reference sensor on station 2 in the stream's start.
enum class ReferenceSensor {
    off,       // not asked for: station 1 alone, as always
    inUse,     // stations 1 and 2; points are given in station 2's frame
    notFound,  // asked for, but station 2 was refused: station 1 alone
};

struct TrackerConfigurationFields {
    std::atomic<LONG>& frameSize;     // the bytes of one frame
    const char*& whoAmI;              // the library's identification text
    float (&hemisphere)[3];           // sent to the tracker, or filled from it
    std::atomic<LONG>& frameDivisor;  // the frame factor of the tracker's rate
    std::atomic<LONG>& frameCounter;
    ReferenceSensor& reference;
    std::wstring& referenceRefusal;   // the library's words when station 2 was refused
};

// With applyHemisphere the given vector goes to the tracker; otherwise the
// tracker's own is adopted. With wantReference station 2 reports as well,
// with the same hemisphere and items, when the tracker takes it; when it
// refuses station 2, station 1 alone is configured, as without. True when
// the stream runs.
bool ConfigureTrackerStream(CTKSdev& tracker, bool applyHemisphere, bool wantReference,
                            const TrackerConfigurationFields& fields);
