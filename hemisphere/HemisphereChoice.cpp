#include "HemisphereChoice.h"

// Comparisons only, no signbit(): negative zero equals 0, and a NaN fails
// "< 0" and so counts as positive.
int ChoiceFromHemisphere(float x, float y, float z)
{
    if (x != 0.0f)
        return x < 0.0f ? kChoiceMinusX : kChoicePlusX;
    if (y != 0.0f)
        return y < 0.0f ? kChoiceMinusY : kChoicePlusY;
    if (z != 0.0f)
        return z < 0.0f ? kChoiceMinusZ : kChoicePlusZ;
    return kChoiceTrackHemisphere;
}

void HemisphereFromChoice(int choice, float& x, float& y, float& z)
{
    switch (choice) {
    case kChoicePlusX:
        x = 1.0f;
        break;
    case kChoiceMinusX:
        x = -1.0f;
        break;
    case kChoicePlusY:
        y = 1.0f;
        break;
    case kChoiceMinusY:
        y = -1.0f;
        break;
    case kChoicePlusZ:
        z = 1.0f;
        break;
    case kChoiceMinusZ:
        z = -1.0f;
        break;
    }
}
