/*
 * Smooths each frame ray's point and direction before passing it to the next stage, or passes the
 * ray unchanged while smoothing is off.
 */
#include "CSmoothingStage.h"

void CSmoothingStage::SendFrameRay(const ON_3dRay& frameRay, unsigned int flags, double period)
{
    const SmoothingLevel level = Level();
    const LONG enables = m_enables;
    // A new level or set of enables rebuilds the smoother, so history from earlier frames is
    // dropped.
    if (level != m_appliedLevel || enables != m_appliedEnables) {
        m_smoother = StylusSmoother(level);
        m_appliedLevel = level;
        m_appliedEnables = enables;
    }
    if (level == SmoothingLevel::Off) {
        m_next.SendFrameRay(frameRay, flags, period);
        return;
    }
    double point[3] = {frameRay.m_P.x, frameRay.m_P.y, frameRay.m_P.z};
    double direction[3] = {frameRay.m_V.x, frameRay.m_V.y, frameRay.m_V.z};
    m_smoother.Apply(point, direction, period);
    ON_3dRay ray;
    ray.m_P = ON_3dPoint(point[0], point[1], point[2]);
    ray.m_V = ON_3dVector(direction[0], direction[1], direction[2]);
    m_next.SendFrameRay(ray, flags, period);
}
