// What the frame reader needs from the object that owns it, and all that it
// touches of it besides the chain its rays go down (IRaySink). The reader
// thread calls these; the owner answers from single atomic words, so no call
// blocks and none takes a lock.
#pragma once

#include <windows.h>

class IPipeReaderOwner {
public:
    // Whether the host takes rays now; read once per frame.
    virtual bool IsDigitizerEnabled() const = 0;
    // Bytes of one frame, fixed before the reader is let go.
    virtual LONG FrameSize() const = 0;
    // Advances the frame count after each ray handed over.
    virtual void CountFrame() = 0;

protected:
    ~IPipeReaderOwner() = default;
};
