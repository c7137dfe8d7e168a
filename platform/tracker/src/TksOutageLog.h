// Process-wide record of the device's losses, so that a host can account
// for each one: when the device went, when it answered discovery again and
// when a discovery found it.
#pragma once

#include "TksSim.h"

// A loss, from the device thread as the device goes.
void TksOutageLogLost(LONGLONG lostQpc, LONGLONG backQpc);
// The first discovery that found the device again after the loss that
// started at lostQpc; nothing when that loss is no longer kept.
void TksOutageLogFound(LONGLONG lostQpc, LONGLONG foundQpc);
BOOL TksOutageLogGet(LONG index, TksSimOutage* outage);
LONG TksOutageLogCount();
void TksOutageLogClear();
