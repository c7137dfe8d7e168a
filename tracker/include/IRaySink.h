// One link of the chain that a frame's ray travels from the reader to the
// host: each link takes the ray, may change it, and hands it to the next.
// Every call comes on the reader's thread.
#pragma once

#include "ON_3dRay.h"

class IRaySink {
public:
    // flags: the button's, 1 while pressed. period: the device's frame
    // period in seconds, as measured over many frames.
    virtual void SendFrameRay(const ON_3dRay& ray, unsigned int flags, double period) = 0;

protected:
    ~IRaySink() = default;
};
