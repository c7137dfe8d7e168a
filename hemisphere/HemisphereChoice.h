// The hemisphere vector as one of the seven choices of the hemisphere dialog,
// and back. Kept apart from the dialog so that both directions can be used
// and tested without a window.
#pragma once

enum HemisphereChoice {
    kChoicePlusX = 0,
    kChoiceMinusX,
    kChoicePlusY,
    kChoiceMinusY,
    kChoicePlusZ,
    kChoiceMinusZ,
    kChoiceTrackHemisphere,  // the zero vector
    kChoiceCount,
    kChoiceNone = -1,        // no button checked
};

// The first component that is not 0, in the order X, Y, Z, decides by its sign
// alone; all zero means hemisphere tracking. A NaN is not 0 and not below 0,
// so it picks the + choice of its axis.
int ChoiceFromHemisphere(float x, float y, float z);

// Writes the one component that choices 0 to 5 stand for and nothing else:
// the caller zeroes the vector first, so any other choice leaves (0, 0, 0).
void HemisphereFromChoice(int choice, float& x, float& y, float& z);
