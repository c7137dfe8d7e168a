// A sensor's pose, and the stylus's pose in the frame of a reference sensor
// fixed to the part being digitized.
//
// The three orientation values our tracker library reports are azimuth
// (about z), elevation (about y) and roll (about x), in degrees, right-handed:
// the sensor's rotation into the tracker's frame is
// Rz(azimuth) . Ry(elevation) . Rx(roll). Azimuth and roll lie in (-180, 180],
// elevation in [-90, 90]; at elevation +-90 roll is 0 and azimuth carries the
// whole turn about z. Everything here relies on that meaning, and nothing
// else in the plug-in interprets the values.
//
// Plain arithmetic in double, with nothing of the host's or the library's,
// and no allocation: it runs once per frame on the reader's thread.
#pragma once

struct SensorRotation {
    double m[3][3];  // row-major; columns are the sensor's axes in the tracker's frame
};

// The rotation of the three orientation values, in degrees.
SensorRotation RotationFromAngles(const double angles[3]);

// The three orientation values of a rotation, wrapped into their ranges.
void AnglesFromRotation(const SensorRotation& rotation, double angles[3]);

struct SensorPose {
    double position[3];     // inches
    double orientation[3];  // azimuth, elevation, roll in degrees
};

// Where the stylus is, and how it is turned, seen from the reference:
// R_ref^T (p_stylus - p_ref), and the values of R_ref^T . R_stylus.
SensorPose StylusInReference(const SensorPose& stylus, const SensorPose& reference);
