/*
 * Keeps every stream's written frames in a process-wide vector of Stream records, guarded by one
 * critical section so the device thread can append while a test reads. Each Stream's frames vector
 * is sized when the stream starts, and count marks how many slots hold frames, so an append only
 * copies into a slot. Reads without a stream index use the last record. Indexed reads count
 * streams from 0, oldest first, and a bad stream or frame index reads as absent.
 */
#include <string.h>

#include <new>
#include <vector>

#include "TksFrameLog.h"
#include "TksHandle.h"

namespace {

// count never exceeds frames.size(); the slots from count onward are room not yet used.
struct Stream {
    std::vector<TksSimFrame> frames;  // room made as the stream starts
    LONG count = 0;
};

TksCriticalSection g_lock;
std::vector<Stream> g_streams;  // oldest first; the last is the current or last stream

// Under the lock.
const Stream* StreamAt(LONG stream)
{
    if (stream < 0 || static_cast<size_t>(stream) >= g_streams.size())
        return nullptr;
    return &g_streams[static_cast<size_t>(stream)];
}

// Under the lock.
BOOL FrameOf(const Stream* stream, LONG index, TksSimFrame* frame)
{
    if (stream == nullptr || frame == nullptr || index < 0 || index >= stream->count)
        return FALSE;
    *frame = stream->frames[static_cast<size_t>(index)];
    return TRUE;
}

}  // namespace

bool TksFrameLogRestart(int capacity)
{
    if (capacity < 0)
        capacity = 0;
    TksLock lock(g_lock);
    try {
        // A stream that has ended keeps only the frames it holds.
        if (!g_streams.empty()) {
            Stream& ended = g_streams.back();
            // Copying the first count frames into a new vector and swapping releases the unused
            // room. For example, capacity 1000 with 40 frames written keeps 40.
            std::vector<TksSimFrame>(ended.frames.begin(), ended.frames.begin() + ended.count)
                .swap(ended.frames);
        }
        g_streams.emplace_back();
        g_streams.back().frames.resize(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        // Swapping with an empty vector frees the memory. With no stream left, Append and the
        // getters report nothing until a later Restart succeeds.
        std::vector<Stream>().swap(g_streams);
        return false;
    }
    return true;
}

bool TksFrameLogAppend(const unsigned char* bytes, DWORD size, LONGLONG writtenQpc)
{
    TksLock lock(g_lock);
    // A frame larger than a slot's byte array is refused, not cut short.
    if (g_streams.empty() || size > sizeof(TksSimFrame::bytes))
        return false;
    Stream& stream = g_streams.back();
    // Once a stream is full, each further frame is refused and goes unlogged.
    if (static_cast<size_t>(stream.count) >= stream.frames.size())
        return false;
    TksSimFrame& f = stream.frames[static_cast<size_t>(stream.count)];
    // Zeroing first leaves no bytes of an earlier frame past size.
    memset(f.bytes, 0, sizeof(f.bytes));
    memcpy(f.bytes, bytes, size);
    f.size = size;
    f.writtenQpc = writtenQpc;
    ++stream.count;
    return true;
}

void TksFrameLogRemoveLast()
{
    TksLock lock(g_lock);
    if (!g_streams.empty() && g_streams.back().count > 0)
        --g_streams.back().count;
}

BOOL TksFrameLogGet(LONG index, TksSimFrame* frame)
{
    TksLock lock(g_lock);
    // With no stream the index is -1, which StreamAt turns into null and FrameOf into FALSE.
    return FrameOf(StreamAt(static_cast<LONG>(g_streams.size()) - 1), index, frame);
}

LONG TksFrameLogCount()
{
    TksLock lock(g_lock);
    return g_streams.empty() ? 0 : g_streams.back().count;
}

LONG TksFrameLogStreamCount()
{
    TksLock lock(g_lock);
    return static_cast<LONG>(g_streams.size());
}

LONG TksFrameLogStreamFrameCount(LONG stream)
{
    TksLock lock(g_lock);
    const Stream* s = StreamAt(stream);
    return s ? s->count : 0;
}

BOOL TksFrameLogGetStreamFrame(LONG stream, LONG index, TksSimFrame* frame)
{
    TksLock lock(g_lock);
    return FrameOf(StreamAt(stream), index, frame);
}

void TksFrameLogForgetEarlierStreams()
{
    TksLock lock(g_lock);
    // The stream that is kept becomes index 0.
    if (g_streams.size() > 1)
        g_streams.erase(g_streams.begin(), g_streams.end() - 1);
}
