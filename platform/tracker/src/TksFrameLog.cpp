#include <string.h>

#include <new>
#include <vector>

#include "TksFrameLog.h"
#include "TksHandle.h"

namespace {
TksCriticalSection g_lock;
std::vector<TksSimFrame> g_frames;
LONG g_count = 0;
}

bool TksFrameLogRestart(int capacity)
{
    TksLock lock(g_lock);
    g_count = 0;
    if (capacity < 0)
        capacity = 0;
    try {
        std::vector<TksSimFrame> frames(static_cast<size_t>(capacity));
        g_frames.swap(frames);
    } catch (const std::bad_alloc&) {
        std::vector<TksSimFrame>().swap(g_frames);
        return false;
    }
    return true;
}

bool TksFrameLogAppend(const unsigned char* bytes, DWORD size, LONGLONG writtenQpc)
{
    TksLock lock(g_lock);
    if (static_cast<size_t>(g_count) >= g_frames.size() || size > sizeof(TksSimFrame::bytes))
        return false;
    TksSimFrame& f = g_frames[static_cast<size_t>(g_count)];
    memset(f.bytes, 0, sizeof(f.bytes));
    memcpy(f.bytes, bytes, size);
    f.size = size;
    f.writtenQpc = writtenQpc;
    ++g_count;
    return true;
}

void TksFrameLogRemoveLast()
{
    TksLock lock(g_lock);
    if (g_count > 0)
        --g_count;
}

BOOL TksFrameLogGet(LONG index, TksSimFrame* frame)
{
    TksLock lock(g_lock);
    if (frame == nullptr || index < 0 || index >= g_count)
        return FALSE;
    *frame = g_frames[static_cast<size_t>(index)];
    return TRUE;
}

LONG TksFrameLogCount()
{
    TksLock lock(g_lock);
    return g_count;
}
