// The hemisphere vector in the host's profile.
#include "HemisphereSetting.h"

namespace {
const wchar_t kEntryX[] = L"HemisphereX";
const wchar_t kEntryY[] = L"HemisphereY";
const wchar_t kEntryZ[] = L"HemisphereZ";
}  // namespace

bool LoadHemisphereSetting(const wchar_t* section, CRhinoProfileContext& profile, float (&hemisphere)[3])
{
    // A component whose entry is missing keeps the current value; only the
    // first entry decides whether a stored vector exists.
    double x = hemisphere[0], y = hemisphere[1], z = hemisphere[2];
    const bool loaded = profile.LoadProfileDouble(section, kEntryX, &x);
    profile.LoadProfileDouble(section, kEntryY, &y);
    profile.LoadProfileDouble(section, kEntryZ, &z);
    hemisphere[0] = static_cast<float>(x);
    hemisphere[1] = static_cast<float>(y);
    hemisphere[2] = static_cast<float>(z);
    return loaded;
}

void SaveHemisphereSetting(const wchar_t* section, CRhinoProfileContext& profile, const float (&hemisphere)[3])
{
    profile.SaveProfileDouble(section, kEntryX, hemisphere[0]);
    profile.SaveProfileDouble(section, kEntryY, hemisphere[1]);
    profile.SaveProfileDouble(section, kEntryZ, hemisphere[2]);
}
