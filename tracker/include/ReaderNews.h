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

// The reader's one clock, the performance counter. It reads it once a read
// anyway, to measure the frame period; a second clock would cost a call more.
inline LONGLONG ReaderCounterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

inline LONGLONG ReaderCounterFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// The counter in milliseconds.
inline DWORD ReaderClockMs(LONGLONG counter, LONGLONG frequency)
{
    const LONGLONG perMs = frequency >= 1000 ? frequency / 1000 : 1;
    return static_cast<DWORD>(counter / perMs);
}

inline DWORD ReaderClockMsNow()
{
    return ReaderClockMs(ReaderCounterNow(), ReaderCounterFrequency());
}
