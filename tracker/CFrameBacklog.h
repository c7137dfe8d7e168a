// Whether the frames a read took are whole, so that none is handed over
// that straddles two writes.
//
// The reader takes frames out of the pipe many at a time. A read that finds
// the pipe empty gets exactly one write, so it cannot straddle two; a read
// from a backlog takes what waits, up to its buffer. The bytes of a read that
// does not fill its buffer are whole writes, so a count that is not a whole
// number of frames shows a tear. A read that fills its buffer may have cut a
// backlog short: one look at what is left says whether the backlog as a whole
// is whole frames, and covers it to its end. So the pipe is looked at only in
// a backlog longer than the buffer, never frame by frame.
#pragma once

#include <windows.h>

class CFrameBacklog {
public:
    // After a read of count bytes into a buffer of capacity bytes: false when
    // the backlog it came from holds a tear. pipe.BytesWaiting() is asked
    // only when the read filled its buffer beyond what is known whole.
    template <typename Pipe>
    bool IsWhole(DWORD count, DWORD capacity, DWORD frameSize, const Pipe& pipe)
    {
        if (count % frameSize != 0) {
            m_wholeBytes = 0;
            return false;
        }
        if (count < capacity || m_wholeBytes >= count) {
            m_wholeBytes = m_wholeBytes > count ? m_wholeBytes - count : 0;
            return true;
        }
        m_wholeBytes = pipe.BytesWaiting();
        if (m_wholeBytes % frameSize == 0)
            return true;
        m_wholeBytes = 0;
        return false;
    }
    // What was known is void: the bytes ahead were dropped.
    void Reset() { m_wholeBytes = 0; }

private:
    DWORD m_wholeBytes = 0;  // bytes ahead known to be whole frames
};
