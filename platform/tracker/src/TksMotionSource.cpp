#include <math.h>

#include "TksMotionSource.h"

namespace {
const double kTwoPi = 6.283185307179586;

double Wave(int k, double period, double phase)
{
    // Reduce first: sin of a large argument loses the precision that keeps
    // consecutive frames apart on an endless path.
    double cycles = fmod(static_cast<double>(k) / period, 1.0);
    return sin(kTwoPi * cycles + phase);
}
}

void TksDefaultPathSample(int k, int pressEvery, int pressFrames, TksSample* s)
{
    // A 3:2 loop over the desk with a slow swell in height; the periods share
    // no extreme at a whole frame, so x or y always moves.
    s->pos[0] = static_cast<float>(6.0 * Wave(k, 720.0, 0.0));
    s->pos[1] = static_cast<float>(4.0 * Wave(k, 480.0, 0.5));
    s->pos[2] = static_cast<float>(10.0 + 1.5 * Wave(k, 3001.0, 0.0));
    s->ori[0] = static_cast<float>(30.0 * Wave(k, 900.0, 0.0));
    s->ori[1] = static_cast<float>(20.0 * Wave(k, 1100.0, 1.0));
    s->ori[2] = static_cast<float>(10.0 * Wave(k, 1300.0, 2.0));

    // The first press comes half a period in: a stream that starts pressed
    // would hide the press edge from whoever tests for it.
    s->sty = 0;
    if (pressEvery > 0 && pressFrames > 0) {
        const int first = pressEvery / 2;
        if (k >= first && (k - first) % pressEvery < pressFrames)
            s->sty = 1;
    }
}

TksMotionSource::TksMotionSource()
    : m_bRecording(false), m_nNext(0), m_nFrames(0), m_nPressEvery(0), m_nPressFrames(0)
{
}

void TksMotionSource::UseDefaultPath(int frames, int pressEvery, int pressFrames)
{
    m_bRecording = false;
    m_recording.clear();
    m_nNext = 0;
    m_nFrames = frames;
    m_nPressEvery = pressEvery;
    m_nPressFrames = pressFrames;
}

void TksMotionSource::UseRecording(std::vector<TksSample>& frames)
{
    m_bRecording = true;
    m_recording.swap(frames);
    m_nNext = 0;
    m_nFrames = static_cast<int>(m_recording.size());
}

bool TksMotionSource::Next(TksSample* sample)
{
    if (m_bRecording) {
        if (m_nNext >= m_nFrames)
            return false;
        *sample = m_recording[static_cast<size_t>(m_nNext++)];
        return true;
    }
    if (m_nFrames > 0 && m_nNext >= m_nFrames)
        return false;
    TksDefaultPathSample(m_nNext, m_nPressEvery, m_nPressFrames, sample);
    // An endless path wraps its index long before int overflows.
    m_nNext = (m_nNext + 1) % 2000000000;
    return true;
}
