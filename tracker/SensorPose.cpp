#include "SensorPose.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kRadiansPerDegree = kPi / 180.0;

// Below this, cos(elevation) is the rounding of an elevation of +-90 degrees,
// and the azimuth and roll taken apart would be noise: the whole turn goes
// to azimuth.
const double kGimbalCosine = 1e-12;

// Beyond this many degrees (far past any turn a tracker reports) whole
// quarter turns no longer come off exactly; such an angle, or one that is
// not a number, goes to the C runtime's own functions.
const double kSeriesDegreesLimit = 1e9;

// The sine and cosine of an angle in degrees. Whole quarter turns come off
// exactly, which keeps a quarter turn's matrix exact; what is left lies
// within 45 degrees, where the Taylor series to x^17 and x^18 is exact to
// the rounding of double (the next terms are below 1e-18). A pair costs
// about what one call of the C runtime's sin does under our toolchain,
// which is what keeps a frame's conversion within its time: four pairs of
// these are most of it.
void SinCosDegrees(double degrees, double& sine, double& cosine)
{
    if (!(std::fabs(degrees) <= kSeriesDegreesLimit)) {
        sine = std::sin(degrees * kRadiansPerDegree);
        cosine = std::cos(degrees * kRadiansPerDegree);
        return;
    }
    // Rounded by the conversion, which the processor does in one step; the
    // C runtime's rounding functions cost as much as a sine.
    const double eighths = degrees / 45.0;
    const long quarters = static_cast<long>(eighths >= 0 ? (eighths + 1) / 2 : (eighths - 1) / 2);
    const double x = (degrees - quarters * 90.0) * kRadiansPerDegree;
    const double x2 = x * x;
    // Horner's scheme on the series' coefficients 1/n!, innermost first.
    double s = 1.0 / 355687428096000.0;    // 1/17!
    s = s * x2 - 1.0 / 1307674368000.0;    // 1/15!
    s = s * x2 + 1.0 / 6227020800.0;       // 1/13!
    s = s * x2 - 1.0 / 39916800.0;         // 1/11!
    s = s * x2 + 1.0 / 362880.0;           // 1/9!
    s = s * x2 - 1.0 / 5040.0;             // 1/7!
    s = s * x2 + 1.0 / 120.0;              // 1/5!
    s = s * x2 - 1.0 / 6.0;                // 1/3!
    s = x + x * x2 * s;
    double c = 1.0 / 6402373705728000.0;   // 1/18!
    c = c * x2 - 1.0 / 20922789888000.0;   // 1/16!
    c = c * x2 + 1.0 / 87178291200.0;      // 1/14!
    c = c * x2 - 1.0 / 479001600.0;        // 1/12!
    c = c * x2 + 1.0 / 3628800.0;          // 1/10!
    c = c * x2 - 1.0 / 40320.0;            // 1/8!
    c = c * x2 + 1.0 / 720.0;              // 1/6!
    c = c * x2 - 1.0 / 24.0;               // 1/4!
    c = c * x2 + 0.5;                      // 1/2!
    c = 1.0 - x2 * c;
    switch (quarters & 3) {
    case 0: sine = s;  cosine = c;  break;
    case 1: sine = c;  cosine = -s; break;
    case 2: sine = -s; cosine = -c; break;
    default: sine = -c; cosine = s; break;
    }
}

// Into (-180, 180]: atan2 may answer -180 exactly, which is the same turn.
double Wrapped(double degrees)
{
    return degrees <= -180.0 ? degrees + 360.0 : degrees;
}

}  // namespace

SensorRotation RotationFromAngles(const double angles[3])
{
    double sa, ca, se, ce, sr, cr;
    SinCosDegrees(angles[0], sa, ca);
    SinCosDegrees(angles[1], se, ce);
    SinCosDegrees(angles[2], sr, cr);
    return {{{ca * ce, ca * se * sr - sa * cr, ca * se * cr + sa * sr},
             {sa * ce, sa * se * sr + ca * cr, sa * se * cr - ca * sr},
             {-se, ce * sr, ce * cr}}};
}

void AnglesFromRotation(const SensorRotation& rotation, double angles[3])
{
    const double(&m)[3][3] = rotation.m;
    // cos(elevation) from the first column rather than asin of one entry,
    // which loses its precision near +-90. The entries are at most 1: no
    // overflow for hypot to guard against.
    const double ce = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0]);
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
