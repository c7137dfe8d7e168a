// What the frame reader needs from the object that owns it, and all that it
// touches of it. The reader thread calls these; the owner answers from
// single atomic words, so no call blocks and none takes a lock.
#pragma once

#include <windows.h>

#include "ON_3dRay.h"
#include "StylusSmoother.h"

class IPipeReaderOwner {
public:
    // Tested before every pass: the reader loops while this holds.
    virtual bool KeepReading() const = 0;
    // The reader left its loop because KeepReading no longer held.
    virtual void OnReaderLeftLoop() = 0;

    // Whether the host takes rays now; read once per frame.
    virtual bool IsDigitizerEnabled() const = 0;
    // Bytes of one frame, fixed before the reader is let go.
    virtual LONG FrameSize() const = 0;

    // The smoothing the user chose; read once per frame, so a change takes
    // effect with the next one.
    virtual SmoothingLevel Smoothing() const = 0;
    // Goes up each time the host enables the digitizer: the smoothing then
    // starts afresh, so that the first ray after an enable is the frame's own.
    virtual LONG EnableCount() const = 0;

    // One frame for the host: its ray and its button flags.
    virtual void SendFrameRay(const ON_3dRay& ray, unsigned int flags) = 0;
    // Advances the frame count after each ray handed over.
    virtual void CountFrame() = 0;

    // The thread's last word, just before it gives back its library reference.
    virtual void OnReaderEnded() = 0;

protected:
    ~IPipeReaderOwner() = default;
};
