// Process-wide copy of the frames that the device wrote into the pipe, so
// that a test can compare what a reader received with what was sent. Every
// stream's frames are kept, so that a host can account for a session whose
// device was lost and came back.
#pragma once

#include "TksSim.h"

// Starts the log of a new stream with room for capacity frames up front, so
// that the device thread never allocates; the streams before it keep the
// frames they hold. Without the memory the whole log is dropped.
bool TksFrameLogRestart(int capacity);
// A frame goes in as its write starts, so that the log is never behind what
// a reader has seen; a write that then fails takes its frame out again.
bool TksFrameLogAppend(const unsigned char* bytes, DWORD size, LONGLONG writtenQpc);
void TksFrameLogRemoveLast();
// The current or last stream's frames.
BOOL TksFrameLogGet(LONG index, TksSimFrame* frame);
LONG TksFrameLogCount();
// Every kept stream's, oldest stream first.
LONG TksFrameLogStreamCount();
LONG TksFrameLogStreamFrameCount(LONG stream);
BOOL TksFrameLogGetStreamFrame(LONG stream, LONG index, TksSimFrame* frame);
// Drops the streams before the current or last one.
void TksFrameLogForgetEarlierStreams();
