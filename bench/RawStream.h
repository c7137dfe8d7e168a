// The reference stream: the simulated tracker driven directly by the
// benchmark, its pipe read by the raw overlapped loop.
#pragma once

#include <vector>

#include "CTKSdev.h"
#include "RawPipeReader.h"

class RawStream {
public:
    RawStream() = default;
    ~RawStream();
    RawStream(const RawStream&) = delete;
    RawStream& operator=(const RawStream&) = delete;

    // Connects the device, opens the pipe for the reader and starts the
    // stream of the current scenario. The reader takes `frames` frames and
    // ends; a suspended reader leaves them in the pipe until it is resumed.
    // withReference: stations 1 and 2 in the map, as the plug-in asks for
    // them with the reference sensor on, and the reader takes 64-byte frames.
    bool Start(size_t frames, bool readerSuspended, int framesPerRead = 1, bool withReference = false);
    RawPipeReader& Reader() { return m_reader; }
    // Stops the stream and lets go of the device, which closes the pipe: the
    // reader's next read fails and it ends.
    void StopDevice();
    // Waits for the reader to end and stops the device.
    const std::vector<RawRead>& Finish();

private:
    CTKSdev m_device;
    RawPipeReader m_reader;
    bool m_streaming = false;
};
