// The simulation's orientation convention: R = Rz(azimuth) Ry(elevation)
// Rx(roll), and the angles it writes back.
#include <math.h>

#include <random>

#include <gtest/gtest.h>

#include "TksRotation.h"

namespace {

// A plain 3x3 array, so expected matrices can be written as brace literals in the case tables.
struct Matrix {
    double m[3][3];
};

const Matrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Compares a reference array with a TksRotation element by element, naming the row and column of
// any miss.
void ExpectMatrix(const double (&expected)[3][3], const TksRotation& got, double tolerance)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(expected[i][j], got.m[i][j], tolerance) << "row " << i << " column " << j;
    }
}

TEST(RotationTest, AnglesGiveTheMatrixOfTheConvention)
{
    struct Case {
        float angles[3];
        Matrix expected;
    };
    // Angles are azimuth, elevation, roll in degrees; {90, 0, 0} is Rz(90), which takes x to y, so
    // its column 0 is (0, 1, 0).
    const Case cases[] = {
        {{0, 0, 0}, kIdentity},
        {{90, 0, 0}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
        {{0, 90, 0}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
        {{0, 0, 90}, {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}},
        // Azimuth last, roll first: Rz(90) Ry(90) and Ry(90) Rx(90).
        {{90, 90, 0}, {{{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}}},
        {{0, 90, 90}, {{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}}},
        {{180, 0, 0}, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}},
        {{0, -90, 0}, {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angles[0] << " " << c.angles[1] << " " << c.angles[2]);
        ExpectMatrix(c.expected.m, TksRotationFromAngles(c.angles), 1e-12);
    }
}

TEST(RotationTest, MatrixGivesTheAnglesInTheirRanges)
{
    struct Case {
        float given[3];
        float written[3];
    };
    // Azimuth and roll are written in (-180, 180] and elevation in [-90, 90]. At elevation +90 the
    // written azimuth is azimuth minus roll (30 - (-20) = 50), at -90 azimuth plus roll (30 + 40 =
    // 70), with roll 0. An elevation past 90 is mirrored: 100 becomes 180 - 100 = 80, with azimuth
    // and roll each turned by 180.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, 0, 90}, {0, 0, 90}},
        {{-90, 0, 0}, {-90, 0, 0}},
        {{0, -45, -90}, {0, -45, -90}},
        // At elevation +-90 the azimuth carries the turn about z.
        {{0, 90, 90}, {-90, 90, 0}},
        {{30, 90, -20}, {50, 90, 0}},
        {{30, -90, 40}, {70, -90, 0}},
        // Both ends of the turn are written as 180.
        {{180, 0, 0}, {180, 0, 0}},
        {{-180, 0, 0}, {180, 0, 0}},
        {{0, 0, -180}, {0, 0, 180}},
        {{-179.5f, 10, 179.5f}, {-179.5f, 10, 179.5f}},
        {{179.999f, -30, -179.999f}, {179.999f, -30, -179.999f}},
        // Out of range in, in range out.
        {{190, 0, 0}, {-170, 0, 0}},
        {{0, 0, 270}, {0, 0, -90}},
        {{0, 100, 0}, {180, 80, 180}},
        {{0, -100, 0}, {180, -80, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given[0] << " " << c.given[1] << " " << c.given[2]);
        float got[3];
        TksRotationToAngles(TksRotationFromAngles(c.given), got);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.written[i], got[i], 1e-4) << "angle " << i;
        // Strictly greater: -180 must come out as 180.
        EXPECT_GT(got[0], -180.0f);
        EXPECT_GT(got[2], -180.0f);
    }
}

TEST(RotationTest, ComposingTurnsFollowsTheOrderOfTheProduct)
{
    struct Case {
        float outer[3];
        float inner[3];
        float product[3];
    };
    // The product is outer times inner, outer on the left. Two azimuths add, so 120 + 100 = 220 is
    // written as 220 - 360 = -140.
    const Case cases[] = {
        {{90, 0, 0}, {0, 90, 0}, {90, 90, 0}},
        {{0, 90, 0}, {0, 0, 90}, {0, 90, 90}},
        {{120, 0, 0}, {100, 0, 0}, {-140, 0, 0}},
        {{0, 0, 30}, {0, 0, -30}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TksRotation product = TksRotationCompose(TksRotationFromAngles(c.outer),
                                                       TksRotationFromAngles(c.inner));
        const TksRotation expected = TksRotationFromAngles(c.product);
        ExpectMatrix(expected.m, product, 1e-12);
    }
}

// Random poses over the whole range, gimbal lock included: the written
// angles are in range and give back the same rotation, and away from the
// lock they are the angles given.
TEST(RotationTest, RandomPosesRoundTrip)
{
    // A fixed seed gives the same 2000 poses on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> turn(-179.99f, 180.0f), tilt(-90.0f, 90.0f);
    const float locked[] = {90.0f, -90.0f, 89.99999f, -89.99999f};
    for (int k = 0; k < 2000; ++k) {
        float given[3] = {turn(random), tilt(random), turn(random)};
        // Every tenth pose gets an elevation at or just inside the lock, cycling through the four
        // values.
        if (k % 10 == 0)
            given[1] = locked[(k / 10) % 4];
        SCOPED_TRACE(testing::Message() << given[0] << " " << given[1] << " " << given[2]);
        const TksRotation r = TksRotationFromAngles(given);
        float got[3];
        TksRotationToAngles(r, got);
        ASSERT_GT(got[0], -180.0f);
        ASSERT_LE(got[0], 180.0f);
        ASSERT_GE(got[1], -90.0f);
        ASSERT_LE(got[1], 90.0f);
        ASSERT_GT(got[2], -180.0f);
        ASSERT_LE(got[2], 180.0f);
        const TksRotation back = TksRotationFromAngles(got);
        // The rotation is compared rather than the angles, since at the lock several angle sets
        // give one matrix; 2e-6 allows for angles held as floats.
        ExpectMatrix(r.m, back, 2e-6);
        // Below 89 degrees the angles are unique, so they must come back as given.
        if (fabs(given[1]) < 89.0f) {
            for (int i = 0; i < 3; ++i)
                ASSERT_NEAR(given[i], got[i], 1e-3) << "angle " << i;
        }
        // The inverse undoes the rotation.
        const TksRotation identity = TksRotationCompose(TksRotationInverse(r), r);
        ExpectMatrix(kIdentity.m, identity, 1e-12);
    }
}

}  // namespace
