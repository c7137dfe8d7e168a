/*
 * Yields station 2's pose frame by frame in one of three modes. Each Use call picks a mode and
 * restarts the frame count, and each Next advances it.
 */
#include <math.h>

#include "TksMotionSource.h"
#include "TksReferenceMotion.h"

namespace {
TksPose PoseOf(const float pose[6])
{
    TksPose p;
    for (int i = 0; i < 3; ++i)
        p.pos[i] = pose[i];
    p.rot = TksRotationFromAngles(pose + 3);
    return p;
}
}  // namespace

TksReferenceMotion::TksReferenceMotion()
    : m_kind(Still), m_start(), m_center(), m_step(0.0), m_nNext(0)
{
    // All zeros: the origin with the identity turn.
    const float identity[6] = {};
    m_start = PoseOf(identity);
}

void TksReferenceMotion::UseStill(const float pose[6])
{
    m_kind = Still;
    m_start = PoseOf(pose);
    m_recording.clear();
    m_nNext = 0;
}

void TksReferenceMotion::UseTurn(const float pose[6], const float center[3], double degreesPerFrame)
{
    // Resets the pose, recording and frame count before switching to turning.
    UseStill(pose);
    m_kind = Turn;
    for (int i = 0; i < 3; ++i)
        m_center[i] = center[i];
    m_step = degreesPerFrame;
}

void TksReferenceMotion::UseRecording(std::vector<TksSample>& poses)
{
    m_kind = Recording;
    // Swaps, so the caller's vector gets back the previous recording.
    m_recording.swap(poses);
    m_nNext = 0;
}

TksPose TksReferenceMotion::Next()
{
    const long long k = m_nNext++;
    if (m_kind == Recording) {
        if (m_recording.empty())
            return m_start;
        const size_t last = m_recording.size() - 1;
        // Past the end the last pose repeats: with three poses, frames 0, 1, 2, 2, 2.
        const size_t at = static_cast<size_t>(k) < last ? static_cast<size_t>(k) : last;
        return TksPoseOf(m_recording[at]);
    }
    if (m_kind == Still)
        return m_start;
    // Reduced to one turn first, so that a long stream keeps its precision.
    const double angle = fmod(m_step * static_cast<double>(k), 360.0);
    TksPose turn;
    turn.rot = TksRotationFromAngles(angle, 0.0, 0.0);
    turn.pos[0] = turn.pos[1] = turn.pos[2] = 0.0;
    // The start is shifted so that center is the origin, turned about z, and shifted back.
    TksPose fromCenter = m_start;
    for (int i = 0; i < 3; ++i)
        fromCenter.pos[i] -= m_center[i];
    TksPose p = TksPoseCompose(turn, fromCenter);
    for (int i = 0; i < 3; ++i)
        p.pos[i] += m_center[i];
    return p;
}
