// The orientation values' meaning and the stylus's pose in the reference's
// frame, against rotations the test builds on its own, by multiplying the
// three turns about the axes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "SensorPose.h"

namespace {

using Matrix = SensorRotation;

const double kPi = 3.14159265358979323846;

Matrix Product(const Matrix& a, const Matrix& b)
{
    // Zero-initialised, because each entry is summed row by column.
    Matrix p = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                p.m[i][j] += a.m[i][k] * b.m[k][j];
    return p;
}

// For a rotation the transpose is its inverse. The tests use it to undo the reference's turn.
Matrix Transposed(const Matrix& a)
{
    Matrix t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = a.m[j][i];
    return t;
}

// A turn of degrees about axis 0 (x), 1 (y) or 2 (z), right-handed.
Matrix Turn(int axis, double degrees)
{
    const double c = std::cos(degrees * kPi / 180.0), s = std::sin(degrees * kPi / 180.0);
    // u and v are the other two axes in cyclic order, which keeps each turn right-handed. For
    // example, 90 degrees about z sets m[0][1] to -1 and m[1][0] to 1, so x goes to y.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    Matrix r = {};
    r.m[axis][axis] = 1.0;
    r.m[u][u] = c;
    r.m[v][v] = c;
    r.m[u][v] = -s;
    r.m[v][u] = s;
    return r;
}

Matrix Expected(const double (&angles)[3])
{
    // The convention under test: angles[0] turns about z, angles[1] about y, angles[2] about x,
    // composed as z times y times x.
    return Product(Product(Turn(2, angles[0]), Turn(1, angles[1])), Turn(0, angles[2]));
}

void ExpectSameRotation(const Matrix& actual, const Matrix& expected, double tolerance = 1e-12)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << i << "," << j;
}

// Azimuth and roll lie in (-180, 180] and elevation in [-90, 90], so -180 can only come back as
// 180.
void ExpectInRange(const double (&angles)[3])
{
    EXPECT_GT(angles[0], -180.0);
    EXPECT_LE(angles[0], 180.0);
    EXPECT_GE(angles[1], -90.0);
    EXPECT_LE(angles[1], 90.0);
    EXPECT_GT(angles[2], -180.0);
    EXPECT_LE(angles[2], 180.0);
}

TEST(SensorPose, AnglesGiveTheRotationOfTheirConventionAndComeBackInRange)
{
    struct Case {
        const char* name;
        double in[3];
        double out[3];  // the values read back from the rotation
    };
    // Elevation 120 is the same rotation as (180, 60, 180). At elevation +90 only azimuth minus
    // roll is fixed (40 - 10 = 30). At -90 only azimuth plus roll is fixed (40 + 10 = 50). Roll
    // reads back as 0 in both.
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}},
        {"a quarter about z", {90, 0, 0}, {90, 0, 0}},
        {"a quarter about y", {0, 45, 0}, {0, 45, 0}},
        {"a quarter about x", {0, 0, 90}, {0, 0, 90}},
        {"all three", {30, 20, 10}, {30, 20, 10}},
        {"-180 is 180", {-180, 0, -180}, {180, 0, 180}},
        {"just short of +-180", {179.999, -10, -179.999}, {179.999, -10, -179.999}},
        {"a turn beyond 180 wraps", {270, 0, -190}, {-90, 0, 170}},
        {"elevation beyond 90 turns about", {0, 120, 0}, {180, 60, 180}},
        {"elevation +90: the whole turn is azimuth", {40, 90, 10}, {30, 90, 0}},
        {"elevation -90: the whole turn is azimuth", {40, -90, 10}, {50, -90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rotation is checked against the independent product first, so a round trip alone
        // cannot hide a wrong convention.
        const Matrix rotation = RotationFromAngles(c.in);
        ExpectSameRotation(rotation, Expected(c.in));
        double back[3];
        AnglesFromRotation(rotation, back);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], c.out[i], 1e-9) << i;
        ExpectInRange(back);
    }
}

