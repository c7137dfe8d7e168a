// Whether a figure meets its target. A figure that is a ratio of the
// plug-in to the raw loop, measured pair by pair, moves from run to run on
// this shared machine by more than the targets allow: one run can only say
// it met or missed when most of its pairs agree.
#pragma once

#include "Samples.h"

// Which side of its target a figure has to lie on.
enum class Goal { AtLeast, AtMost };

// An absolute figure, judged as it is: "met" or "MISSED".
const char* Verdict(double figure, Goal goal, double target);

// Per-pair ratios: "met" or "MISSED" only when the whole interquartile range
// lies on one side of the target, "within noise" when it straddles it.
const char* RatioVerdict(const Spread& ratios, Goal goal, double target);
