/*
 * Keeps, under one critical section, a preallocated array of true poses that the device thread
 * appends and readers look up by frame sequence number. Restart must come first to size the array;
 * appends past its capacity are dropped without notice, and a lookup finds a frame by its offset
 * from the first frame's sequence.
 */
#include <new>
#include <vector>

#include "TksHandle.h"
#include "TksTruthLog.h"

namespace {
TksCriticalSection g_lock;
std::vector<TksSimTruePoses> g_frames;
size_t g_count = 0;
}

bool TksTruthLogRestart(int capacity)
{
    TksLock lock(g_lock);
    g_count = 0;
    if (capacity < 0)
        capacity = 0;
    try {
        std::vector<TksSimTruePoses> frames(static_cast<size_t>(capacity));
        g_frames.swap(frames);
    } catch (const std::bad_alloc&) {
        // When allocation fails the log is left with no room at all, so every later append is
        // ignored until the next restart.
        std::vector<TksSimTruePoses>().swap(g_frames);
        return false;
    }
    return true;
}

void TksTruthLogAppend(const TksSimTruePoses& poses)
{
    TksLock lock(g_lock);
    if (g_count < g_frames.size())
        g_frames[g_count++] = poses;
}

BOOL TksTruthLogGet(DWORD sequence, TksSimTruePoses* poses)
{
    TksLock lock(g_lock);
    if (poses == nullptr || g_count == 0)
        return FALSE;
    // Sequence numbers run on across streams: the log's first decides.
    const DWORD index = sequence - g_frames[0].sequence;
    if (index >= g_count || g_frames[index].sequence != sequence)
        return FALSE;
    *poses = g_frames[index];
    return TRUE;
}
