#include "CFrameReadLoop.h"

#include "CFrameBacklog.h"

#include <string.h>

namespace {

const DWORD kReadWaitMs = 500;

// How long a pressed frame's hand-over waits for its two trace lines to be
// written, so that they come before what the host makes of the ray. Output
// that is slower than that is not waited for again until it has caught up.
const DWORD kTraceWaitMs = 20;

const char kReadFailed[] = "PipeThreadProc: ReadPipe Failed\r\n";

}  // namespace

void CFrameReadLoop::Run()
{
    // Room for the largest frame: frames of 36 bytes fill the first part.
    unsigned char buffer[sizeof(ReferencedMotionFrame) * kReadFrames];
    CFrameBacklog backlog;
    const LONGLONG frequency = ReaderCounterFrequency();
    FramePeriod period(frequency);
    // The size is fixed before the reader is let go; frames of any other
    // size than the two records' could not be taken apart.
    const LONG expected = m_.owner.FrameSize();
    const DWORD frameBytes = static_cast<DWORD>(expected);
    const bool referenced = frameBytes == sizeof(ReferencedMotionFrame);
    if (frameBytes != sizeof(MotionFrame) && !referenced) {
        m_.traces.Write("PipeThreadProc: frames of %d bytes cannot be read\r\n",
                        static_cast<int>(expected));
        return;
    }
    const DWORD capacity = frameBytes * kReadFrames;
    while (!m_.stopping) {
        DWORD count = capacity;
        switch (ReadPipe(count, buffer)) {
        case readDone:
            break;
        case readStopped:
            continue;
        case readTimedOut:
        case readFailed:
            m_.traces.Write(kReadFailed);
            // The owner learns at once that the stream is gone, not merely quiet.
            if (m_.pipe.Broken())
                m_.news.pipeBroken = true;
            continue;
        }
        if (count < frameBytes || !backlog.IsWhole(count, capacity, frameBytes, m_.pipe)) {
            m_.traces.Write("PipeThreadProc: %d bytes read, %d bytes expected\r\n",
                            static_cast<int>(count), static_cast<int>(expected));
            backlog.Reset();
            // The short read's own bytes are lost with it; a torn backlog's
            // are dropped together with whatever waits behind them.
            const DWORD dropped = (count < frameBytes ? 0 : count) + DropWaitingBytes();
            if (dropped)
                m_.traces.Write("PipeThreadProc: %d bytes dropped to find the next frame\r\n",
                                static_cast<int>(dropped));
            continue;
        }
        // The frames of one read arrived together: one look at the clock.
        const LONGLONG now = ReaderCounterNow();
        m_.news.lastFrameMs = ReaderClockMs(now, frequency);
        for (DWORD i = 0; i < count / frameBytes; ++i) {
            // Once the stop is asked for, the frame whose read was completing
            // is the last to go: none of its batch follows it.
            if (i > 0 && m_.stopping)
                break;
            period.Arrived(now);
            // Copied out of the byte buffer: a frame of 36 bytes leaves the
            // reference unread.
            ReferencedMotionFrame frame;
            memcpy(&frame, buffer + i * frameBytes, frameBytes);
            HandOver(frame, referenced, period.Seconds());
        }
    }
    TraceWithoutPosition();
}

void CFrameReadLoop::HandOver(const ReferencedMotionFrame& frame, bool referenced, double period)
{
    if (!m_.owner.IsDigitizerEnabled())
        return;
    const MotionFrame& stylus = frame.stylus;
    // Checked before the chain, whose smoothing one such value would spoil
    // for good.
    if (!HasFinitePosition(stylus)) {
        ++m_withoutPosition;
        ++m_.news.framesWithoutPosition;
        return;
    }
    if (referenced && !HasFiniteReference(frame)) {
        ++m_withoutReference;
        ++m_.news.framesWithoutPosition;
        return;
    }
    TraceWithoutPosition();

    ON_3dRay ray;
    const unsigned int flags =
        referenced ? ReferencedFrameToRay(frame, ray) : MotionFrameToRay(stylus, ray);
    // The traces show station 1 as the frame carried it.
    if (flags) {
        m_.traces.Write("pPos: %x, pSty: %x, pOri: %x\r\n",
                        static_cast<unsigned>(reinterpret_cast<UINT_PTR>(stylus.pos)),
                        static_cast<unsigned>(reinterpret_cast<UINT_PTR>(&stylus.sty)),
                        static_cast<unsigned>(reinterpret_cast<UINT_PTR>(stylus.ori)));
        const unsigned last = m_.traces.Write(
            "Point: %f  %f  %f  , Button State %d, Ori: %f %f %f\r\n", stylus.pos[0],
            stylus.pos[1], stylus.pos[2], 1, stylus.ori[0], stylus.ori[1], stylus.ori[2]);
        m_.traces.WaitWritten(last, kTraceWaitMs);
    }
    m_.rays.SendFrameRay(ray, flags, period);
    m_.owner.CountFrame();
}

