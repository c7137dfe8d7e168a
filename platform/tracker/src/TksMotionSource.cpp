#include <math.h>

#include "TksMotionSource.h"

namespace {
const double kTwoPi = 6.283185307179586;

// The line runs along (0.6, 0.8, 0), a unit vector with exact components,
// from a corner of the desk, with the stylus tilted as a hand holds it.
const double kLineStart[3] = { -6.0, -8.0, 10.0 };
const double kLineDirection[3] = { 0.6, 0.8, 0.0 };
const float kLineOrientation[3] = { 30.0f, 20.0f, 10.0f };

double Wave(int k, double period, double phase)
{
    // Reduce first: sin of a large argument loses the precision that keeps
    // consecutive frames apart on an endless path.
    double cycles = fmod(static_cast<double>(k) / period, 1.0);
    return sin(kTwoPi * cycles + phase);
}

// The first press comes half a period in: a stream that starts pressed
// would hide the press edge from whoever tests for it.
int Pressed(int k, int pressEvery, int pressFrames)
{
    if (pressEvery <= 0 || pressFrames <= 0)
        return 0;
    const int first = pressEvery / 2;
    return k >= first && (k - first) % pressEvery < pressFrames ? 1 : 0;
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
    s->sty = Pressed(k, pressEvery, pressFrames);
}

void TksLinePathSample(int k, double inchesPerFrame, int pressEvery, int pressFrames, TksSample* s)
{
    const double along = inchesPerFrame * k;
    for (int i = 0; i < 3; ++i) {
        s->pos[i] = static_cast<float>(kLineStart[i] + kLineDirection[i] * along);
        s->ori[i] = kLineOrientation[i];
    }
    s->sty = Pressed(k, pressEvery, pressFrames);
}

TksMotionSource::TksMotionSource()
    : m_kind(DefaultPath), m_nNext(0), m_nFrames(0), m_nPressEvery(0), m_nPressFrames(0), m_dStep(0.0)
{
}

void TksMotionSource::UseDefaultPath(int frames, int pressEvery, int pressFrames)
{
    m_kind = DefaultPath;
    m_recording.clear();
    m_nNext = 0;
    m_nFrames = frames;
    m_nPressEvery = pressEvery;
    m_nPressFrames = pressFrames;
}

void TksMotionSource::UseLine(double inchesPerFrame, int frames, int pressEvery, int pressFrames)
{
    UseDefaultPath(frames, pressEvery, pressFrames);
    m_kind = Line;
    m_dStep = inchesPerFrame;
}

void TksMotionSource::UseRecording(std::vector<TksSample>& frames)
{
    m_kind = Recording;
    m_recording.swap(frames);
    m_nNext = 0;
    m_nFrames = static_cast<int>(m_recording.size());
}

bool TksMotionSource::Next(TksSample* sample, TksSample* truth)
{
    TksSample s;
    if (m_kind == Recording) {
        if (m_nNext >= m_nFrames)
            return false;
        s = m_recording[static_cast<size_t>(m_nNext++)];
    } else {
        if (m_nFrames > 0 && m_nNext >= m_nFrames)
            return false;
        if (m_kind == Line)
            TksLinePathSample(m_nNext, m_dStep, m_nPressEvery, m_nPressFrames, &s);
        else
            TksDefaultPathSample(m_nNext, m_nPressEvery, m_nPressFrames, &s);
        // An endless path wraps its index long before int overflows.
        m_nNext = (m_nNext + 1) % 2000000000;
    }
    if (truth != nullptr)
        *truth = s;
    m_noise.Apply(&s);
    *sample = s;
    return true;
}
