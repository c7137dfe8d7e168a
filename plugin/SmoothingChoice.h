// A number as a stylus smoothing level: the options dialog's choice and the
// profile's stored value both hold the level as the whole number that its
// SmoothingLevel value is.
#pragma once

#include "StylusSmoother.h"

// False, with level untouched, for anything but the whole numbers from Off
// to Strong: a fraction, a number out of range, a NaN.
bool SmoothingLevelFromNumber(double number, SmoothingLevel& level);
