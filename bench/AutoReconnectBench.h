// The automatic reconnect as a user feels it and as the machine pays for
// it: how soon rays come again once the device is back, how long each
// attempt holds the host's thread, and what waiting for a device that never
// comes back costs in processor time.
#pragma once

#include <stddef.h>

#include <vector>

struct AutoReconnectFigures {
    bool ok = false;
    // From the device's return (the moment discovery finds it again) to the
    // first ray at the host, one per outage.
    std::vector<double> returnToFirstRayMs;
    // Dispatches of the plug-in's reconnect timer on the host's thread, call
    // to return: attempts that found nothing, attempts that brought the
    // stream back, and the tick that noticed the loss and let the device go.
    std::vector<double> failedAttemptMs;
    std::vector<double> successfulAttemptMs;
    std::vector<double> letGoMs;
    size_t dialogs = 0;  // shown during the outages: none expected

    // Waiting for a device lost for good, over waitSeconds. The plug-in's
    // reader is stopped then: its cost is its timer on the host's thread,
    // timed dispatch by dispatch (wall time, a fine-grained upper bound of
    // the processor time it takes there), and whatever threads other than
    // the host's the process has meanwhile (none expected).
    double waitSeconds = 0;
    double waitingTimerMsPerSecond = 0;
    double waitingOtherThreadsCpuMsPerSecond = 0;
    long waitingOtherThreads = 0;
    long streamingThreads = 0;  // the process's, for comparison
    // The coarse cross-check: the whole process's processor time while
    // waiting, and over as long again in the same host with no plug-in.
    double waitingCpuMsPerSecond = -1;
    double baselineCpuMsPerSecond = -1;

    // A device lost for good whose library takes slowDiscoveryMs to search
    // its ports: every dispatch of the timer after the let-go, call to
    // return (the discovery itself runs off the host's thread), the attempts
    // made, and the unload's call to return with a discovery in flight.
    int slowDiscoveryMs = 3000;
    std::vector<double> slowDiscoveryDispatchMs;
    int slowDiscoveryAttempts = 0;
    double slowDiscoveryUnloadMs = -1;

    double PlugInCpuMsPerSecond() const { return waitingTimerMsPerSecond + waitingOtherThreadsCpuMsPerSecond; }
};

// outages: device losses healed by themselves, their returns spread over
// one retry period; waitSeconds: each of the two spells of the wait.
AutoReconnectFigures AutoReconnectRuns(int outages, double waitSeconds);
