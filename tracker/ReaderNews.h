// What the reader has seen of its stream, written on its thread and read on
// the owner's: each a single atomic word.
#pragma once

#include <windows.h>

#include <atomic>

struct ReaderNews {
    // The pipe's writer has gone: a read failed for that reason, or the pipe
    // could not be opened.
    std::atomic<bool> pipeBroken{false};
    // When the last whole frame came (or the reader started), in
    // milliseconds of the performance counter (ReaderClockMs).
    std::atomic<DWORD> lastFrameMs{0};
    // Frames read whole but not handed over because their position was not
    // a finite number, over every stream so far.
    std::atomic<LONG> framesWithoutPosition{0};
};

// The performance counter in milliseconds. The reader reads the counter for
// each frame anyway, to measure the frame period; a second clock would cost
// a call a frame.
inline DWORD ReaderClockMs(LONGLONG counter, LONGLONG frequency)
{
    const LONGLONG perMs = frequency >= 1000 ? frequency / 1000 : 1;
    return static_cast<DWORD>(counter / perMs);
}
