// Process-wide counters of the simulated device, updated with interlocked
// operations from the host's thread and the device thread.
#pragma once

#include "TksSim.h"

TksSimStats& TksStats();
void TksStatsSnapshot(TksSimStats* out);
void TksStatsReset();
