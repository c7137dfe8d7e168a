// Where the simulated stylus goes: the built-in path or a recorded file.
#pragma once

#include <vector>

struct TksSample {
    float pos[3];   // inches
    int sty;        // 1 pressed
    float ori[3];   // azimuth, elevation, roll in degrees
};

// Frame k (from 0) of the built-in path.
void TksDefaultPathSample(int k, int pressEvery, int pressFrames, TksSample* sample);

class TksMotionSource {
public:
    TksMotionSource();

    // frames 0: the path never ends.
    void UseDefaultPath(int frames, int pressEvery, int pressFrames);
    void UseRecording(std::vector<TksSample>& frames);

    // False once the source is exhausted.
    bool Next(TksSample* sample);

private:
    bool m_bRecording;
    std::vector<TksSample> m_recording;
    int m_nNext;
    int m_nFrames;
    int m_nPressEvery;
    int m_nPressFrames;
};
