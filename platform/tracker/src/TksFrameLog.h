// Process-wide copy of the frames that the device wrote into the pipe, so
// that a test can compare what a reader received with what was sent.
#pragma once

#include "TksSim.h"

// Empties the log and makes room for capacity frames up front, so that the
// device thread never allocates.
bool TksFrameLogRestart(int capacity);
// A frame goes in as its write starts, so that the log is never behind what
// a reader has seen; a write that then fails takes its frame out again.
bool TksFrameLogAppend(const unsigned char* bytes, DWORD size, LONGLONG writtenQpc);
void TksFrameLogRemoveLast();
BOOL TksFrameLogGet(LONG index, TksSimFrame* frame);
LONG TksFrameLogCount();