TEST(SensorPose, TheStylusIsSeenFromTheReference)
{
    struct Case {
        const char* name;
        SensorPose stylus, reference;
        double position[3];  // the stylus in the reference's frame
    };
    // The expected position is the reference's transpose applied to the stylus minus the
    // reference. Turned 90 about z, the stylus at (0, 1, 0) becomes (1, 0, 0).
    const Case cases[] = {
        {"reference at the origin, not turned", {{1, 2, 3}, {10, 20, 30}}, {{0, 0, 0}, {0, 0, 0}},
         {1, 2, 3}},
        {"reference moved only", {{1, 2, 3}, {10, 20, 30}}, {{1, 1, 1}, {0, 0, 0}}, {0, 1, 2}},
        {"reference turned a quarter about z", {{0, 1, 0}, {0, 0, 0}}, {{0, 0, 0}, {90, 0, 0}},
         {1, 0, 0}},
        {"reference turned a quarter about y", {{1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 90, 0}},
         {0, 0, 1}},
        {"reference turned a quarter about x", {{0, 0, 1}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 90}},
         {0, 1, 0}},
        {"the same pose", {{4, -5, 6}, {-170, 80, 175}}, {{4, -5, 6}, {-170, 80, 175}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SensorPose relative = StylusInReference(c.stylus, c.reference);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(relative.position[i], c.position[i], 1e-12) << i;
        // The relative turn must equal the reference's rotation transposed times the stylus's
        // rotation. It is compared as matrices, because angles near elevation 90 are not unique.
        ExpectSameRotation(RotationFromAngles(relative.orientation),
                           Product(Transposed(Expected(c.reference.orientation)),
                                   Expected(c.stylus.orientation)));
        ExpectInRange(relative.orientation);
    }
}

// Poses anywhere, turned any way: the point and the turn agree with the
// test's own matrices, and moving and turning stylus and reference together
// changes nothing.
TEST(SensorPose, RandomPosesAgreeWithIndependentMatrices)
{
    // A fixed seed, so any failing trial repeats with the same poses.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> place(-40.0, 40.0), turn(-180.0, 180.0),
        tilt(-90.0, 90.0);
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        const SensorPose stylus = {{place(random), place(random), place(random)},
                                   {turn(random), tilt(random), turn(random)}};
        const SensorPose reference = {{place(random), place(random), place(random)},
                                      {turn(random), tilt(random), turn(random)}};
        const SensorPose relative = StylusInReference(stylus, reference);

        const Matrix r = Expected(reference.orientation);
        for (int i = 0; i < 3; ++i) {
            double expected = 0.0;
            for (int k = 0; k < 3; ++k)
                expected += r.m[k][i] * (stylus.position[k] - reference.position[k]);
            EXPECT_NEAR(relative.position[i], expected, 1e-9) << i;
        }
        ExpectSameRotation(RotationFromAngles(relative.orientation),
                           Product(Transposed(r), Expected(stylus.orientation)), 1e-9);
        ExpectInRange(relative.orientation);

        // The part and the stylus carried together by one more motion.
        const double carry[3] = {turn(random), tilt(random), turn(random)};
        const double shift[3] = {place(random), place(random), place(random)};
        // Both poses are moved by c and the shift: position c·p + shift, orientation c·R. In the
        // relative pose the shift cancels and c drops out of c's transpose times c.
        const Matrix c = Expected(carry);
        SensorPose moved[2] = {stylus, reference};
        for (SensorPose& pose : moved) {
            double p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = c.m[i][0] * pose.position[0] + c.m[i][1] * pose.position[1] +
                       c.m[i][2] * pose.position[2] + shift[i];
            double angles[3];
            // The carried angles are recovered with AnglesFromRotation, so this half also leans on
            // the round trip from rotation to angles.
            AnglesFromRotation(Product(c, Expected(pose.orientation)), angles);
            pose = {{p[0], p[1], p[2]}, {angles[0], angles[1], angles[2]}};
        }
        const SensorPose carried = StylusInReference(moved[0], moved[1]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(carried.position[i], relative.position[i], 1e-9) << i;
        // Compared as rotations rather than angles, since the same turn can have different angles
        // at elevation ±90.
        ExpectSameRotation(RotationFromAngles(carried.orientation),
                           RotationFromAngles(relative.orientation), 1e-9);
    }
}

}  // namespace
