// The reader's loop over an open pipe: takes frames out many at a time,
// drops what a tear spoils, answers the owner's question whether the pipe is
// empty, traces what the trace lines promise, and hands each frame's ray
// down the chain while the host has the digitizer enabled. Ends when asked
// to stop; the frame whose read was completing as the stop came is the last
// one handed over.
#pragma once

#include <windows.h>

#include <atomic>

#include "CDrainHandshake.h"
#include "CMotionPipe.h"
#include "CTraceWriter.h"
#include "FramePeriod.h"
#include "IPipeReaderOwner.h"
#include "IRaySink.h"
#include "MotionFrame.h"
#include "ReaderNews.h"

class CFrameReadLoop {
public:
    struct Links {
        CMotionPipe& pipe;
        CTraceWriter& traces;
        CDrainHandshake& drain;
        IPipeReaderOwner& owner;
        IRaySink& rays;
        ReaderNews& news;
        const std::atomic<bool>& stopping;  // set before stop is signalled
        HANDLE stop;                        // manual reset: the owner asks the reader to end
    };
    explicit CFrameReadLoop(const Links& links) : m_(links) {}
    CFrameReadLoop(const CFrameReadLoop&) = delete;
    CFrameReadLoop& operator=(const CFrameReadLoop&) = delete;

    void Run();

    // Frames are taken out of the pipe up to this many at a time.
    enum { kReadFrames = 64 };

private:
    enum ReadEnd { readDone, readStopped, readTimedOut, readFailed };
    ReadEnd ReadPipe(DWORD& count, void* buffer);
    DWORD WaitForRead(bool readStarted);
    DWORD DropWaitingBytes();
    // referenced: the frame carries the reference sensor, whose frame the
    // ray is given in.
    void HandOver(const ReferencedMotionFrame& frame, bool referenced, double period);
    void TraceWithoutPosition();

    Links m_;
    // The current run of frames not handed over: without a position, and
    // with a reference whose pose is not a number.
    int m_withoutPosition = 0;
    int m_withoutReference = 0;
};
