#include "SmoothingChoice.h"

bool SmoothingLevelFromNumber(double number, SmoothingLevel& level)
{
    const double strongest = static_cast<double>(SmoothingLevel::Strong);
    // Written so that a NaN fails the range test before it is converted.
    if (!(number >= 0.0 && number <= strongest))
        return false;
    const int whole = static_cast<int>(number);
    if (whole != number)
        return false;
    level = static_cast<SmoothingLevel>(whole);
    return true;
}
