// Matches what the host received against what the tracker wrote, frame for
// frame: which frames were delivered, which were lost, and how long each
// delivered one took from its write to the host.
#pragma once

#include <windows.h>

#include <vector>

#include "CHostDigitizer.h"

// One frame as the tracker wrote it into the pipe.
struct CStreamFrame {
    float pos[3];
    int sty;
    float ori[3];
    DWORD sequence;     // from the frame's header
    DWORD timestampUs;  // from the frame's header: microseconds, modulo 2^32
    LONGLONG writtenQpc;
    long stream;        // the tracker's stream that wrote it: frames of one stream are adjacent
    DWORD size;         // bytes: 36, or 64 when station 2 reports as well
};

// The sample of rank p in [0, 100] (nearest rank); 0 for no samples.
double Percentile(std::vector<double> samples, double p);

struct CStreamReport {
    long framesWritten = 0;       // whole frames that went into the pipe
    long framesRead = 0;          // frames taken out of it, through the last delivered one
                                  // (by number: through the frame of the last ray's number)
    long framesWhileEnabled = 0;  // written while the host had the digitizer enabled
    long delivered = 0;           // rays that are frames of the log
    long lost = 0;                // written while enabled, passed over by the reader
    long strayRays = 0;           // rays that match no frame at all
    long raysBeforeLog = 0;       // rays that came before the log's first frame, not looked at
    std::vector<double> latencyUs;  // write to hand-off, per delivered frame
    // Counted by number (AccountStreamByNumber): delivered is the rays'
    // number, no ray is known to be stray, and only the intervals whose
    // rays and frames agree in number are paired ray for frame.
    bool byNumber = false;
    long intervals = 0;           // enabled intervals looked at
    long intervalsUnpaired = 0;   // of them, those not paired ray for frame: no latency

    // p in [0, 100]; 0 when there is nothing to measure.
    double LatencyPercentileUs(double p) const;
};

// The pipe keeps the order of frames and the reader hands them on in that
// order, so one forward walk pairs every ray with its frame. A ray is looked
// for among the frames of the stream that was the latest to begin when it
// arrived: a later stream had written nothing yet, and an earlier stream's
// reader had handed over all it ever would before the next stream began.
CStreamReport AccountStream(const std::vector<CStreamFrame>& frames,
                            const std::vector<CHostRay>& rays, LONGLONG enabledFromQpc,
                            LONGLONG enabledUntilQpc);
// The same for a digitizer switched on and off: frames written while it was
// off are never counted as lost.
CStreamReport AccountStream(const std::vector<CStreamFrame>& frames,
                            const std::vector<CHostRay>& rays,
                            const std::vector<CEnabledInterval>& enabled);

// For smoothed rays, which are no longer their frames bit for bit: per
// enabled interval, the frames written while it lasted against the rays that
// arrived from its start until the next one began. A frame written after the
// last ray of an interval that the host switched off is excused, as above;
// likewise, rays beyond the interval's frames are of the frames still on
// their way when the host switched it on, written just before it while the
// digitizer was off. Where the numbers agree, the k-th ray is the k-th
// frame's, which gives its latency and the frames read; where they differ,
// or a ray would have come before its frame was written, the interval is
// only counted. A loss shows only in the counts, so a ray that is no frame
// cannot be found.
CStreamReport AccountStreamByNumber(const std::vector<CStreamFrame>& frames,
                                    const std::vector<CHostRay>& rays,
                                    const std::vector<CEnabledInterval>& enabled);

// Microseconds of the performance counter modulo 2^32: the clock of the
// frames' header timestamps.
DWORD QpcToHeaderMicroseconds(LONGLONG qpc);
