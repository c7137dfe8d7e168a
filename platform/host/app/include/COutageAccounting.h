// How the stream fared through the tracker's outages: for each loss of the
// device, the time from the device's return to the first ray the host got
// after it, and the frames written by the streams before and after it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CHostDigitizer.h"
#include "CStreamAccounting.h"

// One loss of the device, in performance counter ticks.
struct CTrackerOutage {
    LONGLONG lostQpc;
    LONGLONG backQpc;  // the device answers discovery from here on; 0: lost for good
};

struct COutageFigure {
    enum Outcome {
        rayAfterReturn,    // backToRayMs holds the time
        noRayAfterReturn,  // back, but no ray came after it
        notBackYet,        // its return lies beyond the end of the accounting
        lostForGood,       // the device never answers again
    };
    Outcome outcome = lostForGood;
    double backToRayMs = 0;
    long framesBefore = 0;  // written by the stream the device was lost in
    long framesAfter = 0;   // written by the stream after it; 0 for none
};

struct COutageReport {
    std::vector<COutageFigure> outages;

    // The median (nearest rank) over the outages with a ray after their
    // return; 0 when there is none.
    double MedianBackToRayMs() const;
    // What the session's summary line gains: nothing at all when there was
    // no outage, so that a run without one reads as it always has.
    std::wstring SummaryText() const;
};

// rays in order of arrival, frames in the order of their writes. Outages
// that began before fromQpc belong to an earlier load and are left out;
// untilQpc is the end of the accounting.
COutageReport AccountOutages(const std::vector<CTrackerOutage>& outages,
                             const std::vector<CHostRay>& rays,
                             const std::vector<CStreamFrame>& frames, LONGLONG fromQpc,
                             LONGLONG untilQpc);