void CFrameReadLoop::TraceWithoutPosition()
{
    if (m_withoutPosition)
        m_.traces.Write("PipeThreadProc: %d frames not handed over: their position is not a "
                        "number\r\n",
                        m_withoutPosition);
    if (m_withoutReference)
        m_.traces.Write("PipeThreadProc: %d frames not handed over: the reference's pose is "
                        "not a number\r\n",
                        m_withoutReference);
    m_withoutPosition = 0;
    m_withoutReference = 0;
}

// The pipe is a byte stream, and the reader cannot find where a frame begins
// without reading the library's header. After a torn frame it therefore
// throws away everything the pipe holds at that moment: each whole write
// that follows starts a frame again. Returns the bytes dropped.
DWORD CFrameReadLoop::DropWaitingBytes()
{
    unsigned char scratch[sizeof(ReferencedMotionFrame) * kReadFrames];
    DWORD dropped = 0;
    for (DWORD left = m_.pipe.BytesWaiting(); left > 0;) {
        DWORD count = left < sizeof(scratch) ? left : static_cast<DWORD>(sizeof(scratch));
        if (ReadPipe(count, scratch) != readDone || count == 0)
            break;
        dropped += count;
        left -= count < left ? count : left;
    }
    return dropped;
}

// One overlapped read of count bytes from the pipe; on readDone, count holds
// the bytes read. The read's own end decides what is told, not whether a
// stop has been asked for meanwhile: a read that the stop request ended is no
// failure; one that failed, because the writer went, or timed out, is.
CFrameReadLoop::ReadEnd CFrameReadLoop::ReadPipe(DWORD& count, void* buffer)
{
    const DWORD wanted = count;
    count = 0;
    const bool started = m_.pipe.StartRead(buffer, wanted);
    const DWORD wait = WaitForRead(started);
    if (wait == WAIT_OBJECT_0)
        return m_.pipe.FinishRead(count) ? readDone : readFailed;
    // A read that failed at once waits out its time like any other; the
    // stop that cuts that wait short is what ended it.
    if (!started)
        return wait == WAIT_OBJECT_0 + 1 ? readStopped : readFailed;
    // A read that completed before the cancel took effect keeps its frames,
    // and one that failed on its own, as the stop came, is a failure.
    switch (m_.pipe.CancelRead(count)) {
    case CMotionPipe::cancelDone:
        return readDone;
    case CMotionPipe::cancelFailed:
        return readFailed;
    case CMotionPipe::cancelCancelled:
        break;
    }
    return wait == WAIT_OBJECT_0 + 1 ? readStopped : readTimedOut;
}

// Waits at most 500 ms for the read to complete; WAIT_OBJECT_0 + 1 when the
// stop request ended the wait. A question whether the pipe is empty is
// answered on the way, from what the reader knows: a read that is still
// waiting found nothing, and one that failed at once has a broken pipe
// behind it, which holds nothing either. Such a question, which only a
// reconnect asks, starts the wait afresh.
DWORD CFrameReadLoop::WaitForRead(bool readStarted)
{
    const HANDLE events[] = {m_.pipe.ReadEvent(), m_.stop, m_.drain.Question()};
    for (;;) {
        const DWORD wait = WaitForMultipleObjects(3, events, FALSE, kReadWaitMs);
        if (wait != WAIT_OBJECT_0 + 2)
            return wait;
        if (!readStarted || m_.pipe.ReadPending())
            m_.drain.Answer();
        else
            Sleep(0);  // the read has its bytes; the completion wakes the next wait
    }
}
