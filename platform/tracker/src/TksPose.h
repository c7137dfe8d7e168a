// Where a simulated sensor is and how it is turned, in the tracker's frame,
// kept in double precision until a frame is written.
#pragma once

#include "TksRotation.h"

struct TksSample;

struct TksPose {
    double pos[3];
    TksRotation rot;
};

TksPose TksPoseOf(const TksSample& sample);
// The pose as a sensor writes it: floats, angles in the convention; sty 0.
void TksPoseToSample(const TksPose& pose, TksSample* sample);
// outer * inner: a pose given in outer's frame, taken to outer's parent.
TksPose TksPoseCompose(const TksPose& outer, const TksPose& inner);
// The pose of inner seen from outer's frame.
TksPose TksPoseRelative(const TksPose& outer, const TksPose& inner);
