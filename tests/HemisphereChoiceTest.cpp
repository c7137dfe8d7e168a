// The hemisphere vector as a dialog choice and back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HemisphereChoice.h"

namespace {

TEST(HemisphereChoice, FirstNonZeroComponentDecidesBySignAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y, z;
        int choice;
    } cases[] = {
        {1, 0, 0, kChoicePlusX},
        {-1, 0, 0, kChoiceMinusX},
        {0, 1, 0, kChoicePlusY},
        {0, -1, 0, kChoiceMinusY},
        {0, 0, 1, kChoicePlusZ},
        {0, 0, -1, kChoiceMinusZ},
        {0, 0, 0, kChoiceTrackHemisphere},
        {0.2f, -5, 3, kChoicePlusX},
        {-0.7f, 0.7f, 0, kChoiceMinusX},
        {0, 0.001f, -9, kChoicePlusY},
        {0.3f, 0, -2, kChoicePlusX},
        {0, -0.25f, 2, kChoiceMinusY},
        {-0.0f, -0.0f, -0.0f, kChoiceTrackHemisphere},
        {-0.0f, 0, -3, kChoiceMinusZ},
        {nan, -1, -1, kChoicePlusX},
        {0, -nan, -1, kChoicePlusY},
        {-0.0f, 0, nan, kChoicePlusZ},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoiceFromHemisphere(c.x, c.y, c.z), c.choice) << c.x << ", " << c.y << ", " << c.z;
}

// The caller zeroes the vector first and converts only choices up to 5; the
// function itself writes one component at most, so out-of-range choices and
// "Track Hemisphere" leave whatever was there.
TEST(HemisphereChoice, ChoiceWritesOnlyItsOwnComponent)
{
    const float kept = 7.0f;
    const struct {
        int choice;
        float x, y, z;
    } cases[] = {
        {kChoicePlusX, 1, kept, kept},
        {kChoiceMinusX, -1, kept, kept},
        {kChoicePlusY, kept, 1, kept},
        {kChoiceMinusY, kept, -1, kept},
        {kChoicePlusZ, kept, kept, 1},
        {kChoiceMinusZ, kept, kept, -1},
        {kChoiceTrackHemisphere, kept, kept, kept},
        {kChoiceNone, kept, kept, kept},
        {7, kept, kept, kept},
    };
    for (const auto& c : cases) {
        float x = kept, y = kept, z = kept;
        HemisphereFromChoice(c.choice, x, y, z);
        EXPECT_EQ(x, c.x) << "choice " << c.choice;
        EXPECT_EQ(y, c.y) << "choice " << c.choice;
        EXPECT_EQ(z, c.z) << "choice " << c.choice;
    }
}

// Every vector the plug-in produces comes back as itself.
TEST(HemisphereChoice, ProducedVectorsRoundTrip)
{
    for (int choice = kChoicePlusX; choice < kChoiceCount; ++choice) {
        float v[3] = {0, 0, 0};
        HemisphereFromChoice(choice, v[0], v[1], v[2]);
        EXPECT_EQ(ChoiceFromHemisphere(v[0], v[1], v[2]), choice);
    }
}

}  // namespace
