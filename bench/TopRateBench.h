// The highest frame rate a reader keeps up with: the tracker streams for a
// few seconds at a rate, and the rate is held when not one frame found the
// pipe full in that time. One search bisects the set rate between a floor
// and a ceiling.
#pragma once

struct TopRateSearch {
    double floor = 500;        // frames/s
    double ceiling = 32000;    // frames/s; the simulated tracker goes to 100000
    int steps = 7;             // halvings of the span, on a log scale
    double seconds = 2.0;      // length of each stream
    // Station 2 plugged in: the raw loop asks for it and reads 64-byte
    // frames; the plug-in gets them when its reference option is on, which
    // the caller stores in its profile.
    bool withReference = false;
};

// The tracker's writer keeps its pace only roughly on a busy machine: late
// by more than four frames it skips the frames it owes instead of bursting
// them. So a stream is judged at the rate it really offered, its frames over
// the time from its first write to its last, not at the rate it was set to.
struct TopRateFigures {
    bool ok = false;
    double framesPerSecond = 0;  // offered by the fastest stream held; 0: none
    double setFramesPerSecond = 0;  // that stream's set rate
    double skippedShare = 0;     // of that stream's frames, skipped by the writer
    bool atCeiling = false;      // every rate tried was held
    bool atFloor = false;        // no rate tried was held
};

TopRateFigures TopRatePlugIn(const TopRateSearch& search);
TopRateFigures TopRateRaw(const TopRateSearch& search, int framesPerRead);
