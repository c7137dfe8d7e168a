// The demo's session: a host session that also reads the simulated tracker's
// figures, ends once the stylus path has been delivered, and accounts for
// every frame in its summary.
#pragma once

#include "CHostSession.h"
#include "COutageAccounting.h"
#include "CStreamAccounting.h"
#include "CTrackerStatistics.h"

class CDigitizingSession : public CHostSession {
public:
    explicit CDigitizingSession(const CHostSessionArgs& args);

protected:
    void OnLoaded() override;
    void OnTick() override;
    void OnBeforeDisable() override;
    void OnUnloaded() override;
    void PrintSummary() override;

private:
    // Rays that are not their frames bit for bit, smoothed or given in the
    // reference sensor's frame, are paired with frames by number.
    bool PairsByNumber();

    CTrackerStatistics m_tracker;
    // Frames with station 2 have come since the load: the plug-in gives
    // the stylus in the reference sensor's frame.
    bool m_referenceSeen = false;
    CStreamReport m_report;
    COutageReport m_outages;
    TksSimStats m_stats = {};
    DWORD m_streamEndedTick = 0;
    LONGLONG m_loadedQpc = 0;
    // The tracker's streams that began from here on are this load's: the
    // plug-in may start one before the host hears that it has loaded.
    LONGLONG m_streamsFromQpc = 0;
};
