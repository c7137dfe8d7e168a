// Where the simulated stylus goes: a built-in path or a recorded file, and
// what the sensor reads of it with its noise.
#pragma once

#include <vector>

#include "TksNoise.h"

struct TksSample {
    float pos[3];   // inches
    int sty;        // 1 pressed
    float ori[3];   // azimuth, elevation, roll in degrees
};

// Frame k (from 0) of the built-in loop.
void TksDefaultPathSample(int k, int pressEvery, int pressFrames, TksSample* sample);
// Frame k of a straight line at a constant step, from a fixed start and at a
// fixed orientation; step 0 is a stylus held still there.
void TksLinePathSample(int k, double inchesPerFrame, int pressEvery, int pressFrames, TksSample* sample);

class TksMotionSource {
public:
    TksMotionSource();

    // frames 0: the path never ends.
    void UseDefaultPath(int frames, int pressEvery, int pressFrames);
    void UseLine(double inchesPerFrame, int frames, int pressEvery, int pressFrames);
    void UseRecording(std::vector<TksSample>& frames);
    void UseNoise(const TksNoise& noise) { m_noise = noise; }

    // False once the source is exhausted. sample: what the sensor reads;
    // truth, if asked for: where the stylus really is.
    bool Next(TksSample* sample, TksSample* truth = nullptr);

private:
    enum Kind { DefaultPath, Line, Recording };

    Kind m_kind;
    std::vector<TksSample> m_recording;
    int m_nNext;
    int m_nFrames;
    int m_nPressEvery;
    int m_nPressFrames;
    double m_dStep;
    TksNoise m_noise;
};
