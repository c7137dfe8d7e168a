#include "PlugInSmoothing.h"

namespace {
const wchar_t kEntry[] = L"Smoothing";
const wchar_t* const kNames[] = {L"Off", L"Light", L"Medium", L"Strong"};
}  // namespace

int PlugInSmoothing::LevelIn(const CRhinoProfileContext& profile, const wchar_t* section)
{
    double stored = 0.0;
    if (!profile.LoadProfileDouble(section, kEntry, &stored))
        return kOff;
    // Written so that a NaN fails the range test before it is converted.
    if (!(stored >= kOff && stored <= kStrongest) || static_cast<int>(stored) != stored)
        return kOff;
    return static_cast<int>(stored);
}

const wchar_t* PlugInSmoothing::Name(int level)
{
    return level >= kOff && level <= kStrongest ? kNames[level] : kNames[kOff];
}
