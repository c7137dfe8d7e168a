#include "SensorPose.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kRadiansPerDegree = kPi / 180.0;

// Below this, cos(elevation) is the rounding of an elevation of +-90 degrees
// (about 6e-17 for the nearest double), and the azimuth and roll taken apart
// would be noise: the whole turn goes to azimuth.
const double kGimbalCosine = 1e-12;

// Into (-180, 180]: atan2 may answer -180 exactly, which is the same turn.
double Wrapped(double degrees)
{
    return degrees <= -180.0 ? degrees + 360.0 : degrees;
}

}  // namespace

SensorRotation RotationFromAngles(const double angles[3])
{
    const double a = angles[0] * kRadiansPerDegree;
    const double e = angles[1] * kRadiansPerDegree;
    const double r = angles[2] * kRadiansPerDegree;
    const double ca = std::cos(a), sa = std::sin(a);
    const double ce = std::cos(e), se = std::sin(e);
    const double cr = std::cos(r), sr = std::sin(r);
    return {{{ca * ce, ca * se * sr - sa * cr, ca * se * cr + sa * sr},
             {sa * ce, sa * se * sr + ca * cr, sa * se * cr - ca * sr},
             {-se, ce * sr, ce * cr}}};
}

void AnglesFromRotation(const SensorRotation& rotation, double angles[3])
{
    const double(&m)[3][3] = rotation.m;
    // cos(elevation) from the first column rather than asin of one entry,
    // which loses its precision near +-90.
    const double ce = std::hypot(m[0][0], m[1][0]);
    const double elevation = std::atan2(-m[2][0], ce);
    double azimuth, roll;
    if (ce > kGimbalCosine) {
        azimuth = std::atan2(m[1][0], m[0][0]);
        roll = std::atan2(m[2][1], m[2][2]);
    } else {
        // With roll 0 the second column is (-sin a, cos a, 0).
        azimuth = std::atan2(-m[0][1], m[1][1]);
        roll = 0.0;
    }
    angles[0] = Wrapped(azimuth / kRadiansPerDegree);
    angles[1] = elevation / kRadiansPerDegree;
    angles[2] = Wrapped(roll / kRadiansPerDegree);
}

SensorPose StylusInReference(const SensorPose& stylus, const SensorPose& reference)
{
    const SensorRotation ref = RotationFromAngles(reference.orientation);
    const SensorRotation sty = RotationFromAngles(stylus.orientation);
    const double offset[3] = {stylus.position[0] - reference.position[0],
                              stylus.position[1] - reference.position[1],
                              stylus.position[2] - reference.position[2]};
    SensorPose relative;
    SensorRotation turn;
    for (int i = 0; i < 3; ++i) {
        // Row i of R_ref^T is column i of R_ref.
        relative.position[i] =
            ref.m[0][i] * offset[0] + ref.m[1][i] * offset[1] + ref.m[2][i] * offset[2];
        for (int j = 0; j < 3; ++j)
            turn.m[i][j] = ref.m[0][i] * sty.m[0][j] + ref.m[1][i] * sty.m[1][j] +
                           ref.m[2][i] * sty.m[2][j];
    }
    AnglesFromRotation(turn, relative.orientation);
    return relative;
}
