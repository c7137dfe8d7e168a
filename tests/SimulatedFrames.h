// The simulated tracker's frames as the host's rays should show them, for
// tests that follow frames through the reader to the host.
#pragma once

#include <windows.h>

#include "CHostDigitizer.h"
#include "TksSim.h"

struct FrameValues {
    DWORD sequence;
    float pos[3];
    int sty;
    float ori[3];
};

FrameValues ValuesOf(const TksSimFrame& frame);

// The ray holds the frame's values widened, bit for bit.
bool SameFrame(const CHostRay& ray, const FrameValues& v);
