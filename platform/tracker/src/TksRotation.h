// The simulation's one orientation convention. A sensor's three angles are
// azimuth (about z), elevation (about y) and roll (about x), in degrees,
// right-handed; they turn the sensor's frame into the tracker's as
// R = Rz(azimuth) * Ry(elevation) * Rx(roll). Written angles keep azimuth
// and roll in (-180, 180] and elevation in [-90, 90]; at elevation +-90 the
// roll is 0 and the azimuth carries the whole turn about z.
#pragma once

struct TksRotation {
    double m[3][3];   // m[row][column]; column j is the sensor's axis j in the tracker's frame
};

TksRotation TksRotationFromAngles(const float angles[3]);
TksRotation TksRotationFromAngles(double azimuth, double elevation, double roll);
void TksRotationToAngles(const TksRotation& r, float angles[3]);
// a * b: first b, then a.
TksRotation TksRotationCompose(const TksRotation& a, const TksRotation& b);
TksRotation TksRotationInverse(const TksRotation& r);
void TksRotationApply(const TksRotation& r, const double v[3], double out[3]);
