/*
 * Reads a simulated frame's bytes into its values and checks a host ray against them by the exact
 * bits of each value widened to double.
 */
#include "SimulatedFrames.h"

#include <string.h>

FrameValues ValuesOf(const TksSimFrame& frame)
{
    FrameValues v;
    v.sequence = TksSim_FrameSequence(frame.bytes);
    memcpy(v.pos, frame.bytes + 8, 12);
    memcpy(&v.sty, frame.bytes + 20, 4);
    memcpy(v.ori, frame.bytes + 24, 12);
    return v;
}

namespace {
bool SameBits(double ray, float frame)
{
    // Widening a float is exact, so any smoothing or rounding of the ray's value shows up as
    // different bits.
    const double widened = frame;
    return memcmp(&ray, &widened, sizeof(double)) == 0;
}
}  // namespace

bool SameFrame(const CHostRay& ray, const FrameValues& v)
{
    return SameBits(ray.ray.m_P.x, v.pos[0]) && SameBits(ray.ray.m_P.y, v.pos[1]) &&
           SameBits(ray.ray.m_P.z, v.pos[2]) && SameBits(ray.ray.m_V.x, v.ori[0]) &&
           SameBits(ray.ray.m_V.y, v.ori[1]) && SameBits(ray.ray.m_V.z, v.ori[2]);
}
