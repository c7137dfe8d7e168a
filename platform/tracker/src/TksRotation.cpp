/*
 * Implements the convention of TksRotation.h in double precision: matrices from angles and back,
 * the product, the inverse and applying a matrix to a vector.
 */
#include <math.h>

#include "TksRotation.h"

namespace {
const double kPi = 3.14159265358979323846;
const double kRadians = kPi / 180.0;
const double kDegrees = 180.0 / kPi;

// atan2 gives [-180, 180] and a float may round onto -180: both ends of
// the turn are written as 180.
float HalfOpenDegrees(double angle)
{
    float f = static_cast<float>(angle);
    // Example: -180 becomes 180.
    if (f <= -180.0f)
        f += 360.0f;
    return f;
}
}  // namespace

TksRotation TksRotationFromAngles(double azimuth, double elevation, double roll)
{
    const double ca = cos(azimuth * kRadians), sa = sin(azimuth * kRadians);
    const double ce = cos(elevation * kRadians), se = sin(elevation * kRadians);
    const double cr = cos(roll * kRadians), sr = sin(roll * kRadians);
    // This is Rz*Ry*Rx multiplied out. Azimuth 90 alone gives column 0 = (0, 1, 0): the sensor's x
    // lies along the tracker's y.
    TksRotation r = {{
        { ca * ce, ca * se * sr - sa * cr, ca * se * cr + sa * sr },
        { sa * ce, sa * se * sr + ca * cr, sa * se * cr - ca * sr },
        { -se, ce * sr, ce * cr },
    }};
    return r;
}

TksRotation TksRotationFromAngles(const float angles[3])
{
    return TksRotationFromAngles(angles[0], angles[1], angles[2]);
}

void TksRotationToAngles(const TksRotation& r, float angles[3])
{
    // hypot gives |cos elevation|, which is never negative, so elevation stays in [-90, 90]. The
    // test below is on the float as written, so a value that rounds to 90 takes the gimbal branch.
    const double elevation = atan2(-r.m[2][0], hypot(r.m[0][0], r.m[1][0])) * kDegrees;
    const float written = static_cast<float>(elevation);
    // An elevation that is written as +-90 leaves no roll of its own: the
    // azimuth takes the turn about z, so that the angles read back give R.
    if (written == 90.0f || written == -90.0f) {
        // Example: azimuth 30, elevation 90, roll 10 reads back as 20, 90, 0, which gives the same
        // matrix.
        angles[0] = HalfOpenDegrees(atan2(-r.m[0][1], r.m[1][1]) * kDegrees);
        angles[1] = written;
        angles[2] = 0.0f;
        return;
    }
    angles[0] = HalfOpenDegrees(atan2(r.m[1][0], r.m[0][0]) * kDegrees);
    angles[1] = written;
    angles[2] = HalfOpenDegrees(atan2(r.m[2][1], r.m[2][2]) * kDegrees);
}

TksRotation TksRotationCompose(const TksRotation& a, const TksRotation& b)
{
    TksRotation c;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            c.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
    return c;
}

// A rotation matrix is orthogonal, so its transpose is its inverse.
TksRotation TksRotationInverse(const TksRotation& r)
{
    TksRotation t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = r.m[j][i];
    }
    return t;
}

void TksRotationApply(const TksRotation& r, const double v[3], double out[3])
{
    // The temporary lets out be the same array as v.
    double o[3];
    for (int i = 0; i < 3; ++i)
        o[i] = r.m[i][0] * v[0] + r.m[i][1] * v[1] + r.m[i][2] * v[2];
    for (int i = 0; i < 3; ++i)
        out[i] = o[i];
}
