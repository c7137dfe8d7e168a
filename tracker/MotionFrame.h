// One frame of the tracker's continuous stream as it arrives in the pipe.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <cmath>

#include "ON_3dRay.h"
#include "SensorPose.h"

#pragma pack(push, 1)
struct MotionFrame {
    uint8_t header[8];  // the library's own; not interpreted here
    float pos[3];       // station 1, inches
    int32_t sty;        // stylus button: exactly 1 means pressed
    float ori[3];       // station 1 orientation, as the library reports it
};

static_assert(sizeof(MotionFrame) == 36, "a frame is 36 bytes");
static_assert(offsetof(MotionFrame, pos) == 8, "position follows the header");
static_assert(offsetof(MotionFrame, sty) == 20, "stylus word follows the position");
static_assert(offsetof(MotionFrame, ori) == 24, "orientation comes last");

// With the reference sensor, station 2 reports the same items after station
// 1, in the same order: 8 + 28 + 28 bytes. Its stylus word is carried and
// ignored.
struct ReferencedMotionFrame {
    MotionFrame stylus;  // the header and station 1, as a frame without a reference
    float refPos[3];     // station 2, inches
    int32_t refSty;      // not a button: ignored
    float refOri[3];     // station 2 orientation
};
#pragma pack(pop)

static_assert(sizeof(ReferencedMotionFrame) == 64, "a frame with a reference is 64 bytes");
static_assert(offsetof(ReferencedMotionFrame, refPos) == 36, "station 2 follows station 1");
static_assert(offsetof(ReferencedMotionFrame, refOri) == 52, "station 2's orientation comes last");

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

// The reference's pose must be numbers as well: the relative pose of any
// other would be no number at all.
inline bool HasFiniteReference(const ReferencedMotionFrame& frame)
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(frame.refPos[i]) || !std::isfinite(frame.refOri[i]))
            return false;
    }
    return true;
}

// The ray of a frame with a reference: the stylus in the reference's frame,
// its direction the relative orientation's three values (SensorPose.h),
// passed as the values of a frame without a reference are. The button is
// station 1's.
inline unsigned int ReferencedFrameToRay(const ReferencedMotionFrame& frame, ON_3dRay& ray)
{
    const MotionFrame& stylus = frame.stylus;
    const SensorPose relative = StylusInReference(
        {{stylus.pos[0], stylus.pos[1], stylus.pos[2]}, {stylus.ori[0], stylus.ori[1], stylus.ori[2]}},
        {{frame.refPos[0], frame.refPos[1], frame.refPos[2]},
         {frame.refOri[0], frame.refOri[1], frame.refOri[2]}});
    ray.m_P = ON_3dPoint(relative.position[0], relative.position[1], relative.position[2]);
    ray.m_V = ON_3dVector(relative.orientation[0], relative.orientation[1], relative.orientation[2]);
    return IsButtonPressed(stylus) ? 1u : 0u;
}
