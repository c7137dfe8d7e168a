// What the simulated sensors read each frame: the stylus (station 1) on its
// path and, when it is connected, the reference (station 2) fixed to the
// part, each with its noise. A stylus path given in the reference's frame
// is carried along with the part.
#pragma once

#include "TksMotionSource.h"
#include "TksNoise.h"
#include "TksReferenceMotion.h"

struct TksSensorFrame {
    TksSample stylus;             // station 1, in the tracker's frame
    bool hasReference;
    TksSample reference;          // station 2, in the tracker's frame; sty 0
    TksSample stylusInReference;  // station 1 seen from station 2 (truth only)
};

class TksSensorSource {
public:
    TksSensorSource();

    // The stylus's path; a noise of its own is not used.
    void UsePath(const TksMotionSource& path) { m_path = path; }
    // stylusInReference: the path is given in the reference's frame.
    void UseReference(const TksReferenceMotion& motion, bool stylusInReference);
    void UseNoise(const TksNoise& noise) { m_noise = noise; }

    // False once the path is exhausted. read: what the sensors write;
    // truth: where they really are.
    bool Next(TksSensorFrame* read, TksSensorFrame* truth);

private:
    TksMotionSource m_path;
    bool m_hasReference;
    bool m_stylusInReference;
    TksReferenceMotion m_reference;
    TksNoise m_noise;
};
