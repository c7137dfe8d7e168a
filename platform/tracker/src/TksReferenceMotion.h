// How the simulated second sensor (station 2, fixed to the part) moves: held
// still, turning about a vertical axis, or replaying its own recording.
#pragma once

#include <vector>

#include "TksPose.h"

struct TksSample;

class TksReferenceMotion {
public:
    TksReferenceMotion();

    // pose: x y z, azimuth elevation roll.
    void UseStill(const float pose[6]);
    // Starts at pose and turns about the z axis through center.
    void UseTurn(const float pose[6], const float center[3], double degreesPerFrame);
    // The button words are ignored; after the last pose the part stays there.
    void UseRecording(std::vector<TksSample>& poses);

    // The pose of the next frame.
    TksPose Next();

private:
    enum Kind { Still, Turn, Recording };

    Kind m_kind;
    TksPose m_start;
    double m_center[3];
    double m_step;        // degrees a frame
    std::vector<TksSample> m_recording;
    long long m_nNext;
};
