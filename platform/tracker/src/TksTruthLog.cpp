#include <new>
#include <vector>

#include "TksHandle.h"
#include "TksTruthLog.h"

namespace {
TksCriticalSection g_lock;
std::vector<TksSimTrueFrame> g_frames;
size_t g_count = 0;
}

bool TksTruthLogRestart(int capacity)
{
    TksLock lock(g_lock);
    g_count = 0;
    if (capacity < 0)
        capacity = 0;
    try {
        std::vector<TksSimTrueFrame> frames(static_cast<size_t>(capacity));
        g_frames.swap(frames);
    } catch (const std::bad_alloc&) {
        std::vector<TksSimTrueFrame>().swap(g_frames);
        return false;
    }
    return true;
}

void TksTruthLogAppend(const TksSimTrueFrame& frame)
{
    TksLock lock(g_lock);
    if (g_count < g_frames.size())
        g_frames[g_count++] = frame;
}

BOOL TksTruthLogGet(DWORD sequence, TksSimTrueFrame* frame)
{
    TksLock lock(g_lock);
    if (frame == nullptr || g_count == 0)
        return FALSE;
    // Sequence numbers run on across streams: the log's first decides.
    const DWORD index = sequence - g_frames[0].sequence;
    if (index >= g_count || g_frames[index].sequence != sequence)
        return FALSE;
    *frame = g_frames[index];
    return TRUE;
}
