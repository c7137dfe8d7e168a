// Process-wide record of where the sensors really were for each frame the
// device produced, so that a test or a measurement can compare what a reader
// received with the truth behind the sensor's noise.
#pragma once

#include "TksSim.h"

// Empties the log and makes room for capacity frames up front, so that the
// device thread never allocates.
bool TksTruthLogRestart(int capacity);
// Frames go in in the order produced, with consecutive sequence numbers.
void TksTruthLogAppend(const TksSimTruePoses& poses);
BOOL TksTruthLogGet(DWORD sequence, TksSimTruePoses* poses);
