// One frame of the tracker's continuous stream as it arrives in the pipe.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <cmath>

#include "ON_3dRay.h"

#pragma pack(push, 1)
struct MotionFrame {
    uint8_t header[8];  // the library's own; not interpreted here
    float pos[3];       // station 1, inches
    int32_t sty;        // stylus button: exactly 1 means pressed
    float ori[3];       // station 1 orientation, as the library reports it
};
#pragma pack(pop)

static_assert(sizeof(MotionFrame) == 36, "a frame is 36 bytes");
static_assert(offsetof(MotionFrame, pos) == 8, "position follows the header");
static_assert(offsetof(MotionFrame, sty) == 20, "stylus word follows the position");
static_assert(offsetof(MotionFrame, ori) == 24, "orientation comes last");

// Pipe that the tracker library exports its frames into.
extern const wchar_t kMotionPipeName[];  // "//./pipe/TKSPnOPipe"

inline bool IsButtonPressed(const MotionFrame& frame)
{
    return frame.sty == 1;
}

// No stylus is ever at a point that is not a number or infinitely far, and a
// model that takes such a point is spoiled: such a frame is never handed on.
// The orientation is passed as it comes, whatever it holds.
inline bool HasFinitePosition(const MotionFrame& frame)
{
    return std::isfinite(frame.pos[0]) && std::isfinite(frame.pos[1]) && std::isfinite(frame.pos[2]);
}

// The ray the host receives for a frame: values widened, nothing converted
// or checked. Returns the button flags that go with it.
inline unsigned int MotionFrameToRay(const MotionFrame& frame, ON_3dRay& ray)
{
    ray.m_P = frame.pos;
    ray.m_V = frame.ori;
    return IsButtonPressed(frame) ? 1u : 0u;
}
