/*
 * Judges a figure against its target: absolute figures pass or fail, while ratio spreads pass or
 * fail only when both quartiles agree.
 */
#include "Verdict.h"

namespace {

bool Meets(double figure, Goal goal, double target)
{
    return goal == Goal::AtLeast ? figure >= target : figure <= target;
}

}  // namespace

const char* Verdict(double figure, Goal goal, double target)
{
    return Meets(figure, goal, target) ? "met" : "MISSED";
}

const char* RatioVerdict(const Spread& ratios, Goal goal, double target)
{
    // With target 1.0 and AtLeast, q1 0.9 misses and q3 1.1 meets, so the verdict is "within
    // noise".
    const bool lowMeets = Meets(ratios.q1, goal, target);
    const bool highMeets = Meets(ratios.q3, goal, target);
    if (lowMeets && highMeets)
        return "met";
    if (!lowMeets && !highMeets)
        return "MISSED";
    return "within noise";
}
